#pragma once
// A flat panel the window's loop draws over a finished frame, outside the game's scene (the
// pause menu): first `dim` over the whole window, then the boxes and the texts in order, in
// canvas units (1080 x 1920, origin bottom-left) on the window's 9 : 16 canvas rectangle.
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/ui/Rect.h"

namespace platform {

struct Overlay {
    struct Box {
        Rect rect;
        Color color;
        // A registered picture tinted by `color`, as an image shows it; empty or unknown: a
        // plain rectangle.
        std::string picture = {};
    };
    struct Text {
        std::string text;
        Rect rect;  // centred in it
        float fontSize = 64;
        Color color;
    };
    Color dim{0, 0, 0, 0.6f};
    std::vector<Box> boxes;
    std::vector<Text> texts;
};

}  // namespace platform
