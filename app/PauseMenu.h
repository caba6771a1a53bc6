#pragma once
// The pause menu of the window: "PAUSED" over the dimmed last frame, and two buttons, RESUME
// and QUIT. It is the window's, not the game's: nothing of it is in the scene, the report or
// a recording, and the game does not run while it shows.
//
// Mouse or touch: a press and release on a button chooses it (the pointer over a button
// selects it). Keys and gamepad: Up and Down move the selection, Return, Space or A choose;
// P, Start, Escape or B resume at once (the pause key toggles; back closes the menu).
#include "platform/input/LiveInput.h"
#include "platform/render/Overlay.h"

namespace app {

class PauseMenu {
public:
    enum class Action { None, Resume, Quit };
    enum Item { kResume = 0, kQuit = 1, kItems = 2 };

    // A button's rectangle in canvas units (1080 x 1920, origin bottom-left).
    static platform::Rect itemRect(int item);

    Action handle(const platform::LiveInput::MenuInput& input);
    int selected() const { return selected_; }
    // What the window draws over the frame.
    platform::Overlay overlay() const;
    // The game's frame rate before the pause, shown in a corner of the menu (0: not known yet).
    void setFrameRate(double framesPerSecond) { framesPerSecond_ = framesPerSecond; }
    double frameRate() const { return framesPerSecond_; }

private:
    static int itemAt(platform::Vec2 p);

    int selected_ = kResume;
    int pressed_ = -1;  // the button a press began on
    double framesPerSecond_ = 0;
};

}  // namespace app
