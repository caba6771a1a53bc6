#pragma once
// The back key. On Android most screens quit on it, and the stage, result, extra-stage and
// costume-room screens first store the worn hat; no screen stores scores on it. On the
// desktop the same key (Escape) is a back key as desktop users expect one: see
// DesktopBackKey.

namespace platform {
class Engine;
}

namespace game {

class BackKey {
public:
    // On Android, the back key went down this frame.
    static bool Pressed(platform::Engine& engine);
    // On the desktop (any platform but Android), Escape went down this frame.
    static bool DesktopPressed(platform::Engine& engine);
    // On a back-key press: store "hat" = `StartingGameManager.hat` (a home value, loaded at
    // boot and by the home screen, so it is the hat being worn) and quit. True when it quit,
    // so the caller does nothing more this frame.
    static bool QuitStoringHat(platform::Engine& engine);
};

}  // namespace game
