#pragma once
// The four-step power slider: any value it is dragged to snaps to 0, 0.333, 0.666 or 1.
#include <array>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace platform {
class Slider;
}

namespace game {

class PowerSlider : public platform::Behaviour {
public:
    // The four values the slider rests on, lowest first (what Snap gives).
    static constexpr std::array<float, 4> kSteps{0.0f, 0.333f, 0.666f, 1.0f};

    std::string className() const override { return "PowerSlider"; }
    void awake() override;

    // Bound to the slider's value-changed event.
    void MoveBar();
    // The step a value snaps to; values in the narrow gaps between steps stay as they are.
    static float Snap(float v);

    platform::Handle<platform::Slider> powerSlider;
};

}  // namespace game
