// The home values: how a stored name splits into the name and its tag, what loading them
// gives, and the boot step that loads them before the first scene, whichever it is.
#include <gtest/gtest.h>

#include "game/home/StartingGameManager.h"
#include "game/state/Boot.h"
#include "game/state/Costume.h"
#include "game/state/StoredSettings.h"
#include "tests/game/home/HomeFixture.h"

namespace {

using game::HomeValues;
using game::StartingGameManager;

TEST(HomeValues, AStoredNameSplitsIntoTheNameAndTheLastElevenCharacters) {
    struct Case {
        const char* stored;
        const char* name;
        const char* id;
    } cases[] = {
        {"Aoi(ID:abc123)", "Aoi", "(ID:abc123)"},
        {"Aoi(id:abc123)", "Aoi", "(id:abc123)"},
        {"Aoi(Id:abc123)", "Aoi(Id:abc123)", ""},  // only the two exact markers count
        {"Aoi", "Aoi", ""},
        {"", "", ""},
        // Confirming the name panel unchanged appends a second tag: only the last one is the id.
        {"Aoi(ID:abc123)(ID:zz9900)", "Aoi(ID:abc123)", "(ID:zz9900)"},
        // Every copy of the tag goes from the name.
        {"(ID:abc123)Aoi(ID:abc123)", "Aoi", "(ID:abc123)"},
        // Shorter than a tag: the marker alone is no tag.
        {"x(ID:1)", "x(ID:1)", ""},
        // Characters, not bytes: a Japanese name keeps its last character whole.
        {"あおい(ID:abc123)", "あおい", "(ID:abc123)"},
        {"名(ID:あいうえおか)", "名", "(ID:あいうえおか)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const HomeValues::NameParts parts = HomeValues::SplitName(c.stored);
        EXPECT_EQ(parts.playerName, c.name);
        EXPECT_EQ(parts.id, c.id);
    }
}

TEST(HomeValues, LoadingGivesTheUniformOnlyToANamedPlayer) {
    hometest::Game g;
    const game::StoredSettings settings(g.engine);
    settings.set(game::StoredSettings::cloth, 3);
    settings.set(game::StoredSettings::hat, 4);
    settings.set(game::StoredSettings::bgm, 0);

    EXPECT_FALSE(HomeValues::Load(settings));
    EXPECT_EQ(HomeValues::cloth, 1) << "no name yet: the first uniform, whatever is stored";
    EXPECT_EQ(HomeValues::hat, 4);
    EXPECT_EQ(HomeValues::bgm, 0);
    EXPECT_EQ(HomeValues::se, 1);
    EXPECT_EQ(HomeValues::playerName.get(), "");

    settings.set(game::StoredSettings::name, "Aoi(ID:abc123)");
    EXPECT_TRUE(HomeValues::Load(settings));
    EXPECT_EQ(HomeValues::cloth, 3);
    EXPECT_EQ(HomeValues::playerName.get(), "Aoi");
    EXPECT_EQ(HomeValues::id.get(), "(ID:abc123)");
}

TEST(Boot, ARunStartedInALaterSceneStoresBackTheWornHatOnTheBackKey) {
    // The result screen's Android back key stores the worn hat and quits. Without the home
    // screen having run, only the boot step has loaded what "worn" is.
    for (const bool boot : {true, false}) {
        SCOPED_TRACE(boot ? "with the boot step" : "without it");
        hometest::Game g;
        g.engine.app().setPlatformName("Android");
        g.settings->setInt("hat", 3);
        g.settings->setString("name", "Aoi(ID:abc123)");
        if (boot) game::Boot::Run(g.engine);
        g.load("ResultScene");
        g.key(platform::Key::Back);
        EXPECT_TRUE(g.engine.app().quitRequested());
        EXPECT_EQ(g.stored("hat"), boot ? 3 : 0) << "the stored hat is what she wears";
        EXPECT_EQ(StartingGameManager::playerName.get(), boot ? "Aoi" : "");
    }
}

TEST(Costume, CodesNameTheHatsAndUniformsAndNothingOutsideTheTable) {
    EXPECT_EQ(game::Costume::HatName(2), "TopHat");
    EXPECT_EQ(game::Costume::HatName(5), "ChristmasHat");
    EXPECT_EQ(game::Costume::UniformName(1), "uniform");
    EXPECT_EQ(game::Costume::UniformName(4), "uniform4");
    for (int bad : {0, 6, -1}) {
        EXPECT_TRUE(game::Costume::HatName(bad).empty()) << bad;
        EXPECT_TRUE(game::Costume::UniformName(bad).empty()) << bad;
    }
}

}  // namespace
