#pragma once
// Keys (and a gamepad's buttons, which the input system reads as the same keys) on the
// batting controls: Space swings, Return asks for a pitch, Up and Down move the power slider
// one step. Each key acts through the control itself, exactly as a click or a drag on it
// would: a hidden or inactive control ignores its key as it ignores the pointer, and every
// rule, timer and counter stays the controls' own.
//
// On the desktop Escape (a gamepad's B) is the stage's back key: it presses RETIRE, which asks
// "リタイアしますか？", and with that question open it presses its NO. So Escape twice is
// nothing, and leaving the play still takes the YES of the question. While RETIRE is hidden
// (the intro, the ball camera) Escape does nothing, as a click could not. On Android the
// stage driver's own back-key rule applies instead.
//
// The keys come through the input system, so a recorded play holds them as "key space",
// "key return", "key up", "key down", "key back" and replays them headless, frame for frame.
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class KeyboardControls : public platform::Behaviour {
public:
    // The stage's controls, by the paths every batting stage gives them.
    static constexpr const char* kSwingButton = "Canvas/SwingButton";
    static constexpr const char* kGoButton = "Canvas/GoButton";
    static constexpr const char* kPowerSlider = "Canvas/Slider";
    static constexpr const char* kRetireButton = "Canvas/RetireButton";
    static constexpr const char* kRetirePanel = "Canvas/RetirePanel";
    static constexpr const char* kRetireNoButton = "Canvas/RetirePanel/RetireNoButton";

    std::string className() const override { return "KeyboardControls"; }
    void update() override;

    // The power slider's step above and below a value (the value itself at the ends); a
    // value between steps moves to the nearest step in that direction.
    static float stepUp(float v);
    static float stepDown(float v);

private:
    bool click(const char* path);
    bool moveSlider(bool up);
    void back();
};

}  // namespace game
