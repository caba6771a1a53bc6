/*
 * Maps pointer positions to a value in a range and notifies listeners in rounds. Presses, drags,
 * range changes and normalized values all end in setValue, where clamping and the change test
 * happen.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"

namespace platform {

float Slider::clampValue(float v) const {
    // NaN fails every comparison, so the clamp would let it through.
    if (std::isnan(v)) return min_;
    return std::clamp(v, min_, max_);
}

void Slider::setValueWithoutNotify(float v) {
    value_ = clampValue(v);
}

void Slider::setValue(float v) {
    v = clampValue(v);
    if (v == value_) return;
    value_ = v;
    // A nested call only stores the value and leaves the notifying to the outer loop.
    if (notifying_) {
        changedWhileNotifying_ = true;
        return;
    }
    // A listener may destroy this slider; the token is held locally so the loop can return before
    // touching a member.
    auto life = this->life();
    notifying_ = true;
    for (int round = 0; round < kMaxRounds; ++round) {
        changedWhileNotifying_ = false;
        fire(onValueChanged, "value-changed", value_);
        if (!life->alive) return;
        // If 0.37 is snapped to 0.4 by a listener, round one sends 0.37, round two sends 0.4, and
        // the loop ends.
        if (!changedWhileNotifying_) break;
        if (round == kMaxRounds - 1)
            engine().log().warning(
                "ui", sceneObject().path() + ": slider listeners kept changing the value; stopped notifying");
    }
    notifying_ = false;
}

void Slider::setRange(float min, float max) {
    if (std::isnan(min) || std::isnan(max)) return;
    if (min > max) std::swap(min, max);
    min_ = min;
    max_ = max;
    // Narrowing 0..1 to 0..0.5 turns 0.8 into 0.5 and fires.
    setValue(value_);
}

float Slider::normalizedValue() const {
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

void Slider::setNormalizedValue(float t) {
    setValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f));
}

float Slider::valueAt(Vec2 p) const {
    Rect r = rect();
    float t = 0;
    if (direction_ == Direction::LeftToRight)
        t = r.width > 0 ? (p.x - r.x) / r.width : 0;
    else
        t = r.height > 0 ? (p.y - r.y) / r.height : 0;
    return min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f);
}

void Slider::pointerDown(Vec2 p) {
    setValue(valueAt(p));
}
void Slider::pointerDrag(Vec2 p) {
    setValue(valueAt(p));
}

}  // namespace platform
