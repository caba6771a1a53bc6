// Stage 1 played in a real window under a private Xvfb, judged by its pictures and by a
// headless replay of what was recorded:
//  - after the intro the batting controls are on screen where the intro showed none;
//  - the ball camera after a hit shows another view than the batter's;
//  - a play made with the mouse (SDL events, through LiveInput) and recorded with --record
//    replays headless, through the real executable, to the same report and prints the same
//    lines with --print-play.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/PlayPrinter.h"
#include "app/Report.h"
#include "app/Windowed.h"
#include "game/stage/AutoPlayer.h"
#include "game/stage/Ball.h"
#include "game/stage/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/setup/EngineSetup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "scenes/kit/SceneRegistry.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/XvfbServer.h"

namespace fs = std::filesystem;

namespace {

using windowtest::expectReplayAlike;
using windowtest::firstSwingTime;
using windowtest::Game;
using windowtest::live;
using windowtest::readAll;
using windowtest::stageBall;
using windowtest::tempDir;
using windowtest::windowPixel;

bool ballCameraOn(platform::Engine& e) {
    platform::SceneObject* o = e.find("Ball Camera");
    auto* cam = o ? o->getComponent<platform::Camera>() : nullptr;
    return cam && cam->enabled();
}

// A control's rectangle in image pixels (top row 0), for a picture of the whole window.
struct PixelBox {
    int x0, y0, x1, y1;
};
PixelBox pixelsOf(platform::RenderSystem& render, platform::Engine& e, const char* path) {
    platform::SceneObject* o = e.find(path);
    auto* rt = o ? o->getComponent<platform::RectTransform>() : nullptr;
    if (!rt) return {0, 0, 0, 0};
    const platform::Rect c = rt->worldRect();
    const platform::Rect v = render.canvasRect();
    const float sx = v.width / 1080.0f, sy = v.height / 1920.0f;
    const float h = static_cast<float>(platform::Screen::height());
    return {static_cast<int>(v.x + c.x * sx), static_cast<int>(h - (v.y + c.yMax() * sy)),
            static_cast<int>(v.x + c.xMax() * sx), static_cast<int>(h - (v.y + c.y * sy))};
}

void pushMouse(Uint32 type, std::array<int, 2> at) {
    SDL_Event ev{};
    ev.type = type;
    if (type == SDL_MOUSEMOTION) {
        ev.motion.x = at[0];
        ev.motion.y = at[1];
    } else {
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.x = at[0];
        ev.button.y = at[1];
    }
    SDL_PushEvent(&ev);
}

// Mean colour and a coarse colour histogram of a box of an image.
struct RegionStats {
    double mean[3] = {0, 0, 0};
    std::array<double, 48> histogram{};  // 16 bins per channel, each channel sums to 1
};
RegionStats statsOf(const platform::Image8& img, PixelBox b) {
    RegionStats s;
    long n = 0;
    for (int y = std::max(b.y0, 0); y < std::min(b.y1, img.height); ++y)
        for (int x = std::max(b.x0, 0); x < std::min(b.x1, img.width); ++x) {
            const std::uint8_t* p = img.at(x, y);
            for (int c = 0; c < 3; ++c) {
                s.mean[c] += p[c];
                s.histogram[static_cast<std::size_t>(c * 16 + p[c] / 16)] += 1;
            }
            ++n;
        }
    if (n == 0) return s;
    for (double& m : s.mean) m /= static_cast<double>(n);
    for (double& h : s.histogram) h /= static_cast<double>(n);
    return s;
}
// Half the summed histogram difference over the channels: 0 for the same colours, 3 for none shared.
double histogramDistance(const RegionStats& a, const RegionStats& b) {
    double d = 0;
    for (std::size_t i = 0; i < a.histogram.size(); ++i) d += std::abs(a.histogram[i] - b.histogram[i]);
    return d / 2;
}
double meanDistance(const RegionStats& a, const RegionStats& b) {
    double d = 0;
    for (int c = 0; c < 3; ++c) d += std::abs(a.mean[c] - b.mean[c]);
    return d;
}

// --- Pictures of one bot play of stage 1 -------------------------------------------------------

class StageOnePictures : public ::testing::Test {
protected:
    struct Shots {
        platform::Image8 intro, batting, ballCamera;
        PixelBox swing{}, go{}, slider{};
        bool controlsDuringIntro = true;
        std::string error;
    };
    static inline std::unique_ptr<Shots> shots_;

    // The frames run undrawn (the game does not depend on drawing); the picture is drawn at
    // three moments: during the intro, once the controls are up, and with the ball camera on
    // after the first hit, a second into the flight.
    static void SetUpTestSuite() {
        shots_ = std::make_unique<Shots>();
        Shots& s = *shots_;
        bbtest::XvfbServer xvfb(1280, 1280);
        if (!xvfb.ok()) {
            s.error = "no X server: " + xvfb.error();
            return;
        }
        const fs::path dir = tempDir("pictures");
        {
            // The bot plays: no live devices.
            Game game(dir / "data", platform::EngineSetup::windowed().inputSource(nullptr));
            platform::Engine& e = game.engine;
            auto& render = *e.system<platform::RenderSystem>();
            std::string error;
            if (!render.open(platform::Window::Options{}, error)) {
                s.error = "no window: " + error;
                return;
            }
            render.setDrawing(false);
            e.loadScene("MainScene");
            auto shoot = [&](platform::Image8& into) {
                render.drawFrame(e);
                into = render.readPixels();
            };
            auto runUntil = [&](const std::function<bool()>& done, int limit) {
                for (int i = 0; i < limit && !done(); ++i) e.frame();
                return done();
            };
            e.runFrames(30);
            s.controlsDuringIntro = live(e, "Canvas/SwingButton") || live(e, "Canvas/GoButton");
            shoot(s.intro);
            if (!runUntil([&] { return live(e, "Canvas/GoButton") != nullptr; }, 60 * 30)) {
                s.error = "the controls never came up";
                return;
            }
            e.runFrames(2);
            shoot(s.batting);
            s.swing = pixelsOf(render, e, "Canvas/SwingButton");
            s.go = pixelsOf(render, e, "Canvas/GoButton");
            s.slider = pixelsOf(render, e, "Canvas/Slider");
            game::AutoPlayer::attach(e, {});  // only now: it presses Go at once
            if (!runUntil([&] { return ballCameraOn(e); }, 60 * 30)) {
                s.error = "no ball camera after the first swing";
                return;
            }
            e.runFrames(60);
            shoot(s.ballCamera);
            if (const char* keep = std::getenv("BB_KEEP_SHOTS")) {
                for (auto [img, name] :
                     {std::pair{&s.intro, "intro"}, {&s.batting, "batting"}, {&s.ballCamera, "ball"}})
                    platform::Screenshot::writePng(std::string(keep) + "/" + name + ".png", *img, error);
            }
            render.shutdown();
        }
        fs::remove_all(dir);
        platform::Screen::setSize(1080, 1920);
    }
    static void TearDownTestSuite() { shots_.reset(); }
    void SetUp() override { ASSERT_TRUE(shots_->error.empty()) << shots_->error; }
};

TEST_F(StageOnePictures, AfterTheIntroTheControlsAreOnScreen) {
    const Shots& s = *shots_;
    EXPECT_FALSE(s.controlsDuringIntro);
    ASSERT_GT(s.swing.x1 - s.swing.x0, 50);
    ASSERT_GT(s.go.x1 - s.go.x0, 50);
    ASSERT_GT(s.slider.y1 - s.slider.y0, 100);
    for (auto [box, name] : {std::pair{s.swing, "swing"}, {s.go, "go"}, {s.slider, "slider"}}) {
        const RegionStats before = statsOf(s.intro, box), after = statsOf(s.batting, box);
        EXPECT_GT(histogramDistance(before, after), 1.0) << name << ": the control's place looks as in the intro";
    }
    // Each button shows in its own colour: the swing button red, Go green.
    const RegionStats swing = statsOf(s.batting, s.swing), go = statsOf(s.batting, s.go);
    EXPECT_GT(swing.mean[0], swing.mean[1] + 60) << "swing button not red";
    EXPECT_GT(go.mean[1], go.mean[0] + 40) << "Go button not green";
}

TEST_F(StageOnePictures, TheBallCameraShowsAnotherViewThanTheBatter) {
    const Shots& s = *shots_;
    // The 3D view above the controls: the batter's field against the flight over the city.
    const PixelBox view{0, 100, s.batting.width, s.swing.y0};
    const RegionStats batting = statsOf(s.batting, view), ball = statsOf(s.ballCamera, view);
    EXPECT_GT(histogramDistance(batting, ball), 1.0);
    EXPECT_GT(meanDistance(batting, ball), 30.0);
    // And the batting controls left the screen with it.
    EXPECT_GT(histogramDistance(statsOf(s.batting, s.swing), statsOf(s.ballCamera, s.swing)), 1.0);
}

// --- A recorded mouse play -------------------------------------------------------------------

TEST(RecordedPlay, AMousePlayReplaysHeadlessToTheSameReport) {
    bbtest::XvfbServer xvfb(1280, 1280);
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    const fs::path dir = tempDir("record");

    // When the bot swings at the first pitch (ball time), so the hand below can hit it too.
    float swingAt = 0;
    ASSERT_NO_FATAL_FAILURE(firstSwingTime(dir, swingAt));

    // The play by mouse: the power slider dragged to the top, Go clicked, the swing clicked
    // when the bot would, and the window closed a second after the ball is counted off.
    app::Options options;
    options.record = (dir / "play.txt").string();
    std::vector<std::string> printed;
    const app::PlayPrinter::Sink print = [&](const std::string& line) { printed.push_back(line); };
    Game game(dir / "live", platform::EngineSetup::windowed().recordTo(options.record).add<app::PlayPrinter>(print));
    platform::Engine& e = game.engine;
    auto& printer = *e.system<app::PlayPrinter>();
    e.loadScene("MainScene");
    int step = 0, waited = 0;
    game.hand->act = [&](platform::Engine& en) {
        auto* render = en.system<platform::RenderSystem>();
        auto* manager = en.findComponent<game::GameManager>("GameManager");
        game::Ball* ball = stageBall(en);
        if (!render || !manager || !ball) return;
        auto centre = [&](const char* path) {
            return windowPixel(*render, en.find(path)->getComponent<platform::RectTransform>()->worldRect().center());
        };
        auto tap = [&](const char* path) {
            pushMouse(SDL_MOUSEBUTTONDOWN, centre(path));
            pushMouse(SDL_MOUSEBUTTONUP, centre(path));
        };
        // The slider's top end (found while the controls are up).
        auto top = [&] {
            const platform::Rect r = en.find("Canvas/Slider")->getComponent<platform::RectTransform>()->worldRect();
            return windowPixel(*render, {r.center().x, r.yMax()});
        };
        switch (step) {
        case 0:
            if (!live(en, "Canvas/GoButton")) return;
            pushMouse(SDL_MOUSEBUTTONDOWN, centre("Canvas/Slider"));
            break;
        case 1:
            pushMouse(SDL_MOUSEMOTION, top());
            break;
        case 2:
            pushMouse(SDL_MOUSEBUTTONUP, top());
            break;
        case 3:
            tap("Canvas/GoButton");
            break;
        case 4:
            // Released: the ball left its rest and its clock restarted.
            if (ball->sceneObject().transform().position() == ball->startPos || ball->hitFlag) return;
            if (ball->time + en.deltaTime() < swingAt) return;
            tap("Canvas/SwingButton");
            break;
        case 5:
            if (manager->ballNum == game::GameManager::kBalls) return;
            break;
        default:
            if (++waited == 60) en.app().quit();
            return;
        }
        ++step;
    };
    ASSERT_EQ(app::runWindowed(e, options, 60 * 60), 0);
    ASSERT_EQ(step, 6) << "the play did not get through its steps";
    const std::int64_t frames = e.time().frameCount;
    printer.finish(e);
    const nlohmann::json liveReport = nlohmann::json::parse(app::buildReport(e, {}));
    platform::Screen::setSize(1080, 1920);

    const std::string script = readAll(dir / "play.txt");
    EXPECT_NE(script.find("slider Canvas/Slider 1\n"), std::string::npos) << script;
    EXPECT_GE(std::count(script.begin(), script.end(), '\n'), 4) << script;
    EXPECT_GT(liveReport["statics"]["GameManager"]["highDistance"].get<int>(), 100) << "the swing missed:\n" << script;

    ASSERT_NO_FATAL_FAILURE(expectReplayAlike(dir, frames, liveReport, printed));

    // The first ball, as both runs print it: a hit (or home run) with the play's crushes.
    std::string livePrinted;
    for (const std::string& line : printed) livePrinted += line + "\n";
    ASSERT_EQ(printed.size(), 3u) << livePrinted;
    const int crushes = liveReport["statics"]["GameManager"]["crushNum"];
    EXPECT_TRUE(printed[1].starts_with("ball 1: hit, ") || printed[1].starts_with("ball 1: home run, ")) << printed[1];
    EXPECT_TRUE(printed[1].ends_with(", " + std::to_string(crushes) + (crushes == 1 ? " crush" : " crushes")))
        << printed[1];
    fs::remove_all(dir);
}

}  // namespace
