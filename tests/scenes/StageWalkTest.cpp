// A new player's walk through every numbered stage the build has, as docs/stage-walk.txt
// tells it: on a fresh data dir, from the stage select, each stage played to its result by
// the autoplay bot, and on to the next one. The very first result of the game offers only
// the way home, so stage 2 is reached through the home screen, the stage select and its
// right arrow; from then on each result's NEXT STAGE and the stage select's START lead on.
// The walk ends in the result of the last stage. It takes every stage of the stage table
// whose scene is registered, so it grows on its own as stages join the build.
//
// The clicks of the walk are written down as a script with their times, and the script is
// played again on a fresh data dir the way `blast-batter --autoplay --script` plays it: the
// same walk, to the same end.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/progress/StageSelectManager.h"
#include "game/stage/AutoPlayer.h"
#include "game/stage/GameManager.h"
#include "game/state/Boot.h"
#include "game/state/StageTable.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/input/InputSource.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Script.h"
#include "platform/setup/EngineSetup.h"
#include "platform/ui/Button.h"
#include "scenes/kit/SceneRegistry.h"
#include "scenes/menus/HouseAds.h"

namespace {

using game::StoredSettings;
namespace fs = std::filesystem;

// A data directory of its own, empty, removed afterwards.
struct FreshDataDir {
    FreshDataDir() {
        path =
            fs::temp_directory_path() / ("bb-stage-walk-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~FreshDataDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
    static inline int count = 0;
};

// The walker's hand: the clicks it asks for are made in the input step of the next frame, as a
// script's are, and written down as script lines with the times they were made at.
class WalkInput : public platform::InputSource {
public:
    void poll(platform::Engine& e, std::vector<platform::InputEvent>&) override {
        for (const std::string& path : pending) {
            auto* o = e.find(path);
            auto* b = o ? o->getComponent<platform::Button>() : nullptr;
            EXPECT_TRUE(b && b->isActiveAndEnabled()) << path << " in " << e.activeSceneName();
            if (!b) continue;
            // Down to the millisecond: the step then runs in this very frame when played again.
            char at[32];
            std::snprintf(at, sizeof at, "%.3f", std::floor(e.time().time * 1000) / 1000);
            script += std::string(at) + " click " + path + "\n";
            b->press();
        }
        pending.clear();
    }
    std::vector<std::string> pending;
    std::string script = "# The stage walk as the test played it (see docs/stage-walk.txt).\n";
};

// The game as `blast-batter --headless --autoplay --scene StageSelectScene` starts it.
struct Walker {
    Walker(const fs::path& dataDir, std::optional<platform::Script> script) {
        platform::StaticFields::resetAll();
        platform::EngineSetup setup = platform::EngineSetup::headless();
        setup.seed(1).dataDir(dataDir).ads(scenes::houseAdsConfig());
        if (script) {
            setup.script(std::move(*script));
        } else {
            auto source = std::make_unique<WalkInput>();
            hand = source.get();
            setup.inputSource(std::move(source));
        }
        owned = setup.build();
        scenes::registerAll(*owned);
        game::Boot::Run(*owned);
        owned->loadScene("StageSelectScene");
        game::AutoPlayer::attach(*owned, {.window = "sweet", .power = 1.0f});
    }
    ~Walker() { platform::StaticFields::resetAll(); }
    platform::Engine& engine() { return *owned; }

    bool shown(const char* path) const {
        platform::SceneObject* o = owned->find(path);
        return o && o->activeInHierarchy();
    }
    int stored(const StoredSettings::IntKey& key) const { return StoredSettings(*owned).get(key); }

    std::unique_ptr<platform::Engine> owned;
    WalkInput* hand = nullptr;  // the walk's own input, when no script plays
};

// The stages of the walk: stage 1 and every next one the build has.
int stagesInTheBuild(platform::Engine& e) {
    int n = 0;
    while (n < 6 && e.hasScene(game::StageTable::row(n + 1).scene)) ++n;
    return n;
}

// What one result showed when it had revealed everything.
struct Result {
    int stage = 0;
    int point = 0;
    bool newItem = false;    // "NewImage", the new-item badge
    bool nextStage = false;  // "StageButton", NEXT STAGE
    bool homeOnly = false;   // only "TitleButton2", the first result of the game
};

// Waits for `scene`, at most `seconds` of game time.
bool reach(Walker& run, const std::string& scene, double seconds) {
    platform::Engine& e = run.engine();
    const double until = e.time().time + seconds;
    while (e.activeSceneName() != scene && e.time().time < until) e.frame();
    return e.activeSceneName() == scene;
}

// The walk itself: plays each stage, notes its result, clicks on; returns the clicks as a
// script.
std::string walk(Walker& run, int stages, std::vector<Result>& results) {
    platform::Engine& e = run.engine();
    auto click = [&](const char* path) {
        run.hand->pending.push_back(path);
        e.frame();
    };
    EXPECT_TRUE(reach(run, "StageSelectScene", 1));
    e.runFrames(30);
    click("Canvas/StartButton");
    for (int k = 1; k <= stages; ++k) {
        const std::string scene(game::StageTable::row(k).scene);
        SCOPED_TRACE(scene);
        EXPECT_TRUE(reach(run, scene, 2)) << "START leads to stage " << k;
        EXPECT_TRUE(reach(run, "ResultScene", 190)) << "the bot plays stage " << k << " to its end";
        if (e.activeSceneName() != "ResultScene") return run.hand->script;
        e.runSeconds(4.5);  // the result has revealed everything
        Result r{k, game::GameManager::point, run.shown("Canvas/NewImage"), run.shown("Canvas/StageButton"),
                 run.shown("Canvas/TitleButton2") && !run.shown("Canvas/StartButton")};
        results.push_back(r);
        if (k == stages) break;
        if (r.homeOnly) {
            // The first result of the game: home, the stage select, stage 2, START.
            click("Canvas/TitleButton2");
            EXPECT_TRUE(reach(run, "StartingScene", 2));
            e.runSeconds(1);
            click("Canvas/StageButton");
            EXPECT_TRUE(reach(run, "StageSelectScene", 2));
            e.runFrames(30);
            click("Canvas/Button (1)");
        } else {
            click("Canvas/StageButton");
            EXPECT_TRUE(reach(run, "StageSelectScene", 2));
            e.runFrames(30);
        }
        EXPECT_EQ(game::StageSelectManager::stageNum.get(), k + 1);
        click("Canvas/StartButton");
    }
    return run.hand->script;
}

// Where a walk through `stages` stages ends.
void expectTheWalksEnd(Walker& run, int stages, const std::vector<Result>& results) {
    EXPECT_EQ(run.engine().activeSceneName(), "ResultScene");
    EXPECT_EQ(game::StageSelectManager::stageNum.get(), stages);
    ASSERT_EQ(static_cast<int>(results.size()), stages);
    EXPECT_EQ(run.stored(StoredSettings::firstplay), 0);
    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(run.stored(game::StageTable::row(k).playsKey()), k <= stages ? 1 : 0) << "each stage played once";
        if (k > stages) continue;
        EXPECT_GT(results[k - 1].point, 0);
        EXPECT_EQ(run.stored(game::StageTable::row(k).bestKey()), results[k - 1].point) << "its best stored";
    }
}

}  // namespace

TEST(StageWalk, FromTheStageSelectThroughEveryStageOfTheBuildToTheLastResult) {
    int stages = 0;
    std::string script;
    std::vector<Result> results;
    {
        FreshDataDir dir;
        Walker run(dir.path, std::nullopt);
        stages = stagesInTheBuild(run.engine());
        ASSERT_GE(stages, 3) << "stages 1 to 3 at least";
        script = walk(run, stages, results);
        expectTheWalksEnd(run, stages, results);

        ASSERT_EQ(static_cast<int>(results.size()), stages);
        EXPECT_TRUE(results[0].homeOnly) << "the first result of the game offers only the way home";
        for (const Result& r : results) {
            SCOPED_TRACE(r.stage);
            if (r.stage > 1) {
                EXPECT_TRUE(r.nextStage) << "NEXT STAGE";
            }
            // The new-item badge: the first result of stages 3 to 6, whose first plays open costumes.
            EXPECT_EQ(r.newItem, r.stage >= 3) << "new-item badge";
        }
        EXPECT_EQ(run.stored(game::StageTable::row(3).uniformNoticeKey()), 1);
        EXPECT_EQ(run.stored(game::StageTable::row(stages).uniformNoticeKey()), stages >= 3 ? 1 : 0);
    }
    // A developer may keep the walk of the current build: BB_STAGE_WALK_OUT=path.
    if (const char* out = std::getenv("BB_STAGE_WALK_OUT"); out && *out) std::ofstream(out) << script;
    const platform::Script parsed = platform::Script::parse(script);
    ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front();

    // docs/stage-walk.txt is the start of this walk, stages 1 to 3: step for step the same
    // clicks at the same times (later stages do not move the earlier ones). When a change to
    // those stages moves them, BB_STAGE_WALK_OUT=file writes the walk to take them from.
    const platform::Script docs = platform::Script::load(std::string(BB_SOURCE_DIR) + "/docs/stage-walk.txt");
    ASSERT_TRUE(docs.errors.empty()) << docs.errors.front();
    ASSERT_LE(docs.steps.size(), parsed.steps.size());
    for (std::size_t i = 0; i < docs.steps.size(); ++i) {
        EXPECT_EQ(docs.steps[i].target, parsed.steps[i].target) << "docs/stage-walk.txt step " << i + 1;
        EXPECT_NEAR(docs.steps[i].seconds, parsed.steps[i].seconds, 1e-6) << "docs/stage-walk.txt step " << i + 1;
    }

    // The same walk from its script, as `--autoplay --script` plays it.
    FreshDataDir dir;
    Walker replay(dir.path, parsed);
    const double last = parsed.steps.back().seconds;
    while (replay.engine().time().time < last + 200 &&
           !(replay.engine().time().time > last && replay.engine().activeSceneName() == "ResultScene"))
        replay.engine().frame();
    replay.engine().runSeconds(4.5);
    EXPECT_TRUE(replay.engine().system<platform::InputSystem>()->errors().empty());
    expectTheWalksEnd(replay, stages, results);
}
