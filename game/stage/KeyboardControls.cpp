#include "game/stage/KeyboardControls.h"

#include <algorithm>

#include "game/stage/PowerSlider.h"
#include "game/state/BackKey.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

namespace game {

namespace {
// Values this close to a step stand on it (the steps are written to three decimals).
constexpr float kOnStep = 1e-3f;
}  // namespace

float KeyboardControls::stepUp(float v) {
    for (float s : PowerSlider::kSteps)
        if (s > v + kOnStep) return s;
    return std::max(v, PowerSlider::kSteps.back());
}

float KeyboardControls::stepDown(float v) {
    for (auto it = PowerSlider::kSteps.rbegin(); it != PowerSlider::kSteps.rend(); ++it)
        if (*it < v - kOnStep) return *it;
    return std::min(v, PowerSlider::kSteps.front());
}

void KeyboardControls::update() {
    auto* input = engine().system<platform::InputSystem>();
    if (!input) return;
    using platform::Key;
    if (input->keyPressed(Key::Space)) click(kSwingButton);
    if (input->keyPressed(Key::Return)) click(kGoButton);
    if (input->keyPressed(Key::Up)) moveSlider(true);
    if (input->keyPressed(Key::Down)) moveSlider(false);
    if (BackKey::DesktopPressed(engine())) back();
}

void KeyboardControls::back() {
    // The question open: NO closes it. Otherwise RETIRE opens it, when it is shown.
    if (engine().find(kRetirePanel))
        click(kRetireNoButton);
    else
        click(kRetireButton);
}

bool KeyboardControls::click(const char* path) {
    platform::SceneObject* obj = engine().find(path);
    auto* button = obj ? obj->getComponent<platform::Button>() : nullptr;
    // press() is a whole click, refused like the pointer's when the button takes none.
    return button && button->press();
}

bool KeyboardControls::moveSlider(bool up) {
    platform::SceneObject* obj = engine().find(kPowerSlider);
    auto* slider = obj ? obj->getComponent<platform::Slider>() : nullptr;
    if (!slider || !slider->acceptsPointer()) return false;
    const float v = slider->value();
    // The slider's value-changed handlers run as for a drag (the power slider snaps to its
    // step, where the value already is).
    slider->setValue(up ? stepUp(v) : stepDown(v));
    return true;
}

}  // namespace game
