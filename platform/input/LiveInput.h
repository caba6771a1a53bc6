#pragma once
// Input from the devices, through SDL's event queue: the mouse and the first touch as the
// pointer (left button or touch primary, right button secondary), Escape and the Android back
// key as Back, the arrow keys, space, return, backspace and typed text. Closing the window
// quits the application.
//
// Window pixels (origin top-left, y down) become canvas units (origin bottom-left, y up)
// through the viewport: the part of the window where the canvas is shown. The renderer sets it
// when it lays out the window; until then it is the whole window.
// This is the only place that drains SDL's event queue, so the renderer must not poll it.
#include "platform/input/InputSource.h"
#include "platform/ui/Vec2.h"

namespace platform {

class LiveInput : public InputSource {
public:
    LiveInput();
    ~LiveInput() override;
    LiveInput(const LiveInput&) = delete;
    LiveInput& operator=(const LiveInput&) = delete;

    // False when SDL's event system could not start; the source then reports nothing.
    bool ready() const { return ready_; }

    // In window pixels.
    void setViewport(int x, int y, int width, int height);
    void setWindowSize(int width, int height);
    Vec2 toCanvas(float pixelX, float pixelY) const;

    void poll(Engine& engine, std::vector<InputEvent>& out) override;

private:
    bool ready_ = false;
    bool viewportSet_ = false;
    int windowW_ = 1080, windowH_ = 1920;
    int vx_ = 0, vy_ = 0, vw_ = 1080, vh_ = 1920;
    long long finger_ = -1;
    bool textInputOn_ = false;  // the touch that acts as the pointer, -1 while none is down
};

} // namespace platform
