// The windowed loop as the game runs it: ticks counted exactly, the screenshot at exit, live
// input unless a script drives the play, and a quit from the game ending the loop.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/Windowed.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SdlAudioOutput.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/LiveInput.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Screenshot.h"
#include "platform/setup/EngineSetup.h"
#include "tests/support/XvfbServer.h"

namespace {

class QuitAtFrame : public platform::Behaviour {
public:
    std::int64_t at = 0;
    void update() override {
        if (engine().time().frameCount >= at) engine().app().quit();
    }
};

// Notes, in each frame, whether the audio system's mix goes to a sound device.
class AudioProbe : public platform::Behaviour {
public:
    int framesWithDevice = 0, framesWithSdlOutput = 0;
    void update() override {
        auto* out = dynamic_cast<platform::SdlAudioOutput*>(&engine().system<platform::AudioSystem>()->output());
        if (out) ++framesWithSdlOutput;
        if (out && out->ok()) ++framesWithDevice;
    }
};

void buildScene(platform::Engine& e) {
    platform::SceneObject* cam = e.createObject("Main Camera");
    cam->transform().setPosition({0, 0, -5});
    cam->addComponent<platform::Camera>()->clearColor = {0.2f, 0.4f, 0.8f, 1};
    platform::SceneObject* box = e.createObject("Box");
    box->transform().setLocalScale({2, 2, 2});
    box->addComponent<platform::MeshRenderer>(platform::Primitive::Box, platform::Color{1, 0, 0, 1});
}

// A windowed engine with the input and the renderer, and the tiny scene loading.
std::unique_ptr<platform::Engine> tinyGame(platform::EngineSetup setup) {
    auto engine = setup.with(platform::Systems::Input | platform::Systems::Render).build();
    engine->registerScene("Tiny", buildScene);
    engine->loadScene("Tiny");
    return engine;
}

class WindowedRunTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(xvfb_->ok()) << "no X server for the window tests: " << xvfb_->error(); }
    void TearDown() override { platform::Screen::setSize(1080, 1920); }

    // The display first: the engine's window back ends start on it.
    std::unique_ptr<bbtest::XvfbServer> xvfb_ = std::make_unique<bbtest::XvfbServer>(1280, 1280);
    std::unique_ptr<platform::Engine> owned_ = tinyGame(platform::EngineSetup::windowed());
    platform::Engine& engine_ = *owned_;
};

TEST_F(WindowedRunTest, RunsTheTicksAskedAndWritesTheLastFrame) {
    app::Options options;
    options.screenshot =
        (std::filesystem::temp_directory_path() / ("bb_run_" + std::to_string(getpid()) + ".png")).string();
    ASSERT_EQ(app::runWindowed(engine_, options, 5), 0);
    EXPECT_EQ(engine_.time().frameCount, 5);
    EXPECT_NE(dynamic_cast<platform::LiveInput*>(engine_.system<platform::InputSystem>()->source()), nullptr)
        << "the devices drive a play without a script";

    platform::Image8 img;
    std::string error;
    ASSERT_TRUE(platform::Screenshot::readPng(options.screenshot, img, error)) << error;
    std::filesystem::remove(options.screenshot);
    EXPECT_EQ(img.width, 540);
    EXPECT_EQ(img.height, 960);
    const std::uint8_t* mid = img.at(270, 480);
    EXPECT_GT(mid[0], 100);
    EXPECT_LT(mid[1], 40);
    const std::uint8_t* sky = img.at(20, 20);
    EXPECT_GT(sky[2], sky[0]);
}

TEST_F(WindowedRunTest, AQuitEndsTheLoopAndAScriptKeepsItsInput) {
    // The runner hands the input system its script when it sets the engine up: a window then
    // adds no live devices.
    auto engine = tinyGame(platform::EngineSetup::windowed().inputSource(nullptr));
    platform::SceneObject* o = engine->createObject("Quitter");
    o->addComponent<QuitAtFrame>()->at = 3;
    engine->dontDestroyOnLoad(o);
    app::Options options;
    options.script = "play.txt";
    ASSERT_EQ(app::runWindowed(*engine, options, -1), 0);
    EXPECT_EQ(engine->time().frameCount, 3);
    EXPECT_EQ(engine->system<platform::InputSystem>()->source(), nullptr);
}

TEST_F(WindowedRunTest, AnUnwritableScreenshotIsAnErrorCode) {
    app::Options options;
    options.screenshot = "/nonexistent-dir/shot.png";
    EXPECT_EQ(app::runWindowed(engine_, options, 1), 1);
}

TEST_F(WindowedRunTest, AnUnwritableRecordingStopsBeforeThePlay) {
    app::Options options;
    options.record = "/nonexistent-dir/play.txt";
    auto engine = tinyGame(platform::EngineSetup::windowed().recordTo(options.record));
    EXPECT_EQ(app::runWindowed(*engine, options, 5), 2);
    EXPECT_EQ(engine->time().frameCount, 0);
}

// The window's sound: the mix goes to SDL while the window is open, whether or not a device
// opens (a driver that does not exist stands for a machine without sound), and back to the
// silent output after.
TEST_F(WindowedRunTest, SoundGoesToTheDeviceOrTheGamePlaysOnSilent) {
    struct Case {
        const char* driver;
        bool device;
    };
    for (const Case c : {Case{"dummy", true}, Case{"no-such-driver", false}}) {
        SCOPED_TRACE(c.driver);
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        auto owned =
            platform::EngineSetup::windowed().with(platform::Systems::Audio | platform::Systems::Render).build();
        platform::Engine& engine = *owned;
        auto& audio = *engine.system<platform::AudioSystem>();
        engine.registerScene("Tiny", buildScene);
        engine.loadScene("Tiny");
        engine.runFrames(1);
        auto* probe = engine.createObject("Probe")->addComponent<AudioProbe>();
        EXPECT_EQ(app::runWindowed(engine, app::Options{}, 4), 0);
        EXPECT_EQ(probe->framesWithSdlOutput, 4);
        EXPECT_EQ(probe->framesWithDevice, c.device ? 4 : 0);
        EXPECT_NE(audio.silentOutput(), nullptr);
        unsetenv("SDL_AUDIODRIVER");
    }
}

}  // namespace
