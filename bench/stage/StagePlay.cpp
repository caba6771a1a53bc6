// A whole play of "MainScene", headless, as fast as it runs: game seconds per wall second,
// the worst frame, and the object count around a crush that places the whole debris pool.
//
//   bench_stage [seconds=180] [seed=1]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "game/stage/AutoPlayer.h"
#include "game/stage/Ball.h"
#include "game/stage/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/setup/EngineSetup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "scenes/SceneRegistry.h"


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

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 180.0;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1u;

    // --- A whole play ------------------------------------------------------------------------
    auto owned = stageEngine(seed);
    platform::Engine& engine = *owned;
    scenes::registerAll(engine);
    if (!engine.hasScene("MainScene")) {
        std::fprintf(stderr, "bench_stage: no scene \"MainScene\" in this build\n");
        return 1;
    }
    engine.loadScene("MainScene");
    engine.frame();
    game::AutoPlayer* bot = game::AutoPlayer::attach(engine, {});
    engine.createObject("Director")->addComponent<Director>()->bot = bot;

    const auto frames = static_cast<std::int64_t>(seconds / engine.time().deltaTime + 0.5);
    // The play lasts until its time or its balls run out; the frame that loads the result
    // screen is timed apart, it is a scene change and not a play frame.
    double worst = 0, worstTime = 0, lastMs = 0;
    std::int64_t played = 0;
    const auto t0 = Clock::now();
    for (std::int64_t i = 0; i < frames && engine.activeSceneName() == "MainScene"; ++i) {
        const auto f0 = Clock::now();
        engine.frame();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - f0).count();
        if (engine.activeSceneName() != "MainScene") {
            lastMs = ms;
            break;
        }
        ++played;
        if (ms > worst) {
            worst = ms;
            worstTime = engine.time().time;
        }
    }
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count() - lastMs / 1000.0;
    const double game = static_cast<double>(played) * engine.time().deltaTime;
    std::printf("play: %.1f game s (%lld frames) in %.3f wall s: %.0fx real time\n", game,
                static_cast<long long>(played), wall, game / wall);
    std::printf("worst play frame: %.3f ms (at %.2f s); mean %.4f ms; scene change to \"%s\": %.3f ms\n", worst,
                worstTime, 1000.0 * wall / static_cast<double>(played), engine.activeSceneName().c_str(), lastMs);
    std::printf("record: crushes %d, best distance %d, home runs %d, pitches %d, swings %d\n",
                game::GameManager::crushNum.get(), game::GameManager::highDistance.get(),
                game::GameManager::homerunNum.get(), bot ? bot->pitchesRequested : 0, bot ? bot->swings : 0);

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
                    static_cast<double>(n) / 60.0, idle.activeSceneName().c_str(), w, static_cast<double>(n) / 60.0 / w);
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
