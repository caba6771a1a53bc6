// What an idle frame and a lookup by path cost as the scene grows, headless.
//  - The idle frame: "MainScene" as the scenes build it (one city), and the same scene with
//    seven more copies of the city set out beside it (eight cities), both left alone long
//    enough for the old towers' collapse to settle, then timed frame by frame with no input
//    and nothing moving but the characters' idle animations. Rounds of the two alternate so
//    that both see the same machine; the medians of the rounds are compared. The target is
//    eight cities within 1.5 times one city.
//  - A frame that toggles one object: the same worlds, with one object of their own (a
//    behaviour on it) made inactive and active again in turn, one change a frame; what such a
//    frame costs over an idle one, for one city and for eight (the target: the same for both,
//    the cost of the change and not of the scene).
//  - Lookups on the eight-city scene: a path that names nothing and one the autoplay bot
//    misses every frame ("Robot/Sphere" in a stage without the robot), and paths that are
//    found (a root, a root's child, a child found below a root that is not its parent).
//
//   bench_engine [--frames N] [--rounds N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Engine.h"
#include "platform/setup/EngineSetup.h"
#include "scenes/kit/SceneRegistry.h"
#include "scenes/stages/city/City.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::Engine;

// The frame the world is timed from: past the intro and the old towers' collapse (their
// debris hides itself after 3 to 5 s), well before the play's 180 s run out.
constexpr double kSettleSeconds = 20.0;
// Copies of the city stand side by side, this far apart, so no two overlap.
constexpr float kCitySpacing = 420.0f;

std::unique_ptr<Engine> makeWorld(int cities) {
    using platform::Systems;
    auto e = platform::EngineSetup::headless().with(~(Systems::Backend | Systems::Render)).build();
    scenes::registerAll(*e);
    if (!e->hasScene("MainScene")) {
        std::fprintf(stderr, "bench_engine: no scene \"MainScene\" in this build\n");
        std::exit(1);
    }
    e->loadScene("MainScene");
    e->frame();
    for (int i = 1; i < cities; ++i) {
        scenes::buildCity(*e);
        // The new city is the last root; it is moved whole, its blocks with it.
        e->roots().back()->transform().setPosition({kCitySpacing * static_cast<float>(i), 0, 0});
    }
    e->runSeconds(kSettleSeconds);
    return e;
}

double msPerFrame(Engine& e, int frames) {
    const auto t0 = Clock::now();
    for (int i = 0; i < frames; ++i) e.frame();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / frames;
}

// A behaviour that does nothing: what the toggled object carries.
struct Idle : platform::Behaviour {};

// Milliseconds per frame while one object goes inactive and active again in turn.
double msPerToggledFrame(Engine& e, platform::SceneObject* toggled, int frames) {
    const auto t0 = Clock::now();
    for (int i = 0; i < frames; ++i) {
        toggled->setActive(!toggled->activeSelf());
        e.frame();
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / frames;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Microseconds per call of find(path), and whether it found something.
double findMicros(const Engine& e, const char* path, bool& found) {
    const int calls = 20000;
    int hits = 0;
    const auto t0 = Clock::now();
    for (int i = 0; i < calls; ++i) hits += e.find(path) != nullptr;
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / calls;
    found = hits == calls;
    return us;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 300, rounds = 9;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--frames"))
            frames = std::max(1, std::atoi(argv[i + 1]));
        else if (!std::strcmp(argv[i], "--rounds"))
            rounds = std::max(1, std::atoi(argv[i + 1]));
    }

    auto one = makeWorld(1);
    auto eight = makeWorld(8);
    std::printf("one city: %zu objects, %zu roots; eight cities: %zu objects, %zu roots\n", one->objectCount(),
                one->roots().size(), eight->objectCount(), eight->roots().size());

    // Warm both, then alternate.
    msPerFrame(*one, frames);
    msPerFrame(*eight, frames);
    std::vector<double> a, b;
    for (int r = 0; r < rounds; ++r) {
        a.push_back(msPerFrame(*one, frames));
        b.push_back(msPerFrame(*eight, frames));
    }
    const double ma = median(a), mb = median(b);
    std::printf("idle frame, one city:     %.4f ms (median of %d rounds of %d frames)\n", ma, rounds, frames);
    std::printf("idle frame, eight cities: %.4f ms\n", mb);
    std::printf("ratio eight / one: %.2f (target <= 1.5)\n", mb / ma);
    if (one->activeSceneName() != "MainScene" || eight->activeSceneName() != "MainScene")
        std::printf("warning: a world left \"MainScene\" while it was timed\n");

    // One object toggled per frame, against the idle frame, in alternating rounds.
    auto withToggle = [](Engine& e) {
        platform::SceneObject* o = e.createObject("Toggled");
        o->addComponent<Idle>();
        e.frame();
        return o;
    };
    platform::SceneObject* t1 = withToggle(*one);
    platform::SceneObject* t8 = withToggle(*eight);
    std::vector<double> idle1, idle8, tog1, tog8;
    for (int r = 0; r < rounds; ++r) {
        idle1.push_back(msPerFrame(*one, frames));
        tog1.push_back(msPerToggledFrame(*one, t1, frames));
        idle8.push_back(msPerFrame(*eight, frames));
        tog8.push_back(msPerToggledFrame(*eight, t8, frames));
    }
    const double extra1 = (median(tog1) - median(idle1)) * 1000, extra8 = (median(tog8) - median(idle8)) * 1000;
    std::printf("a frame that toggles one object, over an idle one: one city %.2f us, eight cities %.2f us\n", extra1,
                extra8);

    std::printf("find on the eight-city scene (%zu objects):\n", eight->objectCount());
    for (const char* path : {"NoSuchObject", "Robot/Sphere", "Canvas/NoSuchControl", "GameManager", "Canvas/Slider",
                             "Humanoid2/Sphere", "Sphere"}) {
        bool found = false;
        const double us = findMicros(*eight, path, found);
        std::printf("  %-22s %-9s %8.3f us\n", path, found ? "found" : "not found", us);
    }
    return 0;
}
