#include "platform/input/LiveInput.h"

#include <SDL.h>

#include <optional>

#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

namespace platform {

namespace {

std::optional<Key> keyOf(SDL_Keycode k) {
    switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Back;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_w: return Key::W;
    case SDLK_a: return Key::A;
    case SDLK_s: return Key::S;
    case SDLK_d: return Key::D;
    default: return std::nullopt;
    }
}

std::optional<int> buttonOf(Uint8 b) {
    if (b == SDL_BUTTON_LEFT) return 0;
    if (b == SDL_BUTTON_RIGHT) return 1;
    return std::nullopt;
}

} // namespace

LiveInput::LiveInput() {
    ready_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
}

LiveInput::~LiveInput() {
    if (ready_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void LiveInput::setViewport(int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    vx_ = x;
    vy_ = y;
    vw_ = width;
    vh_ = height;
    viewportSet_ = true;
}

void LiveInput::setWindowSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    windowW_ = width;
    windowH_ = height;
    if (!viewportSet_) {
        vx_ = vy_ = 0;
        vw_ = width;
        vh_ = height;
    }
}

Vec2 LiveInput::toCanvas(float px, float py) const {
    float u = (px - static_cast<float>(vx_)) / static_cast<float>(vw_);
    float v = (py - static_cast<float>(vy_)) / static_cast<float>(vh_);
    return {u * Canvas::kReferenceWidth, (1.0f - v) * Canvas::kReferenceHeight};
}

void LiveInput::poll(Engine& engine, std::vector<InputEvent>& out) {
    if (!ready_) return;
    // Phones show their on-screen keyboard only while a field is being edited; desktops
    // keep text input on all the time.
    if (SDL_HasScreenKeyboardSupport() == SDL_TRUE) {
        UiSystem* ui = engine.system<UiSystem>();
        bool editing = ui && ui->focusedField();
        if (editing != textInputOn_) {
            textInputOn_ = editing;
            if (editing) SDL_StartTextInput();
            else SDL_StopTextInput();
        }
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: engine.app().quit(); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                setWindowSize(e.window.data1, e.window.data2);
            else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                engine.app().quit();
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches arrive as finger events; SDL's mouse copies of them would press twice.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            auto b = buttonOf(e.button.button);
            if (!b) break;
            Vec2 p = toCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            out.push_back(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::pointerDown(p, *b) : InputEvent::pointerUp(p, *b));
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            out.push_back(InputEvent::pointerMove(toCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            long long id = static_cast<long long>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN && finger_ < 0) finger_ = id;
            if (id != finger_) break;  // only the first finger is the pointer
            Vec2 p = toCanvas(e.tfinger.x * static_cast<float>(windowW_), e.tfinger.y * static_cast<float>(windowH_));
            if (e.type == SDL_FINGERDOWN) {
                out.push_back(InputEvent::pointerDown(p));
            } else if (e.type == SDL_FINGERUP) {
                out.push_back(InputEvent::pointerUp(p));
                finger_ = -1;
            } else {
                out.push_back(InputEvent::pointerMove(p));
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            auto k = keyOf(e.key.keysym.sym);
            if (!k) break;
            out.push_back(e.type == SDL_KEYDOWN ? InputEvent::keyDown(*k) : InputEvent::keyUp(*k));
            break;
        }
        case SDL_TEXTINPUT: out.push_back(InputEvent::typed(e.text.text)); break;
        default: break;
        }
    }
}

} // namespace platform
