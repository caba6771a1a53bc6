// The screen keyboard on the desktop and phones: SDL's.
#include <SDL.h>

#include "platform/input/ScreenKeyboard.h"

namespace platform {

bool ScreenKeyboard::present() {
    return SDL_HasScreenKeyboardSupport() == SDL_TRUE;
}

void ScreenKeyboard::show(bool on) {
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

}  // namespace platform
