// Scene names, stored-settings keys with their defaults, the stage rows' keys and the check of
// a row from another file, and the home values' start values.
#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/home/LockSlots.h"
#include "game/home/StartingGameManager.h"
#include "game/stage/AutoPlayer.h"
#include "game/stage/GameManager.h"
#include "game/stage/StageTuning.h"
#include "game/state/Scenes.h"
#include "game/state/StageTable.h"
#include "game/state/StoredSettings.h"
#include "platform/backend/FieldRules.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/settings/SettingsStore.h"
#include "platform/setup/EngineSetup.h"

namespace {

using game::StoredSettings;

// Pins down the values that other code looks up by name or number: settings keys and defaults,
// stage rows, scene names, the start values of statics, and the constants the bot shares with the
// game. Expected values are mostly written out as literals, so changing a key or default fails
// here before stored files stop matching. Tests that write settings build an engine with only the
// Settings system, while the rest use a bare engine or none. The stage table is shared by the
// whole process, so the refusal test also checks that it is left as it was.
TEST(StoredSettingsTest, WithoutAStoreEveryReadIsTheDefaultAndWritesAreDropped) {
    platform::Engine e;
    // An engine with no systems at all, so there is no store to find.
    StoredSettings s(e);
    EXPECT_FALSE(s.available());
    EXPECT_EQ(s.get(StoredSettings::bgm), 1);
    EXPECT_EQ(s.get(StoredSettings::se), 1);
    EXPECT_EQ(s.get(StoredSettings::hat), 0);
    EXPECT_EQ(s.get(StoredSettings::cloth), 1);
    EXPECT_EQ(s.get(StoredSettings::firstplay), 1);
    EXPECT_EQ(s.get(StoredSettings::name), "");
    // Follows from the default of 1 for `se`: without a store the sound is on.
    EXPECT_TRUE(s.soundOn());
    s.set(StoredSettings::hat, 4);
    EXPECT_EQ(s.get(StoredSettings::hat), 0);
    EXPECT_FALSE(s.has("hat"));
}

TEST(StoredSettingsTest, ReadsAndWritesGoToTheStore) {
    auto engine = platform::EngineSetup::headless().with(platform::Systems::Settings).build();
    platform::Engine& e = *engine;
    auto& store = *e.system<platform::SettingsStore>();
    StoredSettings s(e);
    EXPECT_EQ(s.get(StoredSettings::cloth), 1) << "absent key";
    s.set(StoredSettings::cloth, 3);
    s.set(StoredSettings::name, "Aoi(ID:abc123)");
    // The fallback of -1 differs from both the key's default and the written 3, so only a real
    // write to the store can pass.
    EXPECT_EQ(store.getInt("cloth", -1), 3);
    EXPECT_EQ(s.get(StoredSettings::name), "Aoi(ID:abc123)");
    // Written behind the wrapper's back: `s` must read the store on each call and not keep a copy
    // from when it was built.
    store.setInt("se", 0);
    EXPECT_FALSE(s.soundOn());
}

// Stored files hold these names: each stage row keeps exactly the game's keys, and its ranking
// class is the one the ranking server keeps.
TEST(StageRowsTest, EachStageKeepsItsStoredKeysAndItsRankingClass) {
    struct Case {
        int stage;
        const char *plays, *best, *notice, *firstClear, *rankingClass;
        int uniform;
    };
    // A uniform of 0 marks a stage that opens none.
    const Case cases[] = {
        {1, "stage1", "highscore", "", "", "Ranking", 0},
        {2, "stage2", "highscore2", "", "", "Ranking2", 0},
        {3, "stage3", "highscore3", "stage3firstplay", "stage3firstclear", "Ranking3", 2},
        {4, "stage4", "highscore4", "stage4firstplay", "stage4firstclear", "Ranking4", 5},
        {5, "stage5", "highscore5", "stage5firstplay", "stage5firstclear", "Ranking5", 3},
        {6, "stage6", "highscore6", "stage6firstplay", "stage6firstclear", "Ranking6", 4},
        {7, "stage7", "", "", "", "", 0},
        {8, "stage8", "", "", "", "", 0},
    };
    // A stage added to the table fails here until its keys are written out above. It is an ASSERT
    // because the loop looks up each stage by number.
    ASSERT_EQ(game::StageTable::rows().size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        const game::StageTable::Row& row = game::StageTable::row(c.stage);
        EXPECT_EQ(row.number, c.stage);
        EXPECT_EQ(row.playsKey().name, c.plays);
        EXPECT_EQ(row.bestKey().name, c.best);
        EXPECT_EQ(row.uniformNoticeKey().name, c.notice);
        EXPECT_EQ(row.firstClearKey().name, c.firstClear);
        EXPECT_EQ(row.rankingClass, c.rankingClass);
        EXPECT_EQ(row.ranked(), *c.rankingClass != '\0');
        EXPECT_EQ(row.uniform, c.uniform);
        // The lookup in the other direction: uniform 2 must lead back to stage 3, and 5 to stage
        // 4. For 0 it must give the row numbered 0, which is no stage.
        EXPECT_EQ(game::StageTable::opening(c.uniform).number, c.uniform ? c.stage : 0);
        for (const auto& key : {row.playsKey(), row.bestKey(), row.uniformNoticeKey(), row.firstClearKey()})
            EXPECT_EQ(key.defaultValue, 0) << key.name;
        // The backend keeps its own check of class names, which must accept a row's class exactly
        // when the stage is ranked. Otherwise a stage could be ranked in the game and refused by
        // the server rules.
        EXPECT_EQ(platform::backend::FieldRules::rankingClass(std::string(row.rankingClass)), row.ranked());
    }
    EXPECT_EQ(game::StageTable::rankedStages(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
    // The marks of the uniforms a video opens, by lock slot.
    for (const game::LockSlots::Slot& slot : game::LockSlots::kSlots)
        EXPECT_EQ(slot.markKey().name, "watch" + std::to_string(slot.buttonNum));

    // No stage, no keys: reads are the default and writes are dropped.
    auto engine = platform::EngineSetup::headless().with(platform::Systems::Settings).build();
    platform::Engine& e = *engine;
    auto& store = *e.system<platform::SettingsStore>();
    // A number outside the table gives a placeholder row instead of throwing, so callers can use
    // its keys without checking first.
    const game::StageTable::Row& none = game::StageTable::row(9);
    EXPECT_FALSE(none.isStage());
    StoredSettings(e).set(none.playsKey(), 5);
    StoredSettings(e).set(none.bestKey(), 5);
    // Looks at the whole store, so a write under any name would show.
    EXPECT_TRUE(store.all().empty());
    EXPECT_EQ(StoredSettings(e).get(none.playsKey()), 0);
}

// A row of another file that would break the table is refused before the game starts, and
// nothing of it is kept.
TEST(StageRowsTest, ARowThatWouldBreakTheTableIsRefused) {
    using Row = game::StageTable::Row;
    // A row with nothing wrong, never registered itself. The cases below are variations on it, and
    // its scene is looked up at the end.
    const Row fine{.number = 20, .scene = "Yard", .plays = "stage20"};
    struct Case {
        const char* why;
        Row row;
    };
    // Nearly every case spoils one thing. Keys must be unique across all their uses, not just
    // within one: "highscore4" is stage 4's best, so it is refused even as a first-clear key.
    // Fields left out keep their defaults, and the named ones must follow the order in which Row
    // declares them.
    const Case cases[] = {
        {"no number", {.scene = "Yard", .plays = "stage20"}},
        {"a number taken", {.number = 3, .scene = "Yard", .plays = "stage20"}},
        {"a scene taken", {.number = 20, .scene = "MainScene2", .plays = "stage20"}},
        {"no scene", {.number = 20, .plays = "stage20"}},
        {"no key of plays", {.number = 20, .scene = "Yard"}},
        {"a key of plays taken", {.number = 20, .scene = "Yard", .plays = "stage2"}},
        {"another stage's best", {.number = 20, .scene = "Yard", .plays = "stage20", .firstClear = "highscore4"}},
        {"ranked without a best", {.number = 20, .scene = "Yard", .plays = "stage20", .rankingClass = "Ranking20"}},
        {"another stage's class",
         {.number = 20, .scene = "Yard", .plays = "stage20", .rankingClass = "Ranking5", .best = "highscore20"}},
        {"a class no store may have",
         {.number = 20, .scene = "Yard", .plays = "stage20", .rankingClass = "Rank'ing", .best = "highscore20"}},
        {"the probe's class",
         {.number = 20, .scene = "Yard", .plays = "stage20", .rankingClass = "TestClass", .best = "highscore20"}},
    };
    // The constructor itself has to throw. No destructor runs for an object whose constructor
    // failed, so a partly added row would have nothing to remove it.
    for (const Case& c : cases) EXPECT_THROW(game::StageTable::Registration{c.row}, std::logic_error) << c.why;
    // After all the refusals the table still has its eight rows, and neither the number, the scene
    // nor the two bad class names became known.
    EXPECT_EQ(game::StageTable::rows().size(), 8u);
    EXPECT_FALSE(game::StageTable::Valid(20));
    EXPECT_FALSE(platform::backend::FieldRules::rankingClass("Rank'ing"));
    EXPECT_FALSE(platform::backend::FieldRules::rankingClass("TestClass"));
    EXPECT_FALSE(game::StageTable::forScene(fine.scene).isStage());
}

TEST(ScenesTest, StageNumbersAndScenes) {
    EXPECT_EQ(game::Scenes::stageScene(1), "MainScene");
    EXPECT_EQ(game::Scenes::stageScene(4), "MainScene4");
    EXPECT_EQ(game::Scenes::stageScene(7), "MainSceneLast");
    EXPECT_EQ(game::Scenes::stageScene(8), "MainSceneExtra");
    // 0 and 9 lie just outside the valid range of 1 to 8.
    EXPECT_TRUE(game::Scenes::stageScene(0).empty());
    EXPECT_TRUE(game::Scenes::stageScene(9).empty());
    // The round trip matters because the names do not all contain their number: 7 gives
    // "MainSceneLast", which must lead back to 7.
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(game::Scenes::stageNumber(game::Scenes::stageScene(n)), n);
    EXPECT_EQ(game::Scenes::stageNumber("ResultScene"), 0);
}

TEST(SharedStateTest, StartValuesAndReset) {
    // This is a plain TEST without the statics fixture, so values left by earlier tests are
    // cleared by hand.
    platform::StaticFields::resetAll();
    EXPECT_EQ(game::StartingGameManager::cloth, 1);
    EXPECT_EQ(game::StartingGameManager::bgm, 1);
    EXPECT_EQ(game::StartingGameManager::se, 1);
    EXPECT_EQ(game::StartingGameManager::hat, 0);
    EXPECT_EQ(game::StartingGameManager::playerName.get(), "");
    // Dirties one number and one string, in two different classes, so the reset is seen to reach
    // both kinds.
    game::GameManager::point = 5;
    game::StartingGameManager::id = "(ID:zzzzzz)";
    platform::StaticFields::resetAll();
    EXPECT_EQ(game::GameManager::point, 0);
    EXPECT_EQ(game::StartingGameManager::id.get(), "");
}

TEST(TuningTest, TheBotKnowsTheHeroinesSwingAndThePitchTakesTwoPointSix) {
    namespace t = game::tuning;
    // The bot has its own copies of these constants. If only one side is tuned, the bot times its
    // swings for a sweep the batter no longer makes.
    EXPECT_FLOAT_EQ(game::AutoPlayer::kSweepDegreesPerSecond, t::kSweepRate);
    // The heading falls during the swing, so start minus end gives the positive angle swept.
    EXPECT_FLOAT_EQ(game::AutoPlayer::kSweepDegrees, t::kSwingStartHeading - t::kSwingEndHeading);
    // Release to the hitting plane at the pitch speed.
    EXPECT_NEAR((t::kReleasePoint.z - t::kHandPosition.z) / t::kPitchSpeed, 2.6f, 0.01f);
}

}  // namespace
