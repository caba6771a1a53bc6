#pragma once
// The primary pointer (mouse or first touch) as the input layer sampled it for one frame.
#include "platform/ui/Vec2.h"

namespace platform {

struct PointerSample {
    Vec2 position;          // canvas units
    bool pressed = false;   // went down during this frame
    bool held = false;      // down at the end of this frame
    bool released = false;  // went up during this frame (a tap within one frame has both)
};

}  // namespace platform
