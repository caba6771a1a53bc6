/*
 * Snaps the slider to its steps by writing the corrected value back whenever MoveBar finds it off
 * a step.
 */
#include "game/stage/PowerSlider.h"

#include "platform/ui/Slider.h"

namespace game {

void PowerSlider::awake() {
    powerSlider = sceneObject().getComponent<platform::Slider>();
}

float PowerSlider::Snap(float v) {
    if (v >= 0.0f && v <= 0.165f) return 0.0f;
    if (v > 0.168f && v <= 0.49800003f) return 0.333f;
    if (v > 0.501f && v <= 0.83100003f) return 0.666f;
    if (v > 0.835f && v <= 1.0f) return 1.0f;
    return v;
}

void PowerSlider::MoveBar() {
    if (!powerSlider) powerSlider = sceneObject().getComponent<platform::Slider>();
    if (!powerSlider) return;
    float v = powerSlider->value();
    float snapped = Snap(v);
    // A step snaps to itself, 0.333 to 0.333, so a call repeated after this write changes nothing.
    if (snapped != v) powerSlider->setValue(snapped);
}

}  // namespace game
