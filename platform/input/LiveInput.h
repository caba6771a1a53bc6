#pragma once
// Input from the devices, through SDL's event queue: the mouse and the first touch as the
// pointer (left button or touch primary, right button secondary), Escape and the Android back
// key as Back, the arrow keys, space, return, backspace and typed text. Closing the window
// quits the application.
//
// Gamepads (SDL's game controllers, opened as they are plugged in; none is fine) give the
// same keys: A is Space, X is Return, B is Back, the D-pad the arrows.
//
// Two keys belong to the window, not to the game, and never reach the game's input (so a
// recording never holds them): P or a gamepad's Start asks for a pause, F11 for fullscreen.
// They are commands for the window's loop (takeCommands). A pause request ends the frame's
// polling there: what came after it is the pause menu's, read with pollMenu while the game
// stands still. When the game goes on (resumeGame), the first poll releases what was let go
// during the pause, so the game never keeps a key or button down that is up.
//
// Window pixels (origin top-left, y down) become canvas units (origin bottom-left, y up)
// through the viewport: the part of the window where the canvas is shown. The renderer sets it
// when it lays out the window; until then it is the whole window.
// This is the only place that drains SDL's event queue, so the renderer must not poll it.
#include <array>
#include <map>
#include <vector>

#include "platform/input/InputSource.h"
#include "platform/ui/Vec2.h"

namespace platform {

class LiveInput : public InputSource {
public:
    enum class Command { Pause, Fullscreen };

    // What the pause menu reads: its own keys and the pointer, in canvas units.
    struct MenuInput {
        enum class Kind {
            Toggle,       // P, a gamepad's Start
            Back,         // Escape, the back key, a gamepad's B
            Activate,     // Return, Space, a gamepad's A
            Up,           // up arrow, D-pad up
            Down,         // down arrow, D-pad down
            PointerDown,  // primary button or touch
            PointerUp,
            PointerMove,
        };
        Kind kind = Kind::Toggle;
        Vec2 position;
    };

    LiveInput();
    ~LiveInput() override;
    LiveInput(const LiveInput&) = delete;
    LiveInput& operator=(const LiveInput&) = delete;

    // False when SDL's event system could not start; the source then reports nothing.
    bool ready() const { return ready_; }
    // Gamepads open now.
    int gamepads() const { return static_cast<int>(pads_.size()); }

    // In window pixels.
    void setViewport(int x, int y, int width, int height);
    void setWindowSize(int width, int height);
    Vec2 toCanvas(float pixelX, float pixelY) const;

    void poll(Engine& engine, std::vector<InputEvent>& out) override;

    // The window's commands seen since the last call, in order.
    std::vector<Command> takeCommands();
    // While the game is paused: drains the queue into the menu's input (a fullscreen key is
    // still a command; a quit still quits).
    void pollMenu(Engine& engine, std::vector<MenuInput>& out);
    // The game goes on after a pause.
    void resumeGame();

private:
    // One SDL event as the game's input, or a command, or nothing; true when it was a pause.
    bool translate(Engine& engine, const void* sdlEvent, std::vector<InputEvent>& out);
    void note(const InputEvent& e);
    void openPad(int deviceIndex);
    void closePad(int instanceId);

    bool ready_ = false;
    bool padsReady_ = false;
    bool viewportSet_ = false;
    int windowW_ = 1080, windowH_ = 1920;
    int vx_ = 0, vy_ = 0, vw_ = 1080, vh_ = 1920;
    long long finger_ = -1;  // the touch that acts as the pointer, -1 while none is down
    bool textInputOn_ = false;
    std::map<int, void*> pads_;  // by joystick instance id
    std::vector<Command> commands_;
    // What the game holds down, so a pause can give it back its releases.
    std::array<bool, kKeyCount> keysHeld_{};
    std::array<bool, 2> buttonsHeld_{};
    Vec2 pointer_;
    std::vector<InputEvent> releases_;
    bool resumed_ = false;
};

}  // namespace platform
