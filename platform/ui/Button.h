#pragma once
// A push button. A press over it sends pointer-down; a release sends pointer-up and, when the
// pointer is still over the button, click; leaving the button while pressed sends pointer-exit.
#include "platform/ui/Control.h"

namespace platform {

class Button : public Control {
public:
    UiEvent<> onClick;
    UiEvent<> onPointerDown;
    UiEvent<> onPointerUp;
    UiEvent<> onPointerExit;

    // Held down with the pointer over it.
    bool pressed() const { return pressed_; }

    // A whole press and release as a player would make it: pointer-down, pointer-up, click.
    // Nothing happens unless the button accepts the pointer (active, enabled, interactable).
    bool press();

protected:
    void pointerDown(Vec2 p) override;
    void pointerExit() override;
    void pointerEnter() override;
    void pointerUp(Vec2 p, bool click) override;
    void pointerCancel() override;

private:
    bool pressed_ = false;
};

}  // namespace platform
