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
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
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

} // namespace

TEST(LiveInputSource, WindowPixelsMapThroughTheViewportToCanvasUnits) {
    LiveFixture f;
    ASSERT_TRUE(f.live->ready());
    f.live->setWindowSize(540, 960);  // half size, no viewport set: the whole window
    EXPECT_EQ(f.live->toCanvas(0, 960), (Vec2{0, 0}));
    EXPECT_EQ(f.live->toCanvas(270, 240), (Vec2{540, 1440}));
    // A wide window with the canvas letterboxed in its middle.
    f.live->setWindowSize(2000, 1000);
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
    finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger is ignored
    f.engine.frame();
    EXPECT_TRUE(f.input.pointerPressed());
    EXPECT_EQ(f.input.pointerPosition(), (Vec2{540, 1440}));
    finger(SDL_FINGERUP, 8, 0.9f, 0.9f);
    finger(SDL_FINGERMOTION, 7, 0.25f, 0.5f);
    f.engine.frame();
    EXPECT_TRUE(f.input.pointerHeld());
    EXPECT_EQ(f.input.pointerPosition(), (Vec2{270, 960}));
    finger(SDL_FINGERUP, 7, 0.25f, 0.5f);
    f.engine.frame();
    EXPECT_TRUE(f.input.pointerReleased());
}
