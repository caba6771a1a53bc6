/*
 * Turns pointer positions into two axis values while the stick is held, and zeroes them on release
 * or cancel.
 */
#include "platform/ui/Joystick.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
float clampUnit(float x) {
    return std::isnan(x) ? 0.0f : std::clamp(x, -1.0f, 1.0f);
}
}  // namespace

void Joystick::setValue(float h, float v) {
    h_ = clampUnit(h);
    v_ = clampUnit(v);
}

void Joystick::follow(Vec2 p) {
    Rect r = rect();
    float reach = std::min(r.width, r.height) * 0.5f * handleRange_;
    if (reach <= 0) return;
    Vec2 d = (p - r.center()) / reach;
    float m = std::sqrt(d.x * d.x + d.y * d.y);
    // Scaling both axes keeps the direction: an offset of (2, 0) becomes (1, 0).
    if (m > 1) d = d / m;
    setValue(d.x, d.y);
}

void Joystick::pointerDown(Vec2 p) {
    held_ = true;
    follow(p);
}

void Joystick::pointerDrag(Vec2 p) {
    if (held_) follow(p);
}

void Joystick::pointerUp(Vec2, bool) {
    pointerCancel();
}

void Joystick::pointerCancel() {
    // Without a grab, values set directly survive a cancel, such as the one on disable.
    if (!held_) return;
    held_ = false;
    setValue(0, 0);
}

}  // namespace platform
