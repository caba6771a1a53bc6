#pragma once
// The home screen's driver. On the first launch it creates the stored keys the other screens
// count on; each time it starts it loads the home values (the worn costume, the player's name
// and id tag, the music and sound switches), shows the name, dresses the heroine, shows the
// "new" badge while a newly earned uniform waits in the costume room, and closes the settings
// panel when the player taps where no control is.
//
// The back key: on Android it quits at once. On the desktop Escape closes the open panel (the
// quit question, the settings panel, the name panel reopened to change the name) and otherwise
// asks whether to quit, in "Canvas/QuitPanel" (see ButtonQuit). The first launch's name panel
// stays until a name is decided: Escape asks whether to quit over it.
//
// The home values are the static fields of `HomeValues` (game/state), inherited here so that
// `StartingGameManager::hat` and the rest name them as the other screens know them.
#include <string>

#include "game/state/HomeValues.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Vec2.h"

namespace game {

class StoredSettings;

class StartingGameManager : public platform::Behaviour, public HomeValues {
public:
    std::string className() const override { return "StartingGameManager"; }
    void awake() override;
    void start() override;
    void update() override;

    // Bound to a control: closes the settings panel when it is shown.
    void ClosePanel();
    // True when a control or a picture that takes touches lies at the point (canvas units);
    // controls that let touches through do not count.
    static bool IsUGUIHit(const platform::Engine& engine, platform::Vec2 position);
    // First launch: "firstplay" = 1 and 0 under every counter the game reads (each stage's plays,
    // best and first-clear key, "watch" and the lock slots' marks), each only when it is absent.
    static void CreateMissingKeys(const StoredSettings& settings);
    // The badge shows while a stage's notice of its uniform ("stage3firstplay" .. "stage6firstplay")
    // is 1: a new uniform is waiting.
    static bool NewUniformWaiting(const StoredSettings& settings);

    platform::ObjectRef panel;     // the settings panel "Canvas/SettingPanel"
    platform::ObjectRef newImage;  // the badge, the child "NewImage" of "Canvas"

    // The worn hat object, the heroine's head bone and the heroine: the home screen's own.
    static platform::ObjectRef nowHat;
    static platform::ObjectRef myHead;
    static platform::ObjectRef player;

    // Our own: the desktop's "quit the game?" panel, "Canvas/QuitPanel".
    platform::ObjectRef quitPanel;

private:
    void desktopBack();
    platform::ObjectRef namePanel_;
};

}  // namespace game
