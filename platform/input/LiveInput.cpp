/*
 * Turns SDL events into input events while the game runs and into menu input while it is paused.
 * poll and pollMenu drain the same queue and share translate, which also does the side work:
 * quitting, window size, gamepads coming and going, window commands. note records in the held
 * flags what the game was told is down. pollMenu checks releases against those flags and sets them
 * aside in releases_, and the first poll after resumeGame hands them over before it reads anything
 * new.
 */
#include "platform/input/LiveInput.h"

#include <SDL.h>

#include <optional>

#include "platform/engine/Engine.h"
#include "platform/input/ScreenKeyboard.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

namespace platform {

namespace {

// Keycodes follow the keyboard layout, so W, A, S and D are the letters wherever they sit. P and
// F11 map to nothing here: they are the window's keys, and translate deals with them itself.
std::optional<Key> keyOf(SDL_Keycode k) {
    switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return Key::Back;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Return;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_w:
        return Key::W;
    case SDLK_a:
        return Key::A;
    case SDLK_s:
        return Key::S;
    case SDLK_d:
        return Key::D;
    default:
        return std::nullopt;
    }
}

// A gamepad's buttons on the keys the game reads (Start is the pause command instead).
std::optional<Key> keyOfPad(Uint8 b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
        return Key::Space;
    case SDL_CONTROLLER_BUTTON_X:
        return Key::Return;
    case SDL_CONTROLLER_BUTTON_B:
        return Key::Back;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return Key::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return Key::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return Key::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return Key::Right;
    default:
        return std::nullopt;
    }
}

bool isPointer(InputEvent::Kind k) {
    return k == InputEvent::Kind::PointerDown || k == InputEvent::Kind::PointerUp || k == InputEvent::Kind::PointerMove;
}

// Pointer buttons as the game counts them, 0 primary and 1 secondary. Other mouse buttons give
// nothing, so the caller drops their presses and releases alike.
std::optional<int> buttonOf(Uint8 b) {
    if (b == SDL_BUTTON_LEFT) return 0;
    if (b == SDL_BUTTON_RIGHT) return 1;
    return std::nullopt;
}

}  // namespace

LiveInput::LiveInput() {
    ready_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    // Without gamepad support (or without a gamepad) the keyboard and mouse play as ever;
    // nothing to say about it. Pads already plugged in arrive as device-added events.
    padsReady_ = ready_ && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

// Pads are closed while their subsystem still runs, and the subsystems stop in the reverse order
// of their start. SDL counts starts and stops, so the two flags keep this from giving back a start
// that did not succeed.
LiveInput::~LiveInput() {
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    pads_.clear();
    if (padsReady_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (ready_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void LiveInput::openPad(int deviceIndex) {
    if (!padsReady_ || !SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    // The device index is only a place in SDL's current list and shifts as pads come and go. The
    // instance id stays with the pad and is what its removal event carries, so it is the map's
    // key.
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (pads_.count(id)) {
        SDL_GameControllerClose(pad);  // opened twice: SDL counts, so give the extra back
        return;
    }
    pads_[id] = pad;
}

void LiveInput::closePad(int instanceId) {
    auto it = pads_.find(instanceId);
    // Removal is also reported for devices that openPad passed over, such as plain joysticks, so
    // an unknown id is simply ignored.
    if (it == pads_.end()) return;
    SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
    pads_.erase(it);
}

void LiveInput::setViewport(int x, int y, int width, int height) {
    // An empty size is ignored and the last good one stays, which keeps the divisors in toCanvas
    // above zero.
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
    // After the first accepted setViewport a resize changes only the window size, which scales
    // touches; the viewport then stays as it was last set.
    if (!viewportSet_) {
        vx_ = vy_ = 0;
        vw_ = width;
        vh_ = height;
    }
}

Vec2 LiveInput::toCanvas(float px, float py) const {
    // With a 540 x 960 viewport at (100, 0), pixel (370, 240) gives u = 270 / 540 = 0.5 and v =
    // 240 / 960 = 0.25, so the point is half the reference width across and three quarters of the
    // reference height up. Nothing is clamped: a pixel beside the viewport lands outside the
    // canvas range.
    float u = (px - static_cast<float>(vx_)) / static_cast<float>(vw_);
    float v = (py - static_cast<float>(vy_)) / static_cast<float>(vh_);
    return {u * Canvas::kReferenceWidth, (1.0f - v) * Canvas::kReferenceHeight};
}

std::vector<LiveInput::Command> LiveInput::takeCommands() {
    std::vector<Command> c;
    // The swap empties the member in the same step, so a command is handed out once.
    c.swap(commands_);
    return c;
}

void LiveInput::resumeGame() {
    // Only a flag: the releases need an event list to go into, and the next poll brings one.
    resumed_ = true;
}

// Must see each event the game is given, since pollMenu trusts these flags to decide which
// releases the game still needs. Button 1 has its own slot and any other number counts as the
// primary.
void LiveInput::note(const InputEvent& e) {
    switch (e.kind) {
    case InputEvent::Kind::KeyDown:
        keysHeld_[static_cast<std::size_t>(e.key)] = true;
        break;
    case InputEvent::Kind::KeyUp:
        keysHeld_[static_cast<std::size_t>(e.key)] = false;
        break;
    case InputEvent::Kind::PointerDown:
        buttonsHeld_[e.button == 1 ? 1 : 0] = true;
        break;
    case InputEvent::Kind::PointerUp:
        buttonsHeld_[e.button == 1 ? 1 : 0] = false;
        break;
    default:
        break;
    }
}

// The game's reading of one event: window and device bookkeeping, then the pointer, the
// keys and the pads. Events the game has no use for append nothing.
bool LiveInput::translate(Engine& engine, const void* raw, std::vector<InputEvent>& out) {
    // The header takes a void pointer because it includes nothing of SDL; the caller must pass an
    // SDL_Event.
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    switch (e.type) {
    case SDL_QUIT:
        engine.app().quit();
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
            setWindowSize(e.window.data1, e.window.data2);
        else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
            engine.app().quit();
        break;
    case SDL_CONTROLLERDEVICEADDED:
        // Here `which` is a device index, while in the removal event below it is an instance id.
        // The two must not be swapped.
        openPad(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        closePad(e.cdevice.which);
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
        out.push_back(
            InputEvent::pointerMove(toCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))));
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
        long long id = static_cast<long long>(e.tfinger.fingerId);
        // A finger claims the pointer only when none holds it. If a second finger stays down after
        // the first lifts, its moves are still ignored until a new touch begins.
        if (e.type == SDL_FINGERDOWN && finger_ < 0) finger_ = id;
        if (id != finger_) break;  // only the first finger is the pointer
        // SDL gives touch positions as fractions of the window, so they become pixels first: x =
        // 0.5 in a window 1080 wide is pixel 540. Mouse positions are pixels already.
        Vec2 p = toCanvas(e.tfinger.x * static_cast<float>(windowW_), e.tfinger.y * static_cast<float>(windowH_));
        if (e.type == SDL_FINGERDOWN) {
            out.push_back(InputEvent::pointerDown(p));
        } else if (e.type == SDL_FINGERUP) {
            out.push_back(InputEvent::pointerUp(p));
            // Cleared only after the release went out, so the next finger to come down can take
            // over.
            finger_ = -1;
        } else {
            out.push_back(InputEvent::pointerMove(p));
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // The system's auto-repeat is dropped, so a held key is one KeyDown and a held F11 does
        // not flip fullscreen again and again.
        if (e.key.repeat) break;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11) {
            commands_.push_back(Command::Fullscreen);
            break;
        }
        if (e.key.keysym.sym == SDLK_p) {
            // P types a 'p' into a field being edited; elsewhere it is the pause key.
            UiSystem* ui = engine.system<UiSystem>();
            if (ui && ui->focusedField()) break;
            if (e.type == SDL_KEYDOWN) {
                commands_.push_back(Command::Pause);
                // True makes poll stop at this event and leave the rest of the queue to the menu.
                // The release of P gives the game nothing.
                return true;
            }
            break;
        }
        auto k = keyOf(e.key.keysym.sym);
        if (!k) break;
        out.push_back(e.type == SDL_KEYDOWN ? InputEvent::keyDown(*k) : InputEvent::keyUp(*k));
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
            if (e.type == SDL_CONTROLLERBUTTONDOWN) {
                commands_.push_back(Command::Pause);
                return true;
            }
            break;
        }
        auto k = keyOfPad(e.cbutton.button);
        if (!k) break;
        out.push_back(e.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::keyDown(*k) : InputEvent::keyUp(*k));
        break;
    }
    case SDL_TEXTINPUT:
        out.push_back(InputEvent::typed(e.text.text));
        break;
    default:
        break;
    }
    return false;
}

void LiveInput::poll(Engine& engine, std::vector<InputEvent>& out) {
    if (!ready_) return;
    if (resumed_) {
        // What was let go during the pause is let go now, before anything new.
        resumed_ = false;
        for (const InputEvent& r : releases_) {
            // The held flags are already false from pollMenu; noting the release again keeps to
            // the rule that what goes out is noted.
            out.push_back(r);
            note(r);
        }
        releases_.clear();
    }
    // Phones show their on-screen keyboard only while a field is being edited; desktops
    // keep text input on all the time.
    if (ScreenKeyboard::present()) {
        UiSystem* ui = engine.system<UiSystem>();
        bool editing = ui && ui->focusedField();
        // Acts only on a change, so the keyboard is not asked to show or hide itself on each poll.
        if (editing != textInputOn_) {
            textInputOn_ = editing;
            ScreenKeyboard::show(editing);
        }
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        const std::size_t before = out.size();
        const bool pause = translate(engine, &e, out);
        // Starts at `before` because `out` may already hold events, from the releases above, from
        // earlier in the queue or from the caller. One SDL event may also have added none.
        for (std::size_t i = before; i < out.size(); ++i) {
            note(out[i]);
            if (isPointer(out[i].kind)) pointer_ = out[i].position;
        }
        // The rest of the queue is the pause menu's. SDL ends each poll cycle with a marker
        // event; left in the queue it would end the menu's first poll before its events.
        if (pause) {
            SDL_FlushEvent(SDL_POLLSENTINEL);
            break;
        }
    }
}

void LiveInput::pollMenu(Engine& engine, std::vector<MenuInput>& out) {
    if (!ready_) return;
    using Kind = MenuInput::Kind;
    SDL_Event e;
    std::vector<InputEvent> game;
    // Each event is read twice: first as a menu key or button, then through translate as the game
    // would read it. The second reading feeds the menu's pointer and keeps the held flags true to
    // the devices.
    while (SDL_PollEvent(&e)) {
        // The menu's keys.
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            switch (e.key.keysym.sym) {
            case SDLK_p:
                out.push_back({Kind::Toggle, {}});
                break;
            case SDLK_ESCAPE:
            case SDLK_AC_BACK:
                out.push_back({Kind::Back, {}});
                break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
            case SDLK_SPACE:
                out.push_back({Kind::Activate, {}});
                break;
            case SDLK_UP:
                out.push_back({Kind::Up, {}});
                break;
            case SDLK_DOWN:
                out.push_back({Kind::Down, {}});
                break;
            case SDLK_F11:
                commands_.push_back(Command::Fullscreen);
                break;
            default:
                break;
            }
        } else if (e.type == SDL_CONTROLLERBUTTONDOWN) {
            switch (e.cbutton.button) {
            case SDL_CONTROLLER_BUTTON_START:
                out.push_back({Kind::Toggle, {}});
                break;
            case SDL_CONTROLLER_BUTTON_B:
                out.push_back({Kind::Back, {}});
                break;
            case SDL_CONTROLLER_BUTTON_A:
                out.push_back({Kind::Activate, {}});
                break;
            case SDL_CONTROLLER_BUTTON_DPAD_UP:
                out.push_back({Kind::Up, {}});
                break;
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                out.push_back({Kind::Down, {}});
                break;
            default:
                break;
            }
        }
        // The same event as the game would read it: the pointer for the menu, and the
        // releases of what the game holds, kept for when it goes on.
        game.clear();
        if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_CONTROLLERBUTTONDOWN ||
            e.type == SDL_CONTROLLERBUTTONUP) {
            // P and Start only toggle here; F11 was taken above.
            const bool windowKey = (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP)
                                       ? e.key.keysym.sym == SDLK_p || e.key.keysym.sym == SDLK_F11
                                       : e.cbutton.button == SDL_CONTROLLER_BUTTON_START;
            if (windowKey) continue;
        }
        // Still needed for quitting, resizing and pads plugged in or out during a pause. The
        // result can be dropped because P and Start were skipped above; F11 had to be skipped too,
        // or its command would be queued twice.
        translate(engine, &e, game);
        for (const InputEvent& g : game) {
            switch (g.kind) {
            case InputEvent::Kind::PointerDown:
            case InputEvent::Kind::PointerUp:
            case InputEvent::Kind::PointerMove: {
                pointer_ = g.position;
                // The menu sees only the primary button, but the bookkeeping below runs for both,
                // since the game may hold the secondary one as well.
                if (g.button == 0)
                    out.push_back({g.kind == InputEvent::Kind::PointerDown ? Kind::PointerDown
                                   : g.kind == InputEvent::Kind::PointerUp ? Kind::PointerUp
                                                                           : Kind::PointerMove,
                                   g.position});
                const std::size_t b = g.button == 1 ? 1 : 0;
                // Only a button the game believes is down owes it a release. A press that began in
                // the menu ends here unseen by the game, and clearing the flag keeps a second
                // release from being queued.
                if (g.kind == InputEvent::Kind::PointerUp && buttonsHeld_[b]) {
                    buttonsHeld_[b] = false;
                    releases_.push_back(g);
                } else if (g.kind == InputEvent::Kind::PointerDown) {
                    // Down again before the game saw it go up: for the game it never left.
                    for (auto it = releases_.begin(); it != releases_.end(); ++it)
                        if (it->kind == InputEvent::Kind::PointerUp && (it->button == 1) == (b == 1)) {
                            // Held, let go, pressed again: the release was queued with the flag
                            // false, and now it is removed with the flag true, so the game sees an
                            // unbroken hold. Letting go once more queues it anew. The break has to
                            // follow, as erasing ends the iterator's validity.
                            releases_.erase(it);
                            buttonsHeld_[b] = true;
                            break;
                        }
                }
                break;
            }
            case InputEvent::Kind::KeyUp:
                // The same rule as for buttons: the Space that activates a menu entry is not
                // released to the game unless the game held Space when the pause began.
                if (keysHeld_[static_cast<std::size_t>(g.key)]) {
                    keysHeld_[static_cast<std::size_t>(g.key)] = false;
                    releases_.push_back(g);
                }
                break;
            case InputEvent::Kind::KeyDown:
                // A key with no release waiting is left alone, so a key first pressed in the menu
                // does not reach the game as a press.
                for (auto it = releases_.begin(); it != releases_.end(); ++it)
                    if (it->kind == InputEvent::Kind::KeyUp && it->key == g.key) {
                        releases_.erase(it);
                        keysHeld_[static_cast<std::size_t>(g.key)] = true;
                        break;
                    }
                break;
            default:
                break;
            }
        }
    }
    // The releases go out where the pointer is when the game goes on.
    for (InputEvent& r : releases_)
        if (r.kind == InputEvent::Kind::PointerUp) r.position = pointer_;
}

}  // namespace platform
