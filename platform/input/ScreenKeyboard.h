#pragma once
// The keyboard a touch screen shows while a text field is being edited. Its text arrives as the
// live input's text events, whatever brings it up.

namespace platform {

class ScreenKeyboard {
public:
    // Whether the device shows a keyboard of its own on the screen.
    static bool present();
    // Brings it up (`on`) or puts it away.
    static void show(bool on);
};

}  // namespace platform
