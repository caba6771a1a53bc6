#pragma once
// A slider from minValue to maxValue (0 to 1 by default), dragged along its rectangle.
//
// value-changed fires only on an actual change. A listener may set the value again (the
// power slider snaps to its steps that way): the change made inside a listener does not
// recurse into the listeners; once they all returned they run again with the new value, at
// most kMaxRounds times, so even listeners that keep fighting over the value terminate.
#include "platform/ui/Control.h"

namespace platform {

class Slider : public Control {
public:
    static constexpr int kMaxRounds = 8;
    enum class Direction { LeftToRight, BottomToTop };

    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    // Clamped to the range; fires value-changed when the value changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    // Swaps the bounds when given in the wrong order; the value is clamped into the new range.
    void setRange(float min, float max);
    // The value as 0..1 of the range.
    float normalizedValue() const;
    void setNormalizedValue(float t);

    Direction direction() const { return direction_; }
    void setDirection(Direction d) { direction_ = d; }

    // The value the pointer at p stands for along the slider's rectangle.
    float valueAt(Vec2 p) const;

protected:
    void pointerDown(Vec2 p) override;
    void pointerDrag(Vec2 p) override;

private:
    float clampValue(float v) const;

    float value_ = 0;
    float min_ = 0;
    float max_ = 1;
    Direction direction_ = Direction::LeftToRight;
    bool notifying_ = false;
    bool changedWhileNotifying_ = false;
};

}  // namespace platform
