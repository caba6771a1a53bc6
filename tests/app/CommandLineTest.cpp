#include <gtest/gtest.h>

#include "app/CommandLine.h"

using app::parseCommandLine;

TEST(CommandLine, GoodLinesParse) {
    auto r = parseCommandLine({"--headless", "--scene", "MainScene", "--seconds", "2.5", "--seed", "7", "--data-dir",
                               "/tmp/x", "--backend", "http://127.0.0.1:8080", "--script", "s.txt", "--report",
                               "r.json", "--autoplay", "--print-play"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.scene, "MainScene");
    EXPECT_DOUBLE_EQ(*r.options.seconds, 2.5);
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(r.options.backend, "http://127.0.0.1:8080");
    EXPECT_EQ(parseCommandLine({}).options.backend, "") << "without --backend: the player's stored choice";
    EXPECT_EQ(parseCommandLine({"--backend", "embedded"}).options.backend, "embedded");
    EXPECT_TRUE(r.options.autoplay);
    EXPECT_TRUE(r.options.printPlay);
    EXPECT_EQ(parseCommandLine({"--frames", "120"}).options.frames, 120);
    EXPECT_TRUE(r.options.adFill) << "the house ads fill unless told";
    EXPECT_FALSE(parseCommandLine({"--ads", "nofill"}).options.adFill);
    EXPECT_TRUE(parseCommandLine({"--ads", "nofill", "--ads", "fill"}).options.adFill);
}

// The cases cover a missing value, a value of the wrong kind and two options that exclude each
// other. "--scene --headless" shows that a following option is not swallowed as the scene's name.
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
    // The message is printed on failure because the cases share one loop and the line number alone
    // would not tell which one broke.
    for (auto& c : cases) {
        auto r = parseCommandLine(c.args);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << "got: " << r.error;
    }
}

// Numbers the run cannot hold (a frame count past 64 bits, a seed past 32) or that make no
// sense are refused with the option's range; the bounds themselves pass.
TEST(CommandLine, NumbersOutOfRangeAreRefused) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
    } cases[] = {
        {{"--seconds", "1e300"}, false},   {{"--seconds", "86400.5"}, false},
        {{"--seconds", "nan"}, false},     {{"--seconds", "NAN"}, false},
        {{"--seconds", "inf"}, false},     {{"--seconds", "-0.5"}, false},
        {{"--seconds", "0.001"}, true},  // rounds to no frames: a run that does nothing
        {{"--seconds", "86400"}, true},    {{"--seconds", "0"}, true},
        {{"--frames", "5184001"}, false},  {{"--frames", "99999999999999999999"}, false},
        {{"--frames", "-1"}, false},       {{"--frames", "5184000"}, true},
        {{"--seed", "4294967296"}, false}, {{"--seed", "-1"}, false},
        {{"--seed", "1e3"}, false},        {{"--seed", "4294967295"}, true},
    };
    for (auto& c : cases) {
        auto r = parseCommandLine(c.args);
        EXPECT_EQ(r.error.empty(), c.ok) << c.args[0] << " " << c.args[1] << ": " << r.error;
        if (!c.ok) {
            EXPECT_NE(r.error.find(c.args[0]), std::string::npos) << r.error;
            EXPECT_NE(r.error.find("'" + c.args[1] + "'"), std::string::npos) << "names what it got: " << r.error;
        }
    }
    EXPECT_NE(parseCommandLine({"--seconds", "1e300"}).error.find("from 0 to 86400"), std::string::npos);
    EXPECT_NE(parseCommandLine({"--frames", "9e9"}).error.find("from 0 to 5184000"), std::string::npos);
}

// A server URL is checked whole at start, not when the first request fails: the port's range,
// an IPv6 host's brackets, the host name, and nothing the client could not add its paths to.
TEST(CommandLine, BackendUrlsAreCheckedWhole) {
    const struct {
        const char* url;
        const char* error;  // empty: taken
    } cases[] = {
        {"http://127.0.0.1:8080", ""},
        {"https://ranking.example.org", ""},
        {"http://ranking.example.org./base/path", ""},
        {"http://[::1]:8080/", ""},
        {"http://[2001:db8::42]", ""},
        {"http://localhost:65535/a%20b", ""},
        {"http://127.0.0.1:99999", "has a port outside 1 to 65535"},
        {"http://127.0.0.1:0", "has a port outside 1 to 65535"},
        {"http://127.0.0.1:999999999999999999999", "has a port outside 1 to 65535"},
        {"http://127.0.0.1:0000210", "has a port outside 1 to 65535"},
        {"http://127.0.0.1:00080", ""},
        {"http://127.0.0.1:", "has no port after its ':'"},
        {"http://127.0.0.1:80x", "has a port that is not a number"},
        {"http://[::1", "has an IPv6 address without its closing ']'"},
        {"http://[::1]x", "has something other than a port after its IPv6 address"},
        {"http://[not-v6]:80", "which is not an IPv6 address"},
        {"http://::1:8080", "without the brackets it needs"},
        {"http://", "has no host name"},
        {"http://:8080", "has no host name"},
        {"http://bad_host", "which is not a host name"},
        {"http://-bad.example", "which is not a host name"},
        {"http://a..b", "which is not a host name"},
        {"http://user:secret@127.0.0.1", "holds a user name or password"},
        {"http://127.0.0.1/api?x=1", "has a query or a fragment"},
        {"http://127.0.0.1/#top", "has a query or a fragment"},
        {"http://127.0.0.1/a b", "a blank or control character"},
        {"http://127.0.0.1/%zz", "has a broken %-escape"},
    };
    for (const auto& c : cases) {
        const auto r = parseCommandLine({"--backend", c.url});
        if (*c.error == '\0') {
            EXPECT_EQ(r.error, "") << c.url;
            EXPECT_EQ(r.options.backend, c.url);
        } else {
            EXPECT_NE(r.error.find(c.error), std::string::npos) << c.url << ": " << r.error;
            EXPECT_NE(r.error.find(std::string("'") + c.url + "'"), std::string::npos) << r.error;
        }
    }
}

// The flag and the text are separate: parsing only sets version, and versionLine builds the line,
// compared here with the version the test was compiled with.
TEST(CommandLine, VersionIsTheProjectsVersion) {
    EXPECT_TRUE(parseCommandLine({"--version"}).options.version);
    EXPECT_EQ(app::versionLine(), std::string("blast-batter ") + BB_PROJECT_VERSION);
}
