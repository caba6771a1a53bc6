// Scene names, stored-settings keys with their defaults, and the home values' start values.
#include <gtest/gtest.h>

#include "game/home/StartingGameManager.h"
#include "game/stage/AutoPlayer.h"
#include "game/stage/GameManager.h"
#include "game/stage/StageTuning.h"
#include "game/state/Scenes.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/settings/SettingsStore.h"
#include "platform/setup/EngineSetup.h"

namespace {

using game::StoredSettings;

TEST(StoredSettingsTest, WithoutAStoreEveryReadIsTheDefaultAndWritesAreDropped) {
    platform::Engine e;
    StoredSettings s(e);
    EXPECT_FALSE(s.available());
    EXPECT_EQ(s.get(StoredSettings::bgm), 1);
    EXPECT_EQ(s.get(StoredSettings::se), 1);
    EXPECT_EQ(s.get(StoredSettings::hat), 0);
    EXPECT_EQ(s.get(StoredSettings::cloth), 1);
    EXPECT_EQ(s.get(StoredSettings::firstplay), 1);
    EXPECT_EQ(s.get(StoredSettings::name), "");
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
    EXPECT_EQ(store.getInt("cloth", -1), 3);
    EXPECT_EQ(s.get(StoredSettings::name), "Aoi(ID:abc123)");
    store.setInt("se", 0);
    EXPECT_FALSE(s.soundOn());
}

TEST(StoredSettingsTest, NumberedKeys) {
    struct Case {
        StoredSettings::IntKey key;
        const char* name;
    };
    const Case cases[] = {
        {StoredSettings::stage(1), "stage1"},
        {StoredSettings::stage(8), "stage8"},
        {StoredSettings::stage(9), ""},
        {StoredSettings::highscore(1), "highscore"},
        {StoredSettings::highscore(6), "highscore6"},
        {StoredSettings::highscore(0), ""},
        {StoredSettings::stageFirstPlay(3), "stage3firstplay"},
        {StoredSettings::stageFirstPlay(2), ""},
        {StoredSettings::stageFirstClear(6), "stage6firstclear"},
        {StoredSettings::watchN(2), "watch2"},
        {StoredSettings::watchN(5), "watch5"},
        {StoredSettings::watchN(1), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.key.name, c.name);
        EXPECT_EQ(c.key.defaultValue, 0) << c.name;
    }
    // A key outside the table reads as its default and is never written.
    auto engine = platform::EngineSetup::headless().with(platform::Systems::Settings).build();
    platform::Engine& e = *engine;
    auto& store = *e.system<platform::SettingsStore>();
    StoredSettings(e).set(StoredSettings::stage(9), 5);
    EXPECT_TRUE(store.all().empty());
}

TEST(ScenesTest, StageNumbersAndScenes) {
    EXPECT_EQ(game::Scenes::stageScene(1), "MainScene");
    EXPECT_EQ(game::Scenes::stageScene(4), "MainScene4");
    EXPECT_EQ(game::Scenes::stageScene(7), "MainSceneLast");
    EXPECT_EQ(game::Scenes::stageScene(8), "MainSceneExtra");
    EXPECT_TRUE(game::Scenes::stageScene(0).empty());
    EXPECT_TRUE(game::Scenes::stageScene(9).empty());
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(game::Scenes::stageNumber(game::Scenes::stageScene(n)), n);
    EXPECT_EQ(game::Scenes::stageNumber("ResultScene"), 0);
}

TEST(SharedStateTest, StartValuesAndReset) {
    platform::StaticFields::resetAll();
    EXPECT_EQ(game::StartingGameManager::cloth, 1);
    EXPECT_EQ(game::StartingGameManager::bgm, 1);
    EXPECT_EQ(game::StartingGameManager::se, 1);
    EXPECT_EQ(game::StartingGameManager::hat, 0);
    EXPECT_EQ(game::StartingGameManager::playerName.get(), "");
    game::GameManager::point = 5;
    game::StartingGameManager::id = "(ID:zzzzzz)";
    platform::StaticFields::resetAll();
    EXPECT_EQ(game::GameManager::point, 0);
    EXPECT_EQ(game::StartingGameManager::id.get(), "");
}

TEST(TuningTest, TheBotKnowsTheHeroinesSwingAndThePitchTakesTwoPointSix) {
    namespace t = game::tuning;
    EXPECT_FLOAT_EQ(game::AutoPlayer::kSweepDegreesPerSecond, t::kSweepRate);
    EXPECT_FLOAT_EQ(game::AutoPlayer::kSweepDegrees, t::kSwingStartHeading - t::kSwingEndHeading);
    // Release to the hitting plane at the pitch speed.
    EXPECT_NEAR((t::kReleasePoint.z - t::kHandPosition.z) / t::kPitchSpeed, 2.6f, 0.01f);
}

}  // namespace
