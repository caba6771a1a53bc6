#include "platform/ui/Button.h"

namespace platform {

bool Button::press() {
    if (!acceptsPointer()) return false;
    auto life = this->life();
    Vec2 c = rect().center();
    pointerDown(c);
    if (life->alive && acceptsPointer()) pointerUp(c, true);
    return true;
}

void Button::pointerDown(Vec2) {
    pressed_ = true;
    fire(onPointerDown, "pointer-down");
}

void Button::pointerExit() {
    pressed_ = false;
    fire(onPointerExit, "pointer-exit");
}

void Button::pointerEnter() {
    pressed_ = true;
}

void Button::pointerUp(Vec2, bool click) {
    pressed_ = false;
    auto life = this->life();
    fire(onPointerUp, "pointer-up");
    // A pointer-up listener may have hidden or destroyed the button; then there is no click.
    if (click && life->alive && acceptsPointer()) fire(onClick, "click");
}

void Button::pointerCancel() {
    pressed_ = false;
}

}  // namespace platform
