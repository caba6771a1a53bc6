#pragma once
// The input state of the frame, sampled once in the engine's input step from the source.
//
// Pointer: the mouse or the first touch, in canvas units (see platform/ui/Canvas.h); button 0
// is the primary (left button, touch), 1 the secondary. Keys: pressed this frame, held,
// released this frame. A press and release within one frame (a scripted tap or key) reads as
// pressed and released in that frame and not held. Axes: "Horizontal" and "Vertical" (−1..1)
// from the arrow keys and W A S D or, when none is held, the stick a script sets; "Mouse X" and
// "Mouse Y", the pointer's movement this frame (a tenth of its canvas units).
//
// It hands the pointer and typed text on to the UiSystem, whose slot comes after its own
// (platform/engine/System.h).
#include <array>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/System.h"
#include "platform/input/InputSource.h"

namespace platform {

class JoystickKeys;

class InputSystem : public System {
public:
    static constexpr float kMouseAxisScale = 0.1f;

    InputSystem() : System(SystemSlot::Input) {}
    explicit InputSystem(std::unique_ptr<InputSource> source) : System(SystemSlot::Input), source_(std::move(source)) {}

    void setSource(std::unique_ptr<InputSource> source) { source_ = std::move(source); }
    InputSource* source() const { return source_.get(); }

    // A replay (a recorded play being watched): from now on the game reads only `replay`'s
    // input, from a state with nothing held and the pointer at the origin, as the play's first
    // run did. The source is still polled (the window's events keep coming) but what it brings
    // is held back from the game: liveEvents() has it, for whatever leaves the replay.
    void beginReplay(std::unique_ptr<InputSource> replay);
    // Back to the source, from a state with nothing held.
    void endReplay();
    InputSource* replay() const { return replay_.get(); }
    bool replaying() const { return replay_ != nullptr; }
    // This frame's events of the source while a replay plays.
    const std::vector<InputEvent>& liveEvents() const { return live_; }

    bool pointerPressed(int button = 0) const { return buttonState(button).pressed; }
    bool pointerHeld(int button = 0) const { return buttonState(button).held; }
    bool pointerReleased(int button = 0) const { return buttonState(button).released; }
    Vec2 pointerPosition() const { return position_; }
    Vec2 pointerDelta() const { return delta_; }

    bool keyPressed(Key k) const { return keys_[index(k)].pressed; }
    bool keyHeld(Key k) const { return keys_[index(k)].held; }
    bool keyReleased(Key k) const { return keys_[index(k)].released; }
    bool backPressed() const { return keyPressed(Key::Back); }

    // Unknown names read 0 (and are logged once).
    float axis(std::string_view name) const;
    Vec2 stick() const { return stick_; }

    // Text typed this frame.
    const std::string& typedText() const { return typed_; }
    // This frame's events as the source gave them (the recorder writes them out).
    const std::vector<InputEvent>& events() const { return events_; }

    // On-screen joysticks the keys steer (JoystickKeys), while they are live.
    void add(JoystickKeys* j);
    void remove(JoystickKeys* j);
    const std::vector<JoystickKeys*>& keySticks() const { return sticks_; }

    // The source's problems (script errors) for the run report.
    std::vector<std::string> errors() const { return source_ ? source_->errors() : std::vector<std::string>{}; }

    void sampleInput(Engine& engine) override;

private:
    struct State {
        bool held = false, pressed = false, released = false;
    };
    static constexpr std::size_t index(Key k) { return static_cast<std::size_t>(k); }
    const State& buttonState(int b) const { return b == 1 ? buttons_[1] : buttons_[0]; }
    void apply(const InputEvent& e);
    // +1 while either `plus` key is down, −1 for either `minus` key, 0 for both or neither.
    float keyAxis(Key minus, Key minus2, Key plus, Key plus2) const;

    void clearState();

    std::unique_ptr<InputSource> source_;
    std::unique_ptr<InputSource> replay_;
    std::vector<InputEvent> live_;
    std::vector<InputEvent> events_;
    std::array<State, 2> buttons_{};
    std::array<State, kKeyCount> keys_{};
    Vec2 position_;
    Vec2 delta_;
    Vec2 stick_;
    std::string typed_;
    Engine* engine_ = nullptr;
    std::vector<JoystickKeys*> sticks_;
    mutable std::set<std::string, std::less<>> unknownAxes_;
};

}  // namespace platform
