#pragma once
// The game's icon, drawn by our own code: a baseball flying off a bat over a night city, on
// a rounded square. The window shows it (SDL's window icon) and the install puts the same
// drawing, as PNG files of the usual sizes, where desktops look for application icons.
#include "platform/render/PictureRegistry.h"

namespace app {

// The icon, `size` pixels square (16 to 1024), RGBA with a transparent margin.
platform::Picture appIcon(int size);

}  // namespace app
