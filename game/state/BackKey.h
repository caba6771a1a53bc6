#pragma once
// The Android back key: most screens quit on it, and the stage, result, extra-stage and
// costume-room screens first store the worn hat. No screen stores scores on it.

namespace platform {
class Engine;
}

namespace game {

class BackKey {
public:
    // On Android, the back key went down this frame.
    static bool Pressed(platform::Engine& engine);
    // On a back-key press: store "hat" = `StartingGameManager.hat` (a home value) and quit.
    // True when it quit, so the caller does nothing more this frame.
    static bool QuitStoringHat(platform::Engine& engine);
};

} // namespace game
