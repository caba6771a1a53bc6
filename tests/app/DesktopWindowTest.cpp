// The game window as a desktop game, under a private Xvfb: stage 1 played with the keyboard
// through SDL's events, with a pause in the middle, recorded and replayed headless to the same
// report; the pause menu's look and its QUIT; F11's fullscreen; one quiet line when there is no
// sound card; and a quit that never waits on a ranking server that does not answer.
#include <gtest/gtest.h>

#include <SDL.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include "app/AppIcon.h"
#include "app/PauseMenu.h"
#include "app/PlayPrinter.h"
#include "app/Report.h"
#include "app/Windowed.h"
#include "game/stage/AutoPlayer.h"
#include "game/stage/Ball.h"
#include "game/stage/GameManager.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/render/Screenshot.h"
#include "platform/settings/SettingsStore.h"
#include "platform/setup/EngineSetup.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "scenes/kit/SceneRegistry.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/BackendServers.h"
#include "tests/support/XvfbServer.h"

// Last: Xlib's macros (None, Bool, ...) would break the headers above.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
using windowtest::expectReplayAlike;
using windowtest::firstSwingTime;
using windowtest::Game;
using windowtest::live;
using windowtest::readAll;
using windowtest::stageBall;
using windowtest::tempDir;
using windowtest::windowPixel;

// An output that keeps what the window's loop told it about pauses.
class PauseLog : public platform::AudioOutput {
public:
    explicit PauseLog(std::shared_ptr<std::vector<bool>> log) : log_(std::move(log)) {}
    void write(const float*, std::size_t) override {}
    void setPaused(bool paused) override { log_->push_back(paused); }

private:
    std::shared_ptr<std::vector<bool>> log_;
};

void pushKey(SDL_Keycode k) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event ev{};
        ev.type = type;
        ev.key.keysym.sym = k;
        SDL_PushEvent(&ev);
    }
}

void pushClick(std::array<int, 2> at) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = at[0];
    move.motion.y = at[1];
    SDL_PushEvent(&move);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event ev{};
        ev.type = type;
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.x = at[0];
        ev.button.y = at[1];
        SDL_PushEvent(&ev);
    }
}

int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Mean of the red, green and blue of a box of an image.
std::array<double, 3> meanOf(const platform::Image8& img, int x0, int y0, int x1, int y1) {
    std::array<double, 3> m{};
    long n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, img.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, img.width); ++x, ++n)
            for (int c = 0; c < 3; ++c) m[static_cast<std::size_t>(c)] += img.at(x, y)[c];
    for (double& v : m) v /= static_cast<double>(std::max(n, 1L));
    return m;
}

class DesktopWindow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(xvfb_.ok()) << "no X server: " << xvfb_.error(); }
    void TearDown() override { platform::Screen::setSize(1080, 1920); }
    bbtest::XvfbServer xvfb_{1280, 1280};
};

// Up three times (the slider to its top step), Return for the pitch, P for a pause of more
// than half a second while the ball is on its way (Escape resumes), then Space on time. The
// pause leaves the play's clock where it was, is not in the recording, and the headless
// replay of the recording ends in the same report.
TEST_F(DesktopWindow, AKeyboardPlayWithAPauseReplaysHeadlessToTheSameReport) {
    const fs::path dir = tempDir("keys");
    // When the bot swings at the first pitch (ball time): the keyboard swings then too.
    float swingAt = 0;
    ASSERT_NO_FATAL_FAILURE(firstSwingTime(dir, swingAt));

    app::Options options;
    options.record = (dir / "play.txt").string();
    std::vector<std::string> printed;
    const app::PlayPrinter::Sink print = [&](const std::string& line) { printed.push_back(line); };
    Game game(dir / "live", platform::EngineSetup::windowed().recordTo(options.record).add<app::PlayPrinter>(print));
    platform::Engine& e = game.engine;
    auto pauses = std::make_shared<std::vector<bool>>();
    e.system<platform::AudioSystem>()->setOutput(std::make_unique<PauseLog>(pauses));
    auto& printer = *e.system<app::PlayPrinter>();
    e.loadScene("MainScene");

    std::thread resumer;
    Clock::time_point pausedAt;
    double wallPaused = 0, playTimeBefore = 0, playTimeAfter = 0;
    std::string timeLeftBefore, timeLeftAfter;
    int step = 0, waited = 0;
    auto timeLeft = [](platform::Engine& en) {
        return en.find("Canvas/TimeTMP")->getComponent<platform::Label>()->text();
    };
    game.hand->act = [&](platform::Engine& en) {
        auto* manager = en.findComponent<game::GameManager>("GameManager");
        game::Ball* ball = stageBall(en);
        if (!manager || !ball) return;
        const bool released = ball->sceneObject().transform().position() != ball->startPos && !ball->hitFlag;
        switch (step) {
        case 0:
            if (!live(en, "Canvas/GoButton")) return;
            pushKey(SDLK_UP);
            break;
        case 1:
        case 2:
            pushKey(SDLK_UP);
            break;
        case 3:
            pushKey(SDLK_RETURN);
            break;
        case 4:
            // On its way, a second before the swing.
            if (!released || ball->time + en.deltaTime() < swingAt - 1.0f) return;
            playTimeBefore = manager->playTime;
            timeLeftBefore = timeLeft(en);
            pausedAt = Clock::now();
            pushKey(SDLK_p);
            // The window's loop stands still now; another hand resumes it later.
            resumer = std::thread([] {
                std::this_thread::sleep_for(std::chrono::milliseconds(700));
                pushKey(SDLK_ESCAPE);
            });
            break;
        case 5:
            wallPaused = std::chrono::duration<double>(Clock::now() - pausedAt).count();
            playTimeAfter = manager->playTime;
            timeLeftAfter = timeLeft(en);
            break;
        case 6:
            if (ball->time + en.deltaTime() < swingAt) return;
            pushKey(SDLK_SPACE);
            break;
        case 7:
            if (manager->ballNum == game::GameManager::kBalls) return;
            break;
        default:
            if (++waited == 60) en.app().quit();
            return;
        }
        ++step;
    };
    const int rc = app::runWindowed(e, options, 60 * 60);
    if (resumer.joinable()) resumer.join();
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(step, 8) << "the play did not get through its steps";

    // The pause: over half a second on the wall clock, one tick of play time (the frame that
    // read it), the seconds left as they were, the sound paused and resumed.
    EXPECT_GE(wallPaused, 0.6);
    EXPECT_NEAR(playTimeAfter - playTimeBefore, e.deltaTime(), 1e-6);
    EXPECT_EQ(timeLeftAfter, timeLeftBefore);
    EXPECT_EQ(*pauses, (std::vector<bool>{true, false}));
    EXPECT_TRUE(e.log().contains("paused", "app"));

    const std::int64_t frames = e.time().frameCount;
    printer.finish(e);
    const nlohmann::json liveReport = nlohmann::json::parse(app::buildReport(e, {}));
    platform::Screen::setSize(1080, 1920);

    // The keys are in the recording; the window's keys (P, and Escape read by the menu) are not.
    const std::string script = readAll(dir / "play.txt");
    EXPECT_EQ(count(script, " key up\n"), 3) << script;
    EXPECT_EQ(count(script, " key return\n"), 1) << script;
    EXPECT_EQ(count(script, " key space\n"), 1) << script;
    EXPECT_EQ(count(script, " key back\n"), 0) << script;
    EXPECT_EQ(count(script, " tap "), 0) << script;
    EXPECT_EQ(liveReport["statics"]["GameManager"]["homerunNum"], 1) << "the keyboard's swing missed:\n" << script;

    ASSERT_NO_FATAL_FAILURE(expectReplayAlike(dir, frames, liveReport, printed));
    fs::remove_all(dir);
}

// The menu over stage 1: the batting view dimmed, "PAUSED", RESUME and QUIT. A click on QUIT
// ends the run where it stood, and the screenshot at exit shows the menu.
TEST_F(DesktopWindow, ThePauseMenuShowsOverTheDimmedGameAndQuits) {
    const fs::path dir = tempDir("menu");
    app::Options options;
    options.screenshot = (dir / "paused.png").string();
    Game game(dir / "data", platform::EngineSetup::windowed());
    platform::Engine& e = game.engine;
    e.loadScene("MainScene");
    platform::Image8 before;
    std::int64_t pauseFrame = -1;
    std::thread clicker;
    game.hand->act = [&](platform::Engine& en) {
        if (pauseFrame >= 0 || !live(en, "Canvas/GoButton")) return;
        auto& render = *en.system<platform::RenderSystem>();
        render.drawFrame(en);
        before = render.readPixels();
        pauseFrame = en.time().frameCount;
        pushKey(SDLK_p);
        const auto quit = windowPixel(render, app::PauseMenu::itemRect(app::PauseMenu::kQuit).center());
        clicker = std::thread([quit] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            pushClick(quit);
        });
    };
    const int rc = app::runWindowed(e, options, 60 * 60);
    if (clicker.joinable()) clicker.join();
    ASSERT_EQ(rc, 0);
    ASSERT_GE(pauseFrame, 0) << "the controls never came up";
    // Quit from the menu: not one tick after the frame that read P.
    EXPECT_EQ(e.time().frameCount, pauseFrame);
    EXPECT_TRUE(e.app().quitRequested());

    platform::Image8 shot;
    std::string error;
    ASSERT_TRUE(platform::Screenshot::readPng(options.screenshot, shot, error)) << error;
    if (const char* keep = std::getenv("BB_KEEP_SHOTS"))
        fs::copy_file(options.screenshot, fs::path(keep) / "paused.png", fs::copy_options::overwrite_existing);
    ASSERT_EQ(shot.width, before.width);
    ASSERT_EQ(shot.height, before.height);
    // Canvas boxes as image pixels (top row 0) of a 540 x 960 window.
    const float k = static_cast<float>(shot.width) / 1080.0f;
    auto box = [&](platform::Rect r) {
        return std::array<int, 4>{static_cast<int>(r.x * k), static_cast<int>((1920 - r.yMax()) * k),
                                  static_cast<int>(r.xMax() * k), static_cast<int>((1920 - r.y) * k)};
    };
    auto mean = [&](const platform::Image8& img, platform::Rect r) {
        const auto b = box(r);
        return meanOf(img, b[0], b[1], b[2], b[3]);
    };
    // The game behind: the sky and the field above the menu, darker than the frame was.
    const platform::Rect view{0, 1400, 1080, 300};
    const auto lit = mean(before, view), dimmed = mean(shot, view);
    EXPECT_LT(dimmed[0] + dimmed[1] + dimmed[2], 0.6 * (lit[0] + lit[1] + lit[2]));
    EXPECT_GT(dimmed[0] + dimmed[1] + dimmed[2], 0.1 * (lit[0] + lit[1] + lit[2])) << "the game is hidden, not dimmed";
    // RESUME green and selected (framed in white), QUIT red.
    const auto resume = mean(shot, app::PauseMenu::itemRect(app::PauseMenu::kResume));
    const auto quit = mean(shot, app::PauseMenu::itemRect(app::PauseMenu::kQuit));
    EXPECT_GT(resume[1], resume[0] + 40);
    EXPECT_GT(quit[0], quit[1] + 30);
    // "PAUSED" in yellow: bright red and green, little blue, somewhere in its line.
    const auto b = box({140, 1160, 800, 140});
    int yellow = 0;
    for (int y = b[1]; y < b[3]; ++y)
        for (int x = b[0]; x < b[2]; ++x) {
            const std::uint8_t* p = shot.at(x, y);
            yellow += p[0] > 200 && p[1] > 160 && p[2] < 120;
        }
    EXPECT_GT(yellow, 500) << "no PAUSED title";
    fs::remove_all(dir);
}

// F11 fills the screen, the canvas keeping 9 : 16 in the middle, and F11 again gives the
// window back.
TEST_F(DesktopWindow, F11TogglesFullscreenAndKeepsTheLetterbox) {
    const fs::path dir = tempDir("fullscreen");
    Game game(dir / "data", platform::EngineSetup::windowed());
    platform::Engine& e = game.engine;
    e.loadScene("StageSelectScene");
    struct Seen {
        int w = 0, h = 0;
        platform::Rect canvas;
    } full, back;
    int frame = 0;
    game.hand->act = [&](platform::Engine& en) {
        auto& render = *en.system<platform::RenderSystem>();
        int w = 0, h = 0;
        render.window().drawableSize(w, h);
        ++frame;
        if (frame == 5 || frame == 65) pushKey(SDLK_F11);
        if (frame == 60) full = {w, h, render.canvasRect()};
        if (frame == 120) {
            back = {w, h, render.canvasRect()};
            en.app().quit();
        }
    };
    ASSERT_EQ(app::runWindowed(e, app::Options{}, 60 * 10), 0);
    EXPECT_EQ(full.w, 1280);
    EXPECT_EQ(full.h, 1280);
    EXPECT_EQ(full.canvas, (platform::RenderSystem::letterbox(1280, 1280)));
    EXPECT_FLOAT_EQ(full.canvas.width * 16, full.canvas.height * 9);
    EXPECT_EQ(back.w, 540);
    EXPECT_EQ(back.h, 960);
    EXPECT_TRUE(e.log().contains("fullscreen", "app"));
    fs::remove_all(dir);
}

// The window carries the game's icon (what the desktop's task bar shows): X11's _NET_WM_ICON
// holds the picture app::appIcon draws, pixel for pixel.
TEST_F(DesktopWindow, TheWindowShowsTheGamesIcon) {
    const fs::path dir = tempDir("icon");
    Game game(dir / "data", platform::EngineSetup::windowed());
    platform::Engine& e = game.engine;
    e.loadScene("StageSelectScene");
    std::vector<unsigned long> icon;
    game.hand->act = [&](platform::Engine& en) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        SDL_Window* w = SDL_GL_GetCurrentWindow();
        if (w && SDL_GetWindowWMInfo(w, &info) && info.subsystem == SDL_SYSWM_X11) {
            Display* d = info.info.x11.display;
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, rest = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(d, info.info.x11.window, XInternAtom(d, "_NET_WM_ICON", False), 0, 1 << 20, False,
                                   XA_CARDINAL, &type, &format, &items, &rest, &data) == Success &&
                data) {
                const auto* v = reinterpret_cast<const unsigned long*>(data);
                icon.assign(v, v + items);
                XFree(data);
            }
        }
        en.app().quit();
    };
    ASSERT_EQ(app::runWindowed(e, app::Options{}, 60), 0);
    ASSERT_GE(icon.size(), 2u) << "no icon on the window";
    const platform::Picture want = app::appIcon(static_cast<int>(icon[0]));
    ASSERT_EQ(icon[0], static_cast<unsigned long>(want.width));
    ASSERT_EQ(icon[1], static_cast<unsigned long>(want.height));
    ASSERT_EQ(icon.size(), 2 + want.rgba.size() / 4);
    int same = 0;
    for (std::size_t i = 0; i + 2 < icon.size(); ++i) {
        const std::uint8_t* p = &want.rgba[i * 4];
        const unsigned long argb = static_cast<unsigned long>(p[3]) << 24 | static_cast<unsigned long>(p[0]) << 16 |
                                   static_cast<unsigned long>(p[1]) << 8 | p[2];
        same += (icon[i + 2] & 0xffffffffUL) == argb;
    }
    EXPECT_EQ(same, static_cast<int>(icon.size() - 2));
    fs::remove_all(dir);
}

// Without a sound card (here ALSA finds none) the game says so in one line; ALSA's own lines
// stay off standard error.
TEST_F(DesktopWindow, NoSoundCardIsOneLineWithoutTheLibrarysNoise) {
    const fs::path dir = tempDir("sound");
    const std::string cmd = "SDL_AUDIODRIVER=alsa " + std::string(BB_GAME_EXE) +
                            " --scene Smoke --seconds 0.5 --data-dir " + (dir / "data").string() + " 2>" +
                            (dir / "err.txt").string();
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    const std::string err = readAll(dir / "err.txt");
    EXPECT_EQ(count(err, "ALSA lib"), 0) << err;
    // A machine with a card plays and says nothing; one without says it once.
    EXPECT_LE(count(err, "\n"), 1) << err;
    if (!err.empty()) {
        EXPECT_NE(err.find("no sound"), std::string::npos) << err;
    }
    fs::remove_all(dir);
}

// The executable in its window, its standard error read line by line as it comes, with the
// moment each line arrived.
class GameProcess {
public:
    explicit GameProcess(std::vector<std::string> args) {
        int fds[2];
        if (pipe(fds) != 0) return;
        args.insert(args.begin(), BB_GAME_EXE);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        if (posix_spawn(&pid_, BB_GAME_EXE, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
    }
    ~GameProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }
    pid_t pid() const { return pid_; }
    const std::string& output() const { return output_; }

    // When a line holding `text` arrived, waiting for it at most `seconds`.
    std::optional<Clock::time_point> waitFor(const std::string& text, double seconds) {
        const auto deadline =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        while (true) {
            if (const auto at = output_.find(text); at != std::string::npos) {
                const auto line = std::count(output_.begin(), output_.begin() + static_cast<long>(at), '\n');
                return arrived_[static_cast<std::size_t>(line)];
            }
            if (Clock::now() >= deadline || !readSome(deadline)) return std::nullopt;
        }
    }
    // When the process ended, waiting at most `seconds`; its exit status in `status`.
    std::optional<Clock::time_point> waitExit(double seconds, int& status) {
        const auto deadline =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        while (Clock::now() < deadline) {
            readSome(Clock::now() + std::chrono::milliseconds(2));
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return Clock::now();
            }
        }
        return std::nullopt;
    }

private:
    bool readSome(Clock::time_point until) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(std::max<long>(left, 0))) <= 0) return Clock::now() < until;
        char buf[4096];
        const ssize_t n = read(out_, buf, sizeof buf);
        if (n <= 0) return false;
        const auto now = Clock::now();
        for (ssize_t i = 0; i < n; ++i) {
            if (output_.empty() || output_.back() == '\n') arrived_.push_back(now);
            output_ += buf[i];
        }
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    std::string output_;
    std::vector<Clock::time_point> arrived_;  // of each line
};

// Asks the window of process `pid` to close, as a window manager's close button does.
bool closeWindowOf(pid_t pid) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return false;
    const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", True);
    const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    bool sent = false;
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned n = 0;
    if (pidAtom != 0 && XQueryTree(d, root, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n && !sent; ++i) {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(d, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                                   &data) == Success &&
                data && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid) {
                XEvent ev{};
                ev.xclient.type = ClientMessage;
                ev.xclient.window = children[i];
                ev.xclient.message_type = protocols;
                ev.xclient.format = 32;
                ev.xclient.data.l[0] = static_cast<long>(deleteWindow);
                ev.xclient.data.l[1] = CurrentTime;
                sent = XSendEvent(d, children[i], False, NoEventMask, &ev) != 0;
            }
            if (data) XFree(data);
        }
        if (children) XFree(children);
    }
    XFlush(d);
    XCloseDisplay(d);
    return sent;
}

// A ranking server that takes the connection and never answers must not hold the game's way out:
// by its own quit question and by the window's close button, the executable is gone within a
// second of quitting, its requests to the server abandoned (it used to wait out the requests'
// timeouts, up to 30 s). The best that was on its way stays on the device, to go later.
TEST_F(DesktopWindow, QuittingNeverWaitsOnARankingServerThatDoesNotAnswer) {
    const std::string unsent = "Ranking\t5000\tAoi(ID:abc123)\n";
    for (const bool byCloseButton : {false, true}) {
        SCOPED_TRACE(byCloseButton ? "the window's close button" : "the quit question's YES");
        const fs::path dir = tempDir(byCloseButton ? "quit-close" : "quit-yes");
        {
            // A player whose last best is not sent yet: the home screen sends it.
            platform::SettingsStore settings(dir / "data");
            settings.setString("name", "Aoi(ID:abc123)");
            settings.setString("unsentBests", unsent);
        }
        bbtest::SilentServer silent;
        std::vector<std::string> args = {"--scene",   "StartingScene", "--data-dir", (dir / "data").string(),
                                         "--backend", silent.url(),    "--verbose"};
        if (!byCloseButton) {
            std::ofstream(dir / "quit.txt") << "1.0 key back\n1.5 click Canvas/QuitPanel/Card/QuitYesButton\n";
            args.insert(args.end(), {"--script", (dir / "quit.txt").string()});
        }
        GameProcess game(args);
        ASSERT_GT(game.pid(), 0);
        ASSERT_TRUE(game.waitFor("window open", 30)) << game.output();
        ASSERT_TRUE(silent.waitForConnection(10)) << "no request of the game's reached the server";
        if (byCloseButton) {
            ASSERT_TRUE(game.waitFor("loading 'StartingScene'", 10)) << game.output();
            ASSERT_TRUE(closeWindowOf(game.pid())) << "the game's window was not found";
        }
        const auto quit = game.waitFor("the game quits", 30);
        ASSERT_TRUE(quit) << game.output();
        int status = 0;
        const auto gone = game.waitExit(30, status);
        ASSERT_TRUE(gone) << "still running 30 s after quitting\n" << game.output();
        RecordProperty(byCloseButton ? "close_to_exit_ms" : "yes_to_exit_ms",
                       static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(*gone - *quit).count()));
        EXPECT_LT(*gone - *quit, std::chrono::seconds(1))
            << std::chrono::duration_cast<std::chrono::milliseconds>(*gone - *quit).count() << " ms\n"
            << game.output();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << game.output();
        EXPECT_GE(silent.connections(), 1) << "a request was in flight when the game quit";
        EXPECT_NE(game.output().find("sending the best 5000 of Aoi(ID:abc123)"), std::string::npos)
            << "the home screen did not send the best\n"
            << game.output();
        EXPECT_EQ(platform::SettingsStore(dir / "data").getString("unsentBests", ""), unsent);
        fs::remove_all(dir);
    }
}

}  // namespace
