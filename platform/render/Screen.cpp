/*
 * Holds the one shared screen size, with each side at least one pixel.
 */
#include "platform/render/Screen.h"

namespace platform {

int Screen::width_ = 1080;
int Screen::height_ = 1920;

void Screen::setSize(int width, int height) {
    width_ = width < 1 ? 1 : width;
    height_ = height < 1 ? 1 : height;
}

}  // namespace platform
