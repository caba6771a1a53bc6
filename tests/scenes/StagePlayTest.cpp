// A stage's recorded play replays to the same points, distance, home runs and crushes in a fresh
// game, however the play was reached (from the stage select, the home screen, after other
// stages) and whoever played it (a script, the bot); a replay reads what the play read and
// leaves the watcher's stored settings, statics and generator as they were.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "game/stage/AutoPlayer.h"
#include "game/stage/GameManager.h"
#include "game/state/Boot.h"
#include "game/state/StageChoice.h"
#include "game/state/StagePlay.h"
#include "game/state/StageTable.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/StaticFields.h"
#include "platform/input/PlayCodec.h"
#include "platform/input/Script.h"
#include "platform/settings/SettingsStore.h"
#include "platform/setup/EngineSetup.h"
#include "scenes/kit/SceneRegistry.h"

namespace {

using game::StagePlay;
using game::StoredSettings;

// The game headless as the app runs it, stored settings in memory, no ranking.
struct Game {
    explicit Game(std::optional<platform::Script> script = std::nullopt, std::uint32_t seed = 1) {
        platform::StaticFields::resetAll();
        auto setup = platform::EngineSetup::headless().with(~platform::Systems::Backend).seed(seed);
        if (script) setup.script(std::move(*script));
        owned = setup.build();
        scenes::registerAll(*owned);
        game::Boot::Run(*owned);
        StagePlay::Install(*owned, game::AutoPlayer::PlayHooks());
    }
    ~Game() { platform::StaticFields::resetAll(); }
    platform::Engine& engine() { return *owned; }
    StoredSettings settings() { return StoredSettings(*owned); }

    // Until `scene` is reached after `after` seconds, at most `limit` seconds in all.
    void runUntil(std::string_view scene, double after, double limit) {
        while (engine().time().time < limit && !(engine().time().time > after && engine().activeSceneName() == scene))
            engine().frame();
    }
    // A replay to its end.
    const StagePlay::ReplayEnd* replay(const platform::Play& play) {
        std::string why;
        EXPECT_TRUE(StagePlay::BeginReplay(engine(), play, {}, &why)) << why;
        for (int i = 0; i < 200 * 60 && !StagePlay::ReplayEnded(engine()); ++i) engine().frame();
        return StagePlay::ReplayEnded(engine());
    }

    std::unique_ptr<platform::Engine> owned;
};

platform::Script docsScript(const char* file) {
    return platform::Script::load(std::string(BB_SOURCE_DIR) + "/docs/" + file);
}

struct Case {
    const char* name;
    const char* scene;   // where the run starts
    const char* script;  // docs/ file, or none
    const char* bot;     // the bot's window, or none
    std::uint32_t seed;
    const char* until;    // the scene the play's result is
    double after, limit;  // seconds
    std::uint32_t stage;  // the stage of the last play
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class RecordedPlay : public ::testing::TestWithParam<Case> {};

TEST_P(RecordedPlay, ReplaysInAFreshGameToTheSameOutcome) {
    const Case& c = GetParam();
    std::optional<platform::Play> play;
    StagePlay::Outcome scored;
    {
        Game g(c.script ? std::optional<platform::Script>(docsScript(c.script)) : std::nullopt, c.seed);
        if (c.bot) game::AutoPlayer::attach(g.engine(), {.window = c.bot});
        g.engine().loadScene(c.scene);
        g.runUntil(c.until, c.after, c.limit);
        const StagePlay::Finished* f = StagePlay::LastFinished(g.engine());
        ASSERT_NE(f, nullptr) << "no play was recorded";
        EXPECT_TRUE(f->problem.empty()) << f->problem;
        EXPECT_EQ(f->play.stage, c.stage);
        EXPECT_EQ(f->play.rules, StagePlay::kRules);
        EXPECT_EQ(f->outcome.point, game::GameManager::point.get()) << "the outcome is the play record's";
        EXPECT_GT(f->outcome.point, 0);
        EXPECT_LE(f->bytes.size(), platform::PlayCodec::kMaxBytes);
        // What goes out is what comes back.
        play = platform::PlayCodec::decode(f->bytes);
        ASSERT_TRUE(play);
        scored = f->outcome;
    }
    Game watcher(std::nullopt, 77);
    const StagePlay::ReplayEnd* end = watcher.replay(*play);
    ASSERT_NE(end, nullptr) << "the replay never ended";
    EXPECT_TRUE(end->reachedResult);
    EXPECT_EQ(end->frames, play->frames);
    EXPECT_EQ(end->outcome, scored);
}

INSTANTIATE_TEST_SUITE_P(
    Plays, RecordedPlay,
    ::testing::Values(
        // Five scripted home runs from the stage select.
        Case{"ExampleScript", "StageSelectScene", "play-script-example.txt", nullptr, 1, "ResultScene", 1, 130, 1},
        // A new player's first launch: the home screen, the name, the first play.
        Case{"Newcomer", "LogoScene", "newcomer-walkthrough.txt", nullptr, 1, "ResultScene", 1, 94, 1},
        // The bot from the stage's first frame, on another seed; the robot's stage.
        Case{"BotOnStage1", "MainScene", nullptr, "late", 9, "ResultScene", 1, 200, 1},
        Case{"BotOnTheRobotStage", "MainScene4", nullptr, "sweet", 3, "ResultScene", 1, 200, 4},
        // Stage 3 after stages 1 and 2 in the same run: its seed is drawn anew.
        Case{"ThirdStageOfAWalk", "StageSelectScene", "stage-walk.txt", "sweet", 1, "ResultScene", 150, 235, 3}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(StagePlay, AReplayReadsWhatThePlayReadAndLeavesTheWatchersGameAsItWas) {
    std::optional<platform::Play> play;
    {
        Game g;
        auto s = g.settings();
        s.set(StoredSettings::hat, 3);
        s.set(StoredSettings::cloth, 2);
        s.set(StoredSettings::firstplay, 0);
        game::StageChoice::stageNum = 5;  // the time-out weight the stage plays by
        game::AutoPlayer::attach(g.engine(), {.window = "early"});
        g.engine().loadScene("MainScene");
        g.runUntil("ResultScene", 1, 200);
        ASSERT_NE(StagePlay::LastFinished(g.engine()), nullptr);
        play = StagePlay::LastFinished(g.engine())->play;
    }
    auto valueOf = [&](const char* key) -> std::optional<int> {
        const platform::Play::Value* v = play->value(key);
        return v && !v->text ? std::optional<int>(v->intValue) : std::nullopt;
    };
    EXPECT_EQ(valueOf("hat"), 3);
    EXPECT_EQ(valueOf("cloth"), 2);
    EXPECT_EQ(valueOf("firstplay"), 0);
    EXPECT_EQ(valueOf("@stageNum"), 5);
    ASSERT_NE(play->value("@autoplay"), nullptr);
    EXPECT_EQ(play->value("@autoplay")->textValue, "early");

    Game watcher(std::nullopt, 5);
    auto s = watcher.settings();
    s.set(StoredSettings::hat, 0);
    s.set(StoredSettings::cloth, 5);
    s.set(game::StageTable::row(1).bestKey(), 123);
    game::StageChoice::stageNum = 2;
    const auto storedBefore = watcher.engine().system<platform::SettingsStore>()->all().size();
    platform::Random generator = watcher.engine().random();
    std::string why;
    ASSERT_TRUE(StagePlay::BeginReplay(watcher.engine(), *play, {}, &why)) << why;
    int hatSeen = -1;
    for (int i = 0; i < 200 * 60 && !StagePlay::ReplayEnded(watcher.engine()); ++i) {
        watcher.engine().frame();
        if (hatSeen < 0 && watcher.engine().find("GameManager")) hatSeen = game::GameManager::hat;
    }
    ASSERT_NE(StagePlay::ReplayEnded(watcher.engine()), nullptr);
    EXPECT_EQ(hatSeen, 3) << "the player's hat, not the watcher's";
    EXPECT_EQ(s.get(StoredSettings::hat), 0);
    EXPECT_EQ(s.get(StoredSettings::cloth), 5);
    EXPECT_EQ(s.get(game::StageTable::row(1).bestKey()), 123);
    EXPECT_EQ(watcher.engine().system<platform::SettingsStore>()->all().size(), storedBefore) << "nothing new stored";
    EXPECT_EQ(game::StageChoice::stageNum.get(), 2) << "the watcher's stage choice is back";
    EXPECT_EQ(watcher.engine().random().bits(), generator.bits()) << "and the generator where it was";
    EXPECT_EQ(StagePlay::LastFinished(watcher.engine()), nullptr) << "a watched play is no play of the watcher's";
    // The bot played the bot's play, and no bot is left behind.
    const auto hooks = game::AutoPlayer::PlayHooks();
    EXPECT_FALSE(hooks.current(watcher.engine()));
}

TEST(StagePlay, AStageLeftBeforeItsResultLeavesNoPlay) {
    // Retired: RETIRE, then YES, once the controls are shown.
    Game g(platform::Script::parse("6 click Canvas/RetireButton\n6.5 click Canvas/RetirePanel/RetireYesButton\n"));
    g.settings().set(StoredSettings::firstplay, 0);
    g.engine().loadScene("MainScene");
    g.engine().runSeconds(8);
    EXPECT_NE(g.engine().activeSceneName(), "MainScene") << "retired";
    EXPECT_EQ(StagePlay::LastFinished(g.engine()), nullptr);
    EXPECT_TRUE(g.engine().log().contains("the stage was left before its result", "play"));
}

TEST(StagePlay, AReplayThisBuildCannotPlayIsRefusedWithAReason) {
    platform::Play play;
    play.rules = StagePlay::kRules + 1;
    play.stage = 1;
    Game g;
    std::string why;
    EXPECT_FALSE(StagePlay::BeginReplay(g.engine(), play, {}, &why));
    EXPECT_NE(why.find("rules " + std::to_string(StagePlay::kRules + 1)), std::string::npos) << why;
    play.rules = StagePlay::kRules;
    play.stage = 42;
    EXPECT_FALSE(StagePlay::BeginReplay(g.engine(), play, {}, &why));
    EXPECT_NE(why.find("stage 42"), std::string::npos) << why;
    EXPECT_FALSE(StagePlay::Replaying(g.engine()));
}

}  // namespace
