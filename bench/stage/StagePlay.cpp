// A whole autoplayed play of every stage in the build (the stage table's rows whose scene is
// registered), headless, as fast as it runs: game seconds per wall second and the worst
// frame, each as the median of a few plays and as a ratio to stage 1 in the same run; then,
// in stage 1, the idle play to its time-out and the object count around a crush that places
// the whole debris pool.
//
//   bench_stage [seconds=180] [seed=1] [plays per stage=3]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/special/StageExtraGameManager.h"
#include "game/stage/AutoPlayer.h"
#include "game/stage/Ball.h"
#include "game/stage/GameManager.h"
#include "game/state/StageTable.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/setup/EngineSetup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "scenes/kit/SceneRegistry.h"

namespace {

using Clock = std::chrono::steady_clock;

// Aims the bot at a different row of the timing table and a different power for each pitch,
// so the play sends balls down the avenue and into the side streets alike.
class Director : public platform::Behaviour {
public:
    game::AutoPlayer* bot = nullptr;
    void start() override {
        if (auto* gm = engine().find("GameManager")) manager_ = gm->getComponent<game::GameManager>();
    }
    void update() override {
        static constexpr const char* kAims[] = {"sweet", "early1", "late1", "early", "late2"};
        static constexpr float kPowers[] = {1.0f, 0.666f, 0.333f};
        // A new aim for each ball, once the previous one is used up.
        if (!bot || !manager_ || manager_->ballNum == seen_) return;
        seen_ = manager_->ballNum;
        bot->window = kAims[aims_ % 5];
        bot->power = kPowers[aims_ % 3];
        ++aims_;
    }

private:
    platform::Handle<game::GameManager> manager_;
    int seen_ = -1, aims_ = 0;
};

// The game's headless systems but the backend and the render model, settings in memory.
std::unique_ptr<platform::Engine> stageEngine(unsigned seed) {
    return platform::EngineSetup::headless()
        .with(~(platform::Systems::Backend | platform::Systems::Render))
        .seed(seed)
        .build();
}

// One autoplayed play of a stage, as fast as it runs.
struct Play {
    double game = 0, wall = 0;  // seconds
    std::int64_t frames = 0;
    double worstMs = 0, worstAt = 0, changeMs = 0;
    std::string after;  // the scene the play led to
    int crushes = 0, distance = 0, homeRuns = 0, targets = 0, pitches = 0, swings = 0;
    double realTime() const { return wall > 0 ? game / wall : 0; }
};

Play play(std::string_view scene, unsigned seed, double seconds) {
    auto owned = stageEngine(seed);
    platform::Engine& engine = *owned;
    scenes::registerAll(engine);
    engine.loadScene(scene);
    engine.frame();
    game::AutoPlayer* bot = game::AutoPlayer::attach(engine, {});
    engine.createObject("Director")->addComponent<Director>()->bot = bot;

    Play p;
    const auto frames = static_cast<std::int64_t>(std::llround(seconds / engine.time().deltaTime));
    // The play lasts until its time or its balls run out; the frame that loads the next
    // scene is timed apart, it is a scene change and not a play frame.
    const auto t0 = Clock::now();
    for (std::int64_t i = 0; i < frames && engine.activeSceneName() == scene; ++i) {
        const auto f0 = Clock::now();
        engine.frame();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - f0).count();
        if (engine.activeSceneName() != scene) {
            p.changeMs = ms;
            break;
        }
        ++p.frames;
        if (ms > p.worstMs) {
            p.worstMs = ms;
            p.worstAt = engine.time().time;
        }
    }
    p.wall = std::chrono::duration<double>(Clock::now() - t0).count() - p.changeMs / 1000.0;
    p.game = static_cast<double>(p.frames) * engine.time().deltaTime;
    p.after = engine.activeSceneName();
    if (game::StageTable::forScene(scene).extraDriver) {
        // The extra stage keeps its own record: crushes, and the sum of its landings' distances.
        p.crushes = game::StageExtraGameManager::crushNum;
        p.distance = game::StageExtraGameManager::totalDistance;
        p.homeRuns = game::StageExtraGameManager::homerunNum;
    } else {
        p.crushes = game::GameManager::crushNum;
        p.distance = game::GameManager::highDistance;
        p.homeRuns = game::GameManager::homerunNum;
        p.targets = game::GameManager::targetNum;
    }
    p.pitches = bot ? bot->pitchesRequested : 0;
    p.swings = bot ? bot->swings : 0;
    return p;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 180.0;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1u;
    const int repeats = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;

    // --- A whole play of every stage in the build ----------------------------------------------
    struct Figures {
        const game::StageTable::Row* stage;
        double realTime, worstMs;
    };
    std::vector<Figures> figures;
    {
        auto probe = stageEngine(seed);
        scenes::registerAll(*probe);
        for (const game::StageTable::Row& stage : game::StageTable::rows()) {
            if (!probe->hasScene(stage.scene)) continue;
            std::vector<double> rates, worst;
            Play last;
            for (int r = 0; r < repeats; ++r) {
                last = play(stage.scene, seed, seconds);
                rates.push_back(last.realTime());
                worst.push_back(last.worstMs);
            }
            const Figures f{&stage, median(rates), median(worst)};
            figures.push_back(f);
            std::printf(
                "stage %d \"%.*s\" %.*s: %.1f game s (%lld frames) to \"%s\": %.0fx real time, worst frame "
                "%.3f ms (medians of %d plays; last play's worst at %.2f s, scene change %.3f ms)\n",
                stage.number, static_cast<int>(stage.scene.size()), stage.scene.data(),
                static_cast<int>(stage.nameText.size()), stage.nameText.data(), last.game,
                static_cast<long long>(last.frames), last.after.c_str(), f.realTime, f.worstMs, repeats, last.worstAt,
                last.changeMs);
            std::printf("  record: crushes %d of %d targets, best distance %d, home runs %d, pitches %d, swings %d\n",
                        last.crushes, last.targets, last.distance, last.homeRuns, last.pitches, last.swings);
        }
    }
    if (figures.empty() || figures.front().stage->number != 1) {
        std::fprintf(stderr, "bench_stage: no scene \"MainScene\" in this build\n");
        return 1;
    }
    std::printf("against stage 1 in this run (times real time; worst frame):\n");
    for (const Figures& f : figures)
        std::printf("  stage %d %-12.*s %6.0fx  %.2f   worst %.3f ms  %.2f\n", f.stage->number,
                    static_cast<int>(f.stage->nameText.size()), f.stage->nameText.data(), f.realTime,
                    f.realTime / figures.front().realTime, f.worstMs, f.worstMs / figures.front().worstMs);

    // --- The full 180 s of a play nobody pitches in: it ends by its time limit -------------------
    {
        auto ownedIdle = stageEngine(seed);
        platform::Engine& idle = *ownedIdle;
        scenes::registerAll(idle);
        idle.loadScene("MainScene");
        std::int64_t n = 0;
        const auto i0 = Clock::now();
        while (idle.activeSceneName() != "ResultScene" && n < 200 * 60) {
            idle.frame();
            ++n;
        }
        const double w = std::chrono::duration<double>(Clock::now() - i0).count();
        std::printf("idle play to its time-out: %.1f game s (until \"%s\") in %.3f wall s: %.0fx real time\n",
                    static_cast<double>(n) / 60.0, idle.activeSceneName().c_str(), w,
                    static_cast<double>(n) / 60.0 / w);
    }

    // --- A crush that places the whole pool --------------------------------------------------
    auto ownedCrush = stageEngine(seed);
    platform::Engine& crushEngine = *ownedCrush;
    scenes::registerAll(crushEngine);
    crushEngine.loadScene("MainScene");
    crushEngine.runFrames(2);
    auto* ball = crushEngine.find("Humanoid2/Sphere")->getComponent<game::Ball>();
    auto* block = crushEngine.createObject("CityBlock_bench");
    auto* tower = crushEngine.createObject("building_bench", block);
    tower->transform().setPosition({0, 60, 120});
    auto* box = tower->addComponent<platform::BoxCollider>(platform::Vec3{80, 120, 80});
    crushEngine.frame();
    const std::size_t before = crushEngine.objectCount();
    const auto c0 = Clock::now();
    ball->onTriggerEnter(*box);
    const double crushMs = std::chrono::duration<double, std::milli>(Clock::now() - c0).count();
    const std::size_t after = crushEngine.objectCount();
    int placed = 0;
    for (auto& b : ball->poolObjList)
        if (b && b->activeSelf()) ++placed;
    std::printf("crush placing %d debris blocks: objects %zu -> %zu (%+lld: the explosion effect only), %.3f ms\n",
                placed, before, after, static_cast<long long>(after) - static_cast<long long>(before), crushMs);
    const auto f0 = Clock::now();
    crushEngine.runFrames(60);
    std::printf("next second with %d falling blocks: %.3f ms per frame\n", placed,
                std::chrono::duration<double, std::milli>(Clock::now() - f0).count() / 60);
    return 0;
}
