#pragma once
// An on-screen joystick: a press inside its rectangle grabs the stick and a drag moves it;
// the values are the offset from the centre over the stick's reach (half the smaller side
// times handleRange), kept within the unit circle. Released, it returns to 0. The values can
// also be set directly (scripted plays, tests).
#include "platform/ui/Control.h"

namespace platform {

class Joystick : public Control {
public:
    float horizontal() const { return h_; }
    float vertical() const { return v_; }
    // Each value clamped to −1..1.
    void setValue(float h, float v);

    float handleRange() const { return handleRange_; }
    void setHandleRange(float r) { handleRange_ = r > 0 ? r : 1; }

    bool held() const { return held_; }

protected:
    void pointerDown(Vec2 p) override;
    void pointerDrag(Vec2 p) override;
    void pointerUp(Vec2 p, bool click) override;
    void pointerCancel() override;

private:
    void follow(Vec2 p);

    float h_ = 0, v_ = 0;
    float handleRange_ = 1;
    bool held_ = false;
};

}  // namespace platform
