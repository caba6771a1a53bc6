// A whole play of "MainScene", headless, as fast as it runs: game seconds per wall second,
// the worst frame, and the object count around a crush that places the whole debris pool.
//
//   bench_stage [seconds=180] [seed=1]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/stage/Ball.h"
#include "game/stage/GameManager.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"
#include "scenes/SceneRegistry.h"

#if __has_include("game/stage/AutoPlayer.h")
#include "game/stage/AutoPlayer.h"
#define BB_HAVE_AUTOPLAYER 1
#endif

namespace {

using Clock = std::chrono::steady_clock;

// Presses Go whenever it is offered, sets the slider to a step and swings at a time that
// varies from pitch to pitch, reading the ball's time since the release.
class BenchBot : public platform::Behaviour {
public:
    void update() override {
        platform::Engine& e = engine();
        auto* ballObj = e.find("Humanoid2/Sphere");
        auto* ball = ballObj ? ballObj->getComponent<game::Ball>() : nullptr;
        if (!ball) return;
        auto click = [&](const char* path) {
            if (auto* o = e.find(path))
                if (auto* b = o->getComponent<platform::Button>()) b->onClick.invoke([&](const char* why) { e.log().error("bench", why); });
        };
        switch (state_) {
        case State::Idle:
            // Go is offered (found only while active): choose the power and ask for a pitch.
            if (e.find("Canvas/GoButton")) {
                if (auto* slider = e.find("Canvas/Slider"))
                    if (auto* s = slider->getComponent<platform::Slider>()) s->setValue(kSteps[pitches_ % 4]);
                swingAt_ = 2.3f + 0.07f * static_cast<float>(pitches_ % 6);
                click("Canvas/GoButton");
                ++pitches_;
                state_ = State::Thrown;
            }
            break;
        case State::Thrown:
            // The release sets the ball's clock back to 0.
            if (ball->time < last_) state_ = State::Flying;
            break;
        case State::Flying:
            if (ball->time >= swingAt_) {
                click("Canvas/SwingButton");
                state_ = State::Swung;
            }
            break;
        case State::Swung:
            if (!ball->hitFlag && !e.find("Canvas/GoButton")) break;
            if (e.find("Canvas/GoButton")) state_ = State::Idle;
            break;
        }
        last_ = ball->time;
    }
    int pitches_ = 0;

private:
    enum class State { Idle, Thrown, Flying, Swung };
    static constexpr float kSteps[4] = {1.0f, 0.666f, 0.333f, 1.0f};
    State state_ = State::Idle;
    float swingAt_ = 2.5f;
    float last_ = 0;
};

void addSystems(platform::Engine& engine) {
    engine.addSystem<platform::InputSystem>();
    engine.addSystem<platform::UiSystem>();
    engine.addSystem<platform::SettingsStore>(platform::SettingsStore::InMemory{});
    engine.addSystem<platform::PhysicsWorld>();
    engine.addSystem<platform::AnimationSystem>();
    engine.addSystem<platform::AudioSystem>();
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 180.0;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1u;

    // --- A whole play ------------------------------------------------------------------------
    platform::Engine::Config config;
    config.seed = seed;
    platform::Engine engine(config);
    addSystems(engine);
    scenes::registerAll(engine);
    if (!engine.hasScene("MainScene")) {
        std::fprintf(stderr, "bench_stage: no scene \"MainScene\" in this build\n");
        return 1;
    }
    engine.loadScene("MainScene");
    engine.frame();
#ifdef BB_HAVE_AUTOPLAYER
    const char* bot = "game::AutoPlayer";
    engine.createObject("AutoPlayer")->addComponent<game::AutoPlayer>();
    BenchBot* counter = nullptr;
#else
    const char* bot = "scripted presses";
    BenchBot* counter = engine.createObject("BenchBot")->addComponent<BenchBot>();
#endif

    const auto frames = static_cast<std::int64_t>(seconds / engine.time().deltaTime + 0.5);
    double worst = 0;
    std::int64_t worstFrame = 0;
    const auto t0 = Clock::now();
    for (std::int64_t i = 0; i < frames && engine.activeSceneName() == "MainScene"; ++i) {
        const auto f0 = Clock::now();
        engine.frame();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - f0).count();
        if (ms > worst) {
            worst = ms;
            worstFrame = engine.time().frameCount;
        }
    }
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const double game = static_cast<double>(engine.time().frameCount - 1) * engine.time().deltaTime;
    std::printf("play: %s, %.1f game s in %.3f wall s: %.0fx real time\n", bot, game, wall, game / wall);
    std::printf("worst frame: %.3f ms (frame %lld); mean %.4f ms\n", worst, static_cast<long long>(worstFrame),
                1000.0 * wall / static_cast<double>(engine.time().frameCount - 1));
    std::printf("record: crushes %d, best distance %d, home runs %d, objects %zu%s\n",
                game::GameManager::crushNum.get(), game::GameManager::highDistance.get(),
                game::GameManager::homerunNum.get(), engine.objectCount(),
                counter ? (", pitches " + std::to_string(counter->pitches_)).c_str() : "");

    // --- A crush that places the whole pool --------------------------------------------------
    platform::Engine crushEngine(config);
    addSystems(crushEngine);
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
