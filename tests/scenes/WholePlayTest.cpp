// The whole loop of stage 1, headless, as a player goes through it: the stage select screen,
// a play of five balls driven by a script or by the autoplay bot, and the result screen,
// whose labels and stored settings must tell the same story as the play record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/progress/ResultGameManager.h"
#include "game/stage/AutoPlayer.h"
#include "game/stage/GameManager.h"
#include "game/state/StageTable.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Script.h"
#include "platform/setup/EngineSetup.h"
#include "platform/ui/Label.h"
#include "scenes/kit/SceneRegistry.h"

namespace {

using game::GameManager;
using game::StoredSettings;

// The game's headless systems as the app sets them up, but without a backend and with the
// stored settings in memory, fed by a script.
struct WholeGame {
    explicit WholeGame(platform::Script script)
        : owned(platform::EngineSetup::headless()
                    .with(platform::Systems::Input | platform::Systems::Ui | platform::Systems::Settings |
                          platform::Systems::Physics | platform::Systems::Animation | platform::Systems::Audio)
                    .script(std::move(script))
                    .build()),
          engine(*owned),
          input(engine.system<platform::InputSystem>()) {
        platform::StaticFields::resetAll();
        scenes::registerAll(engine);
    }
    ~WholeGame() { platform::StaticFields::resetAll(); }

    // From the stage select screen until the result screen has shown everything (its last
    // reveal step runs 4 s after it starts), at most `seconds` of game time.
    void play(double seconds) {
        ASSERT_TRUE(engine.loadScene("StageSelectScene"));
        while (engine.activeSceneName() != "ResultScene" && engine.time().time < seconds) engine.frame();
        ASSERT_EQ(engine.activeSceneName(), "ResultScene") << "the play never reached its result";
        engine.runSeconds(4.5);
    }

    std::string text(const char* path) const {
        auto* o = engine.find(path);
        auto* l = o ? o->getComponent<platform::Label>() : nullptr;
        return l ? l->text() : std::string("<no label ") + path + ">";
    }
    int stored(const StoredSettings::IntKey& key) const { return StoredSettings(engine).get(key); }

    std::unique_ptr<platform::Engine> owned;
    platform::Engine& engine;
    platform::InputSystem* input = nullptr;
};

// The result screen shows the play record and the best score as they now stand.
void expectResultShowsTheRecord(const WholeGame& g, int best) {
    EXPECT_EQ(g.text("Canvas/DistanceTMP"), std::to_string(GameManager::highDistance.get()));
    EXPECT_EQ(g.text("Canvas/HomerunTMP"), std::to_string(GameManager::homerunNum.get()));
    EXPECT_EQ(g.text("Canvas/CrushTMP"), std::to_string(GameManager::crushNum.get()));
    EXPECT_EQ(g.text("Canvas/CrushPerNumTMP"),
              game::ResultGameManager::CrushRateText(GameManager::crushNum, GameManager::targetNum));
    EXPECT_EQ(g.text("Canvas/NumTMP"), std::to_string(GameManager::point.get()));
    EXPECT_EQ(g.text("Canvas/HighScoreTMP"), std::to_string(best));
    // Five balls used up: the point of a ball-out end, crushes weighed 100 each.
    EXPECT_EQ(GameManager::point.get(), GameManager::Point(GameManager::highDistance, GameManager::homerunNum,
                                                           GameManager::crushNum, GameManager::targetNum, 100));
}

TEST(WholePlay, ExampleScriptFromStageSelectToAResultOfFiveHomeRuns) {
    const platform::Script script =
        platform::Script::load(std::string(BB_SOURCE_DIR) + "/docs/play-script-example.txt");
    ASSERT_TRUE(script.errors.empty()) << script.errors.front();
    ASSERT_GE(script.steps.size(), 16u);
    WholeGame g(script);
    g.play(120);
    EXPECT_TRUE(g.input->errors().empty()) << g.input->errors().front();

    EXPECT_EQ(GameManager::homerunNum.get(), 5) << "every scripted swing meets the ball in the sweet spot";
    EXPECT_GT(GameManager::highDistance.get(), 450);
    EXPECT_GT(GameManager::crushNum.get(), 5);
    EXPECT_GT(GameManager::point.get(), 0);
    expectResultShowsTheRecord(g, GameManager::point);

    // A first play: it opens stage 1's counter at one and is the best score so far.
    EXPECT_EQ(g.stored(StoredSettings::firstplay), 0);
    EXPECT_EQ(g.stored(game::StageTable::row(1).playsKey()), 1);
    EXPECT_EQ(g.stored(game::StageTable::row(1).bestKey()), GameManager::point.get());
}

TEST(WholePlay, BotPlayAfterEarlierPlaysCountsOneMoreAndKeepsAHigherBest) {
    // Only the start is scripted; the bot, attached before any stage, plays the stage that
    // the start button loads, with late swings that fly wide of the avenue.
    WholeGame g(platform::Script::parse("0.5 click Canvas/StartButton\n"));
    StoredSettings settings(g.engine);
    settings.set(StoredSettings::firstplay, 0);
    settings.set(game::StageTable::row(1).playsKey(), 3);
    constexpr int kBest = 999999;
    settings.set(game::StageTable::row(1).bestKey(), kBest);
    auto* bot = game::AutoPlayer::attach(g.engine, {.window = "late", .power = 1.0f});

    g.play(150);
    EXPECT_TRUE(g.input->errors().empty());
    EXPECT_EQ(bot->swings, 5);
    EXPECT_EQ(GameManager::homerunNum.get(), 0);
    EXPECT_GT(GameManager::crushNum.get(), 10) << "mistimed hits still come down among the houses";
    EXPECT_GT(GameManager::point.get(), 0);
    EXPECT_LT(GameManager::point.get(), kBest);
    expectResultShowsTheRecord(g, kBest);

    EXPECT_EQ(g.stored(StoredSettings::firstplay), 0);
    EXPECT_EQ(g.stored(game::StageTable::row(1).playsKey()), 4);
    EXPECT_EQ(g.stored(game::StageTable::row(1).bestKey()), kBest);
}

}  // namespace
