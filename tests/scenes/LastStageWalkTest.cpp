// The end of the story, walked through on one data directory the way a player gets there:
// stages 1 to 6 played (their counters stored), then runs of the game, each started at the
// stage select by a script and played by the bot:
//   1. stage 7, won by a good hit: the mothership's end, the announcement of the extra stage,
//      and the stage select on the extra stage, with "stage7" at 1;
//   2. stage 7 won again: straight back to the stage select, no announcement;
//   3. stage 7 played until it runs out: the fade, the short credits and home by themselves,
//      with "stage7" as it was;
//   4. the extra stage, the bot aiming at its goal: the ending 1.8 s after the goal, its second
//      scene, the full credits, and the return button home, with "stage8" at 1.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/special/BallExtra.h"
#include "game/stage/AutoPlayer.h"
#include "game/stage/GameManager.h"
#include "game/state/StageChoice.h"
#include "game/state/StageTable.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Script.h"
#include "platform/settings/SettingsStore.h"
#include "platform/setup/EngineSetup.h"
#include "platform/ui/Label.h"
#include "scenes/kit/SceneRegistry.h"

namespace fs = std::filesystem;

namespace {

using game::StoredSettings;

// From the stage select (which opens on stage 1 in a new run): six steps right to stage 7,
// then START.
const char* kToStage7 =
    "# stage select -> stage 7\n"
    "0.5 click Canvas/Button (1)\n"
    "0.7 click Canvas/Button (1)\n"
    "0.9 click Canvas/Button (1)\n"
    "1.1 click Canvas/Button (1)\n"
    "1.3 click Canvas/Button (1)\n"
    "1.5 click Canvas/Button (1)\n"
    "2.0 click Canvas/StartButton\n";

// One run of the game on the data directory, as the executable runs: a fresh process's
// statics, the script from the stage select, the bot.
struct GameRun {
    GameRun(const fs::path& dir, const std::string& script, const game::AutoPlayer::Options& bot)
        : owned(platform::EngineSetup::headless()
                    .with(~(platform::Systems::Backend | platform::Systems::Render))
                    .dataDir(dir)
                    .script(platform::Script::parse(script))
                    .build()),
          engine(*owned) {
        platform::StaticFields::resetAll();
        scenes::registerAll(engine);
        game::AutoPlayer::attach(engine, bot);
        engine.loadScene("StageSelectScene");
        engine.frame();
    }
    ~GameRun() { platform::StaticFields::resetAll(); }

    std::string scene() const { return engine.activeSceneName(); }
    // Plays on until `name` is the scene, at most `seconds`; the scenes passed on the way.
    bool until(const std::string& name, double seconds) {
        const double end = engine.time().time + seconds;
        while (scene() != name && engine.time().time < end) {
            engine.frame();
            if (path.empty() || path.back() != scene()) path.push_back(scene());
        }
        return scene() == name;
    }
    std::string label(const char* p) const {
        auto* l = engine.findComponent<platform::Label>(p);
        return l ? l->text() : "";
    }
    int stored(const StoredSettings::IntKey& key) const { return StoredSettings(engine).get(key); }
    std::vector<std::string> scriptErrors() const { return engine.system<platform::InputSystem>()->errors(); }

    std::unique_ptr<platform::Engine> owned;
    platform::Engine& engine;
    std::vector<std::string> path;
};

class LastStageWalk : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("bb_last_walk_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(LastStageWalk, FromStageSevenToTheExtraStageAndTheEnding) {
    {
        // The stored settings of a player who has played stages 1 to 6.
        auto seed = platform::EngineSetup::headless().with(platform::Systems::Settings).dataDir(dir_).build();
        platform::SettingsStore* store = seed->system<platform::SettingsStore>();
        ASSERT_NE(store, nullptr);
        StoredSettings s(store);
        s.set(StoredSettings::firstplay, 0);
        for (int k = 1; k <= 6; ++k) s.set(game::StageTable::row(k).playsKey(), 1);
    }

    // 1. The first win.
    {
        GameRun run(dir_, kToStage7, {.window = "sweet"});
        ASSERT_TRUE(run.until("MainSceneLast", 3));
        EXPECT_EQ(game::StageChoice::stageNum.get(), 7);
        ASSERT_TRUE(run.until("MainSceneLast2", 60)) << "a good hit wins stage 7";
        ASSERT_TRUE(run.until("StageSelectScene", 15));
        EXPECT_EQ(run.path, (std::vector<std::string>{"StageSelectScene", "MainSceneLast", "MainSceneLast2",
                                                      "GoExtraStage", "StageSelectScene"}));
        run.engine.frame();
        EXPECT_EQ(run.label("Canvas/StageTMP"), "EXTRA STAGE");
        EXPECT_EQ(run.label("Canvas/StageNameTMP"), "STARGATE");
        EXPECT_EQ(game::StageChoice::stageNum.get(), 8);
        EXPECT_EQ(run.stored(game::StageTable::row(7).playsKey()), 1);
        EXPECT_TRUE(run.scriptErrors().empty()) << run.scriptErrors().front();
    }

    // 2. Won again: no announcement this time.
    {
        GameRun run(dir_, kToStage7, {.window = "sweet"});
        ASSERT_TRUE(run.until("MainSceneLast2", 60));
        ASSERT_TRUE(run.until("StageSelectScene", 10));
        EXPECT_EQ(run.path, (std::vector<std::string>{"StageSelectScene", "MainSceneLast", "MainSceneLast2",
                                                      "StageSelectScene"}));
        EXPECT_EQ(run.stored(game::StageTable::row(7).playsKey()), 2);
    }

    // 3. A play that runs out (the bot never swings): the fade, then the short credits.
    {
        GameRun run(dir_, kToStage7, {.window = "miss"});
        ASSERT_TRUE(run.until("MainSceneLast3", 60)) << "five missed balls end the play";
        EXPECT_TRUE(run.engine.find("Canvas/FadeImage") != nullptr);
        ASSERT_TRUE(run.until("EndRoll", 10.5));
        ASSERT_TRUE(run.until("StartingScene", 120)) << "the short credits return home by themselves";
        EXPECT_EQ(run.stored(game::StageTable::row(7).playsKey()), 2) << "a play that ran out is not counted";
    }

    // 4. The extra stage, now open: START on it, and the bot aims at the goal. The ending plays
    //    by itself into the full credits, which the player leaves by the return button at 150 s
    //    (the ending is over by then, and the credits' last picture not yet shown).
    {
        GameRun run(dir_,
                    "# stage select -> extra stage\n"
                    "0.5 click Canvas/Button (1)\n0.7 click Canvas/Button (1)\n0.9 click Canvas/Button (1)\n"
                    "1.1 click Canvas/Button (1)\n1.3 click Canvas/Button (1)\n1.5 click Canvas/Button (1)\n"
                    "1.7 click Canvas/Button (1)\n2.0 click Canvas/StartButton\n"
                    "# the full credits -> home\n"
                    "150 click Canvas/ReturnButton\n",
                    {.window = "goal"});
        ASSERT_TRUE(run.until("MainSceneExtra", 3));
        platform::Handle<game::BallExtra> ball = run.engine.findComponent<game::BallExtra>("Humanoid2/Sphere");
        ASSERT_TRUE(ball);
        double goalAt = -1;
        while (run.scene() == "MainSceneExtra" && run.engine.time().time < 70) {
            run.engine.frame();
            if (goalAt < 0 && ball && ball->isInvoking("MoveScene")) goalAt = run.engine.time().time;
        }
        EXPECT_EQ(run.scene(), "MainSceneEnd");
        ASSERT_GT(goalAt, 0);
        EXPECT_NEAR(run.engine.time().time - goalAt, game::BallExtra::kGoalDelay, 2.5 / 60);
        for (int k = 1; k <= 6; ++k) EXPECT_EQ(run.stored(game::StageTable::row(k).playsKey()), 1) << k;
        EXPECT_EQ(run.stored(game::StageTable::row(8).playsKey()), 1) << "the ending is counted as it starts";

        run.path.clear();
        ASSERT_TRUE(run.until("EndRoll2", 60));
        EXPECT_LT(run.engine.time().time, 150) << "the click would come too early";
        ASSERT_TRUE(run.until("StartingScene", 151 - run.engine.time().time));
        EXPECT_EQ(run.path, (std::vector<std::string>{"MainSceneEnd", "MainSceneEnd2", "EndRoll2", "StartingScene"}));
        EXPECT_EQ(run.stored(game::StageTable::row(8).playsKey()), 1);
        EXPECT_TRUE(run.scriptErrors().empty()) << run.scriptErrors().front();
    }
}

}  // namespace
