/*
 * Puts hand-made SDL events into SDL's queue and checks what LiveInput makes of them in the next
 * frame: state in the input system and commands for takeCommands(). While the game is paused,
 * pollMenu() reads the same queue in place of a frame, and resumeGame() afterwards lets the game
 * catch up on what was released meanwhile. Window y runs down and canvas y runs up over a canvas
 * of 1080 x 1920, so in a window of that size y 400 is canvas y 1520.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input/LiveInput.h"
#include "tests/platform/input/InputFixture.h"

using namespace platform;
using inputtest::InputFixture;

namespace {

struct LiveFixture : InputFixture {
    LiveInput* live = nullptr;
    LiveFixture() {
        auto l = std::make_unique<LiveInput>();
        live = l.get();
        input.setSource(std::move(l));
        // SDL has one queue for the process, so events left by an earlier test would show up in
        // this one's first frame.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // SDL copies the event and returns 1 when it was queued. The assertion leaves only push(), so
    // the calling test goes on after a failure.
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Fills the button member of the SDL_Event union, which fits SDL_MOUSEBUTTONDOWN and
    // SDL_MOUSEBUTTONUP but not motion events.
    void mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        push(e);
    }
    void key(Uint32 type, SDL_Keycode k) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        push(e);
    }
};

}  // namespace

TEST(LiveInputSource, WindowPixelsMapThroughTheViewportToCanvasUnits) {
    LiveFixture f;
    ASSERT_TRUE(f.live->ready());
    f.live->setWindowSize(540, 960);  // half size, no viewport set: the whole window
    EXPECT_EQ(f.live->toCanvas(0, 960), (Vec2{0, 0}));
    // 270 / 540 * 1080 = 540, and 240 from the top is 720 of 960 from the bottom, so 720 / 960 *
    // 1920 = 1440.
    EXPECT_EQ(f.live->toCanvas(270, 240), (Vec2{540, 1440}));
    // A wide window with the canvas letterboxed in its middle.
    f.live->setWindowSize(2000, 1000);
    // At height 1000 the canvas is 562 wide, leaving bars of (2000 - 562) / 2 = 719. The right
    // edge is 719 + 562 = 1281.
    f.live->setViewport(719, 0, 562, 1000);
    EXPECT_EQ(f.live->toCanvas(719, 1000), (Vec2{0, 0}));
    EXPECT_EQ(f.live->toCanvas(1281, 0), (Vec2{1080, 1920}));
}

TEST(LiveInputSource, MouseKeysAndBackReachTheInputStateAndAButton) {
    LiveFixture f;
    ASSERT_TRUE(f.live->ready());
    f.live->setWindowSize(1080, 1920);
    auto* b = f.control<Button>("B", {540, 1520});  // window y 400 is canvas y 1520
    int clicks = 0;
    b->onClick.addListener([&] { ++clicks; });

    f.mouse(SDL_MOUSEBUTTONDOWN, 540, 400);
    // If this one counted, the pointer would end at (0, 1920) rather than on B.
    f.mouse(SDL_MOUSEBUTTONDOWN, 0, 0, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);  // a touch's mouse copy
    f.engine.frame();
    EXPECT_TRUE(f.input.pointerPressed());
    EXPECT_EQ(f.input.pointerPosition(), (Vec2{540, 1520}));
    f.mouse(SDL_MOUSEBUTTONUP, 540, 400);
    f.key(SDL_KEYDOWN, SDLK_AC_BACK);
    f.key(SDL_KEYUP, SDLK_AC_BACK);
    f.key(SDL_KEYDOWN, SDLK_LEFT);
    f.key(SDL_KEYDOWN, SDLK_w);
    f.engine.frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(f.input.backPressed());
    EXPECT_TRUE(f.input.keyHeld(Key::Left));
    EXPECT_FLOAT_EQ(f.input.axis("Horizontal"), -1);
    EXPECT_TRUE(f.input.keyHeld(Key::W));
    EXPECT_FLOAT_EQ(f.input.axis("Vertical"), 1);
    f.key(SDL_KEYDOWN, SDLK_ESCAPE);
    f.engine.frame();
    EXPECT_TRUE(f.input.backPressed());
    EXPECT_FALSE(f.engine.app().quitRequested());

    SDL_Event q{};
    q.type = SDL_QUIT;
    f.push(q);
    f.engine.frame();
    EXPECT_TRUE(f.engine.app().quitRequested());
}

TEST(LiveInputSource, TheFirstFingerIsThePointer) {
    LiveFixture f;
    ASSERT_TRUE(f.live->ready());
    f.live->setWindowSize(1080, 1920);
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        f.push(e);
    };
    // Finger positions are fractions of the window from the top left: 0.5 * 1080 = 540 and (1 -
    // 0.25) * 1920 = 1440.
    finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger is ignored
    f.engine.frame();
    EXPECT_TRUE(f.input.pointerPressed());
    EXPECT_EQ(f.input.pointerPosition(), (Vec2{540, 1440}));
    // Lifting the ignored finger must not release the pointer, which follows finger 7 until that
    // one goes up.
    finger(SDL_FINGERUP, 8, 0.9f, 0.9f);
    finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f);
    f.engine.frame();
    EXPECT_TRUE(f.input.pointerHeld());
    EXPECT_EQ(f.input.pointerPosition(), (Vec2{270, 960}));
    finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
    f.engine.frame();
    EXPECT_TRUE(f.input.pointerReleased());
}

namespace {

using Command = LiveInput::Command;
using Menu = LiveInput::MenuInput::Kind;

std::vector<Menu> kinds(const std::vector<LiveInput::MenuInput>& in) {
    std::vector<Menu> k;
    for (const auto& i : in) k.push_back(i.kind);
    return k;
}

}  // namespace

TEST(LiveInputSource, TheBattingKeysReachTheGameAndTheWindowKeysDoNot) {
    LiveFixture f;
    ASSERT_TRUE(f.live->ready());
    for (SDL_Keycode k : {SDLK_SPACE, SDLK_RETURN, SDLK_UP, SDLK_DOWN, SDLK_F11}) f.key(SDL_KEYDOWN, k);
    f.engine.frame();
    for (Key k : {Key::Space, Key::Return, Key::Up, Key::Down}) EXPECT_TRUE(f.input.keyPressed(k)) << keyName(k);
    EXPECT_EQ(f.live->takeCommands(), std::vector<Command>{Command::Fullscreen});
    EXPECT_TRUE(f.live->takeCommands().empty()) << "a command is taken once";

    // P pauses; nothing of it reaches the game, and what follows it in the queue is left for
    // the pause menu.
    f.key(SDL_KEYDOWN, SDLK_LEFT);
    f.key(SDL_KEYDOWN, SDLK_p);
    f.key(SDL_KEYDOWN, SDLK_DOWN);
    f.key(SDL_KEYDOWN, SDLK_RETURN);
    f.engine.frame();
    EXPECT_TRUE(f.input.keyPressed(Key::Left));
    EXPECT_FALSE(f.input.keyPressed(Key::Down));
    for (const InputEvent& e : f.input.events()) EXPECT_NE(e.kind, InputEvent::Kind::Text);
    EXPECT_EQ(f.live->takeCommands(), std::vector<Command>{Command::Pause});
    std::vector<LiveInput::MenuInput> menu;
    // Down and Return were still in the queue behind P; here they mean a move and an activation.
    f.live->pollMenu(f.engine, menu);
    EXPECT_EQ(kinds(menu), (std::vector<Menu>{Menu::Down, Menu::Activate}));

    // In a field being edited, P is a letter, not the pause key.
    f.live->setWindowSize(1080, 1920);
    auto* field = f.control<InputField>("Name", {540, 960});
    f.mouse(SDL_MOUSEBUTTONDOWN, 540, 960);
    f.mouse(SDL_MOUSEBUTTONUP, 540, 960);
    // The click gives the field the focus, on which the meaning of P depends.
    f.engine.frame();
    ASSERT_EQ(f.ui.focusedField(), field);
    f.key(SDL_KEYDOWN, SDLK_p);
    f.engine.frame();
    EXPECT_TRUE(f.live->takeCommands().empty());
}

TEST(LiveInputSource, KeysLetGoDuringAPauseAreReleasedWhenTheGameGoesOn) {
    LiveFixture f;
    ASSERT_TRUE(f.live->ready());
    f.live->setWindowSize(1080, 1920);
    auto* b = f.control<Button>("B", {540, 1520});
    int clicks = 0;
    b->onClick.addListener([&] { ++clicks; });
    // Space and the mouse button held on B, then the pause.
    f.key(SDL_KEYDOWN, SDLK_SPACE);
    // Up is not let go during the pause, to tell a key that is still down from one that was
    // released.
    f.key(SDL_KEYDOWN, SDLK_UP);
    f.mouse(SDL_MOUSEBUTTONDOWN, 540, 400);
    f.key(SDL_KEYDOWN, SDLK_p);
    f.engine.frame();
    ASSERT_TRUE(f.input.keyHeld(Key::Space));
    ASSERT_TRUE(f.input.pointerHeld());
    ASSERT_EQ(f.live->takeCommands(), std::vector<Command>{Command::Pause});

    // Paused: Space and the button go up, Up stays down; a click on the menu.
    f.key(SDL_KEYUP, SDLK_SPACE);
    f.mouse(SDL_MOUSEBUTTONUP, 540, 400);
    f.mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    f.mouse(SDL_MOUSEBUTTONUP, 100, 100);
    std::vector<LiveInput::MenuInput> menu;
    f.live->pollMenu(f.engine, menu);
    // The first PointerUp ends the press that began on B before the pause. Space going up adds
    // nothing to the menu.
    ASSERT_EQ(kinds(menu), (std::vector<Menu>{Menu::PointerUp, Menu::PointerDown, Menu::PointerUp}));
    EXPECT_EQ(menu[2].position, (Vec2{100, 1820}));
    f.engine.frame();  // still paused for the game: the loop does not tick it, but nothing leaks
    EXPECT_TRUE(f.input.keyHeld(Key::Space));

    // The key and button releases went by while the menu was reading, so the game is given them
    // now; Up gets none.
    f.live->resumeGame();
    f.engine.frame();
    EXPECT_TRUE(f.input.keyReleased(Key::Space));
    EXPECT_TRUE(f.input.keyHeld(Key::Up));
    EXPECT_TRUE(f.input.pointerReleased());
    // Released where the pointer is now, away from B: no click.
    EXPECT_EQ(f.input.pointerPosition(), (Vec2{100, 1820}));
    // B covers x 440 to 640 and y 1470 to 1570, so the release at (100, 1820) is outside it.
    EXPECT_EQ(clicks, 0);
    // And the next press is a press again.
    f.key(SDL_KEYDOWN, SDLK_SPACE);
    f.engine.frame();
    EXPECT_TRUE(f.input.keyPressed(Key::Space));
}

// A gamepad made by SDL itself (a virtual game controller): its buttons are the game's keys,
// Start the pause command, and the pause menu reads them too.
TEST(LiveInputSource, AGamepadsButtonsAreTheBattingKeys) {
    LiveFixture f;
    ASSERT_TRUE(f.live->ready());
    EXPECT_EQ(f.live->gamepads(), 0);
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    // Setting a virtual button needs an open joystick handle; LiveInput gets to know the device by
    // itself in the frame below.
    SDL_Joystick* stick = SDL_JoystickOpen(device);
    ASSERT_NE(stick, nullptr) << SDL_GetError();
    f.engine.frame();
    EXPECT_EQ(f.live->gamepads(), 1);

    auto button = [&](SDL_GameControllerButton b, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, b, down ? 1 : 0), 0) << SDL_GetError();
        // A frame per change keeps press and release apart, so each edge can be checked on its
        // own.
        f.engine.frame();
    };
    struct Case {
        SDL_GameControllerButton button;
        Key key;
    };
    for (const Case c : {Case{SDL_CONTROLLER_BUTTON_A, Key::Space}, Case{SDL_CONTROLLER_BUTTON_X, Key::Return},
                         Case{SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up}, Case{SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down},
                         Case{SDL_CONTROLLER_BUTTON_B, Key::Back}}) {
        SCOPED_TRACE(keyName(c.key));
        button(c.button, true);
        EXPECT_TRUE(f.input.keyPressed(c.key));
        button(c.button, false);
        EXPECT_TRUE(f.input.keyReleased(c.key));
    }
    button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_EQ(f.live->takeCommands(), std::vector<Command>{Command::Pause});
    for (const InputEvent& e : f.input.events()) EXPECT_NE(e.kind, InputEvent::Kind::KeyDown);
    // Let go before the menu part, where a press of Start must count as a new one.
    button(SDL_CONTROLLER_BUTTON_START, false);

    std::vector<LiveInput::MenuInput> menu;
    for (auto b : {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_START}) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, b, 1), 0);
        // No frame runs here, so SDL has to be told to look at the device and queue the change
        // before pollMenu() reads it.
        SDL_PumpEvents();
        f.live->pollMenu(f.engine, menu);
        ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, b, 0), 0);
        SDL_PumpEvents();
        // pollMenu() adds to menu, so the vector gathers all six polls; three entries at the end
        // mean that the releases gave none.
        f.live->pollMenu(f.engine, menu);
    }
    EXPECT_EQ(kinds(menu), (std::vector<Menu>{Menu::Down, Menu::Activate, Menu::Toggle}));

    SDL_JoystickClose(stick);
    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
    f.engine.frame();
    EXPECT_EQ(f.live->gamepads(), 0);
}
