#include <gtest/gtest.h>

#include "app/CommandLine.h"

using app::parseCommandLine;

TEST(CommandLine, GoodLinesParse) {
    auto r = parseCommandLine({"--headless", "--scene", "MainScene", "--seconds", "2.5", "--seed", "7", "--data-dir",
                               "/tmp/x", "--backend", "http://127.0.0.1:8080", "--script", "s.txt", "--report", "r.json",
                               "--autoplay", "--print-play"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.scene, "MainScene");
    EXPECT_DOUBLE_EQ(*r.options.seconds, 2.5);
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(r.options.backend, "http://127.0.0.1:8080");
    EXPECT_TRUE(r.options.autoplay);
    EXPECT_TRUE(r.options.printPlay);
    EXPECT_EQ(parseCommandLine({"--frames", "120"}).options.frames, 120);
    EXPECT_TRUE(r.options.adFill) << "the house ads fill unless told";
    EXPECT_FALSE(parseCommandLine({"--ads", "nofill"}).options.adFill);
    EXPECT_TRUE(parseCommandLine({"--ads", "nofill", "--ads", "fill"}).options.adFill);
}

TEST(CommandLine, BadLinesGiveAClearError) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--scene"}, "--scene needs a scene name"},
        {{"--scene", "--headless"}, "--scene needs a scene name"},
        {{"--seconds", "abc"}, "--seconds needs a number"},
        {{"--seconds", "-1"}, "--seconds needs a number"},
        {{"--frames", "1.5"}, "--frames needs a whole number"},
        {{"--seed", "-3"}, "--seed needs a whole number"},
        {{"--seconds", "1", "--frames", "2"}, "either --seconds or --frames"},
        {{"--backend", "ftp://x"}, "--backend must be 'embedded' or an http"},
        {{"--report"}, "--report needs a file"},
        {{"--ads"}, "--ads needs 'fill' or 'nofill'"},
        {{"--ads", "off"}, "--ads needs 'fill' or 'nofill', got 'off'"},
    };
    for (auto& c : cases) {
        auto r = parseCommandLine(c.args);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << "got: " << r.error;
    }
}
