// The picture registry and the pictures the scenes register: each drawn once and kept, the
// same pixels on every draw, the declared size, and real illustrations rather than flat fills.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/render/PictureRegistry.h"

namespace {

using platform::Color;
using platform::PictureCanvas;
using platform::PictureRegistry;

TEST(PictureRegistryTest, DrawsOnFirstFindOnceAndKeepsThePixels) {
    PictureRegistry registry;
    int draws = 0;
    registry.registerPicture("Dot", 16, 8, [&draws](PictureCanvas& c) {
        ++draws;
        c.fill({0, 0, 1, 1});
        c.disc(4, 4, 3, {1, 0, 0, 1});
    });
    EXPECT_EQ(draws, 0) << "registering draws nothing yet";
    const platform::Picture* first = registry.find("Dot");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(registry.find("Dot"), first);
    EXPECT_EQ(draws, 1);
    ASSERT_EQ(first->width, 16);
    ASSERT_EQ(first->height, 8);
    ASSERT_EQ(first->rgba.size(), 16u * 8u * 4u);
    // Rows from the top, x to the right: the disc's centre is red, the far corner blue.
    const std::uint8_t* centre = &first->rgba[(4 * 16 + 4) * 4];
    const std::uint8_t* corner = &first->rgba[(7 * 16 + 15) * 4];
    EXPECT_EQ(std::vector<int>(centre, centre + 4), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(std::vector<int>(corner, corner + 4), (std::vector<int>{0, 0, 255, 255}));

    // Registering the name again replaces the picture; unknown names have none.
    registry.registerPicture("Dot", 0, 100000, [](PictureCanvas& c) { c.fill({0, 1, 0, 1}); });
    const platform::Picture* replaced = registry.find("Dot");
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->width, 1);
    EXPECT_EQ(replaced->height, PictureRegistry::kMaxSide);
    EXPECT_EQ(replaced->rgba[1], 255);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(registry.find("Nothing"), nullptr);
    EXPECT_TRUE(registry.render("Nothing").rgba.empty());
}

TEST(PictureRegistryTest, ShapesBlendOverWhatIsThereWithStraightAlpha) {
    PictureCanvas c(40, 20);
    EXPECT_EQ(c.at(0, 0), Color::clear()) << "a canvas starts transparent";
    c.verticalGradient(0, 20, {1, 1, 1, 1}, {0, 0, 0, 1});
    EXPECT_GT(c.at(5, 1).r, 0.9f);
    EXPECT_LT(c.at(5, 18).r, 0.1f);
    c.rect(10, 0, 10, 20, {1, 0, 0, 0.5f});
    const Color half = c.at(15, 1), under = c.at(5, 1);
    EXPECT_NEAR(half.r, 0.5f + 0.5f * under.r, 0.01f);
    EXPECT_NEAR(half.g, 0.5f * under.g, 0.01f);
    EXPECT_EQ(half.a, 1.0f);
    // A triangle fills inside and leaves the outside alone; a line covers its ends.
    c.polygon({{20, 0}, {40, 0}, {40, 20}}, {0, 1, 0, 1});
    EXPECT_EQ(c.at(37, 3), (Color{0, 1, 0, 1}));
    EXPECT_NE(c.at(23, 17), (Color{0, 1, 0, 1}));
    c.line({2, 10}, {8, 10}, 3, {0, 0, 1, 1});
    EXPECT_EQ(c.at(2, 10), (Color{0, 0, 1, 1}));
    EXPECT_EQ(c.at(8, 10), (Color{0, 0, 1, 1}));
    EXPECT_NE(c.at(5, 14), (Color{0, 0, 1, 1}));
}

// Every picture the scenes name, with the least variety a real illustration has. A flat fill or
// a plain gradient has one colour a row; scenery and art have many shapes across a row, while
// controls, tinted by their image colour, only need some shading.
struct Expected {
    const char* name;
    bool illustration;
};
const Expected kScenePictures[] = {
    {"StageCity", true},
    {"StageBayArea", true},
    {"StageDesert", true},
    {"StageZombie", true},
    {"StageFreet", true},
    {"StageInvader", true},
    {"StageMothership", true},
    {"StageStargate", true},
    {"ResultBack1", true},
    {"ResultBack2", true},
    {"ResultBack3", true},
    {"ResultBack4", true},
    {"ResultBack5", true},
    {"ResultBack6", true},
    {"ResultBack7", true},
    {"ResultBack8", true},
    {"ResultGradeLow", true},
    {"ResultGradeMiddle", true},
    {"ResultGradeHigh", true},
    {"StageSelectBack", true},
    {"CutinBand", true},
    {"CutinHeroine", true},
    {"NewBadge", true},
    {"RankinBadge", true},
    {"Button", false},
    {"ButtonBase", false},
    {"ArrowLeft", false},
    {"ArrowRight", false},
    {"Panel", false},
    {"SliderBack", false},
    {"FaceFrame", false},
    {"onImage", false},
    {"offImage", false},
    {"PrivacyBack", true},
    {"PrivacyShield", true},
    // The screens before play.
    {"LogoMark", true},
    {"TitleBack", true},
    {"TitleBanner", true},
    {"NamePlate", true},
    {"ProfileBack", true},
    {"ProfileBack2", true},
    {"PhotoFrame", false},
    {"ProfileCard", false},
    {"BatterWord1", false},
    {"BatterWord20", false},
    {"PitcherWord1", false},
    {"PitcherWord13", false},
    {"IconGear", true},
    {"IconPencil", true},
    {"IconCostume", true},
    {"IconProfile", true},
    {"IconRanking", true},
    {"IconPrivacy", true},
    {"IconClose", true},
    {"IconEye", true},
    {"PlayPlate", false},
    {"FieldBase", false},
    // The ranking and account screens.
    {"RankingBack", true},
    {"RankGold", true},
    {"RankSilver", true},
    {"RankBronze", true},
    {"RankPlain", false},
    {"RankRow", false},
    {"SectionOn", false},
    {"SectionOff", false},
    {"AccountBack", true},
    // The costume room (the stick's base is see-through by design, and not listed).
    {"UniformIcon1", true},
    {"UniformIcon2", true},
    {"UniformIcon3", true},
    {"UniformIcon4", true},
    {"UniformIcon5", true},
    {"HatIconNone", true},
    {"HatIconSombrero", true},
    {"HatIconTop", true},
    {"HatIconWizard", true},
    {"HatIconBaseball", true},
    {"HatIconChristmas", true},
    {"SlotWaiting", false},
    {"WornFrame", false},
    {"StickKnob", false},
};

TEST(ScenePicturesTest, EveryNamedPictureIsDrawnDeterministicallyAndIsNoFlatFill) {
    PictureRegistry& registry = PictureRegistry::global();
    std::set<std::vector<std::uint8_t>> seen;
    for (const Expected& e : kScenePictures) {
        SCOPED_TRACE(e.name);
        const platform::Picture* p = registry.find(e.name);
        ASSERT_NE(p, nullptr) << "not registered";
        ASSERT_GT(p->width, 1);
        ASSERT_GT(p->height, 1);
        ASSERT_EQ(p->rgba.size(), static_cast<std::size_t>(p->width) * p->height * 4);
        const platform::Picture again = registry.render(e.name);
        EXPECT_EQ(again.width, p->width);
        EXPECT_EQ(again.height, p->height);
        EXPECT_TRUE(again.rgba == p->rgba) << "a second draw gives other pixels";
        EXPECT_TRUE(seen.insert(p->rgba).second) << "the same pixels as another picture";

        std::size_t richestRow = 0;
        double sum = 0, sum2 = 0;
        int opaque = 0;
        for (int y = 0; y < p->height; ++y) {
            std::set<std::uint32_t> row;
            for (int x = 0; x < p->width; ++x) {
                const std::uint8_t* q = &p->rgba[(static_cast<std::size_t>(y) * p->width + x) * 4];
                row.insert(static_cast<std::uint32_t>(q[0]) << 24 | q[1] << 16 | q[2] << 8 | q[3]);
                if (q[3] < 128) continue;
                const double lum = (0.3 * q[0] + 0.59 * q[1] + 0.11 * q[2]) / 255.0;
                sum += lum, sum2 += lum * lum, ++opaque;
            }
            richestRow = std::max(richestRow, row.size());
        }
        ASSERT_GT(opaque, p->width * p->height / 4) << "mostly transparent";
        const double mean = sum / opaque, spread = std::sqrt(std::max(0.0, sum2 / opaque - mean * mean));
        EXPECT_GE(richestRow, e.illustration ? 12u : 4u);
        EXPECT_GT(spread, e.illustration ? 0.04 : 0.02);
    }
}

}  // namespace
