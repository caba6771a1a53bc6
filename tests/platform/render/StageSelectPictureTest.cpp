// The stage select as the game shows it, in a window on a private Xvfb: the stage's picture is
// an illustration, no longer a blank white box.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/render/Screenshot.h"
#include "tests/support/XvfbServer.h"

namespace fs = std::filesystem;

TEST(StageSelectPictureTest, TheStagePictureRegionIsAnIllustration) {
    bbtest::XvfbServer xvfb(540, 960);
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    const fs::path dir = fs::temp_directory_path() / ("bb_stage_picture_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path shot = dir / "stage-select.png";
    const std::string cmd = std::string(BB_GAME_EXE) + " --scene StageSelectScene --seconds 1 --data-dir '" +
                            (dir / "data").string() + "' --screenshot '" + shot.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    platform::Image8 img;
    std::string error;
    ASSERT_TRUE(platform::Screenshot::readPng(shot.string(), img, error)) << error;
    fs::remove_all(dir);
    ASSERT_GT(img.width, 100);

    // "Canvas/StageImage" spans 820 x 640 around (540, 1100) of the 1080 x 1920 canvas: look
    // well inside it.
    const int x0 = img.width * 18 / 100, x1 = img.width * 82 / 100;
    const int y0 = img.height * 29 / 100, y1 = img.height * 57 / 100;
    int white = 0, total = 0;
    std::set<std::uint32_t> colours;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = img.at(x, y);
            white += p[0] > 240 && p[1] > 240 && p[2] > 240;
            colours.insert(static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]);
            ++total;
        }
    EXPECT_LT(white, total / 10) << "the picture region is mostly white";
    EXPECT_GT(colours.size(), 100u) << "the picture region has hardly any detail";
}
