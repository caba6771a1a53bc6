/*
 * Checks the rendering helpers through their return values and data, without opening a window in
 * the test code itself. The PNG tests write to per-process temporary paths, compare the bytes read
 * back and look at the error text of failed calls. The layout tests feed window and canvas sizes
 * to pure calculations and compare the results with tables. The font and mesh tests query glyph
 * coverage and walk the raw vertex and index arrays.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/render/MeshCache.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/render/TextRenderer.h"

namespace {

// Only builds a path and creates nothing. The process id keeps test runs going on at the same time
// from overwriting each other's files.
std::filesystem::path tempFile(const char* name) {
    return std::filesystem::temp_directory_path() / (std::string("bb_") + std::to_string(::getpid()) + "_" + name);
}

TEST(Screenshot, PngKeepsEveryPixelAndRowOrder) {
    platform::Image8 img;
    img.width = 3;
    img.height = 2;
    // Four bytes per pixel, 3 x 2 x 4 = 24 in all. The second row starts at byte 12 with the value
    // 10, so swapped rows would show.
    img.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255};
    const auto path = tempFile("roundtrip.png");
    std::string error;
    ASSERT_TRUE(platform::Screenshot::writePng(path.string(), img, error)) << error;
    platform::Image8 back;
    ASSERT_TRUE(platform::Screenshot::readPng(path.string(), back, error)) << error;
    std::filesystem::remove(path);
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.rgba, img.rgba);
    EXPECT_EQ(back.at(0, 1)[0], 10);  // top row first
}

TEST(Screenshot, BadFilesAndPathsGiveMessages) {
    const auto path = tempFile("damaged.png");
    {
        std::ofstream f(path, std::ios::binary);
        // The eight signature bytes are valid, so the reader has to notice the damage in what
        // follows them.
        f << "\x89PNG\r\n\x1a\n this is not the rest of a PNG";
    }
    platform::Image8 img;
    std::string error;
    EXPECT_FALSE(platform::Screenshot::readPng(path.string(), img, error));
    EXPECT_NE(error.find("PNG"), std::string::npos) << error;
    std::filesystem::remove(path);

    error.clear();
    EXPECT_FALSE(platform::Screenshot::readPng(tempFile("missing.png").string(), img, error));
    EXPECT_FALSE(error.empty());

    // A complete 1 x 1 image, so the write below can fail only because of its path.
    img.width = img.height = 1;
    img.rgba = {1, 2, 3, 255};
    error.clear();
    EXPECT_FALSE(platform::Screenshot::writePng("/nonexistent-dir/x.png", img, error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
    // Three bytes are left where a 1 x 1 image needs four.
    img.rgba.pop_back();
    EXPECT_FALSE(platform::Screenshot::writePng(tempFile("short.png").string(), img, error)) << "size mismatch";
}

TEST(RenderLayout, CanvasKeepsNineBySixteenCentred) {
    struct Case {
        int w, h;
        platform::Rect expected;
    } cases[] = {
        {1080, 1920, {0, 0, 1080, 1920}},
        {1080, 2340, {0, 210, 1080, 1920}},  // a tall phone: bars above and below
        {1200, 1600, {150, 0, 900, 1600}},   // 3 : 4
        {1920, 1080, {656, 0, 608, 1080}},
    };
    for (const Case& c : cases) {
        const platform::Rect r = platform::RenderSystem::letterbox(c.w, c.h);
        // One pixel of tolerance absorbs rounding: a 1080 high window gives a width of 1080 * 9 /
        // 16 = 607.5 and a left edge of 656.25.
        EXPECT_NEAR(r.x, c.expected.x, 1) << c.w << "x" << c.h;
        EXPECT_NEAR(r.y, c.expected.y, 1) << c.w << "x" << c.h;
        EXPECT_NEAR(r.width, c.expected.width, 1) << c.w << "x" << c.h;
        EXPECT_NEAR(r.height, c.expected.height, 1) << c.w << "x" << c.h;
    }
}

// A render target (the face view) keeps as many texels to each pixel it is shown on as at the
// canvas's reference height, within its bounds.
TEST(RenderLayout, RenderTargetsFollowTheCanvasHeight) {
    using platform::RenderSystem;
    // The side scales as 512 * height / 1920, in steps of 32 and held within 128 to 512: 1280
    // gives 341.3 and becomes 352, while 300 gives 80 and is raised to 128.
    const std::pair<float, int> cases[] = {{1920, 512}, {960, 256}, {1280, 352}, {3840, 512}, {300, 128}, {0, 128}};
    for (const auto& [height, side] : cases) EXPECT_EQ(RenderSystem::targetSize(height), side) << height;
}

TEST(TextRenderer, TheSystemFontCoversTheGamesJapanese) {
    platform::TextRenderer text;
    ASSERT_TRUE(text.ready()) << text.error();
    EXPECT_TRUE(text.hasGlyphs("リタイアしますか？ ホームラン 123 FINISH!")) << text.fontPath();
    EXPECT_TRUE(text.hasGlyphs("ランキング\n名前を入力してください")) << text.fontPath();
    EXPECT_FALSE(text.hasGlyphs("\xe3\x83")) << "cut UTF-8";
    EXPECT_FALSE(text.hasGlyphs("\xff")) << "not UTF-8";
}

TEST(MeshData, PrimitivesHaveTheirSizesAndUnitNormals) {
    using platform::Primitive;
    struct Case {
        Primitive p;
        float halfX, halfY;
    } cases[] = {{Primitive::Box, 0.5f, 0.5f},      {Primitive::Sphere, 0.5f, 0.5f}, {Primitive::Capsule, 0.5f, 1.0f},
                 {Primitive::Cylinder, 0.5f, 1.0f}, {Primitive::Cone, 0.5f, 0.5f},   {Primitive::Plane, 5.0f, 0.0f},
                 {Primitive::Prism, 0.5f, 0.5f}};
    for (const Case& c : cases) {
        const platform::MeshData m = platform::MeshData::build(c.p);
        // Without indices the two index checks at the end of the loop would pass without testing
        // anything.
        ASSERT_FALSE(m.indices.empty());
        float maxX = 0, maxY = 0;
        // Each vertex is six floats, the position followed by the normal.
        for (std::size_t i = 0; i < m.vertices.size(); i += 6) {
            maxX = std::max(maxX, std::abs(m.vertices[i]));
            maxY = std::max(maxY, std::abs(m.vertices[i + 1]));
            const float n = std::hypot(m.vertices[i + 3], m.vertices[i + 4], m.vertices[i + 5]);
            EXPECT_NEAR(n, 1, 1e-4) << platform::primitiveName(c.p);
        }
        EXPECT_NEAR(maxX, c.halfX, 1e-4) << platform::primitiveName(c.p);
        EXPECT_NEAR(maxY, c.halfY, 1e-4) << platform::primitiveName(c.p);
        for (auto idx : m.indices) ASSERT_LT(idx, m.vertices.size() / 6);
        EXPECT_EQ(m.indices.size() % 3, 0u);
    }
}

}  // namespace
