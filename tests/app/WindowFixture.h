#pragma once
// What the tests of the game's window share: the engine as the executable sets it up with a
// hand on the devices, the stage's pieces they look at, canvas points as window pixels, and
// the check that a play recorded in the window replays headless, through the real executable,
// to the same report and the same printed lines.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "game/stage/AutoPlayer.h"
#include "game/stage/Ball.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/setup/EngineSetup.h"
#include "scenes/kit/SceneRegistry.h"

namespace windowtest {

namespace fs = std::filesystem;

// Runs before the input system in every frame, so what it pushes into SDL's queue is read in
// that same frame, as if a hand had done it just before.
class Hand : public platform::System {
public:
    Hand() : System(platform::SystemSlot::Driver) {}
    std::function<void(platform::Engine&)> act;
    void sampleInput(platform::Engine& e) override {
        if (act) act(e);
    }
};

// The game's engine as the executable sets it up (headless or windowed), on a fresh data
// directory, with a hand on the devices.
struct Game {
    Game(const fs::path& dataDir, platform::EngineSetup setup)
        : owned((platform::StaticFields::resetAll(),  // as in a fresh process
                 setup.dataDir(dataDir).add<Hand>().build())),
          engine(*owned),
          hand(engine.system<Hand>()) {
        scenes::registerAll(engine);
    }
    std::unique_ptr<platform::Engine> owned;
    platform::Engine& engine;
    Hand* hand = nullptr;
};

// The object at `path` when it is active in the hierarchy.
inline platform::SceneObject* live(platform::Engine& e, const char* path) {
    platform::SceneObject* o = e.find(path);
    return o && o->activeInHierarchy() ? o : nullptr;
}

inline game::Ball* stageBall(platform::Engine& e) {
    platform::SceneObject* o = e.find("Humanoid2/Sphere");
    return o ? o->getComponent<game::Ball>() : nullptr;
}

// Window pixel of a canvas point, for the mouse.
inline std::array<int, 2> windowPixel(platform::RenderSystem& render, platform::Vec2 canvas) {
    const platform::Rect v = render.canvasRect();
    return {static_cast<int>(v.x + canvas.x / 1080.0f * v.width),
            static_cast<int>(static_cast<float>(platform::Screen::height()) - (v.y + canvas.y / 1920.0f * v.height))};
}

// A fresh directory of this test process.
inline fs::path tempDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("bb_window_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

inline std::string readAll(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// When the bot swings at the first pitch of stage 1 (ball time), in a headless probe on
// `dir`/probe: a hand that swings then meets the ball.
inline void firstSwingTime(const fs::path& dir, float& swingAt) {
    Game probe(dir / "probe", platform::EngineSetup::headless());
    probe.engine.loadScene("MainScene");
    game::AutoPlayer* bot = game::AutoPlayer::attach(probe.engine, {});
    for (int i = 0; i < 60 * 60 && bot->swings == 0; ++i) probe.engine.frame();
    ASSERT_EQ(bot->swings, 1);
    swingAt = stageBall(probe.engine)->time;
}

// The recording `dir`/play.txt of a live play of stage 1 of `frames` frames, played again by
// the executable headless: the same report as the live run's, no script errors, and the same
// lines printed with --print-play as the live run's `printed`.
inline void expectReplayAlike(const fs::path& dir, std::int64_t frames, const nlohmann::json& liveReport,
                              const std::vector<std::string>& printed) {
    const fs::path report = dir / "replay.json";
    const std::string cmd = std::string(BB_GAME_EXE) + " --headless --scene MainScene --frames " +
                            std::to_string(frames) + " --script " + (dir / "play.txt").string() + " --data-dir " +
                            (dir / "replay").string() + " --report " + report.string() + " --print-play >" +
                            (dir / "printed.txt").string() + " 2>/dev/null";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    const nlohmann::json replay = nlohmann::json::parse(readAll(report), nullptr, false);
    ASSERT_TRUE(replay.is_object());
    EXPECT_TRUE(replay["scriptErrors"].empty()) << replay["scriptErrors"];
    for (const char* key : {"scene", "frames", "statics", "settings", "labels", "controls"})
        EXPECT_EQ(replay[key], liveReport[key]) << key;
    std::string livePrinted;
    for (const std::string& line : printed) livePrinted += line + "\n";
    EXPECT_EQ(readAll(dir / "printed.txt"), livePrinted);
}

}  // namespace windowtest
