#include "game/home/ButtonQuit.h"

#include "platform/engine/Engine.h"

namespace game {

void ButtonQuit::OnClick() {
    const std::string& name = sceneObject().name();
    if (name == "QuitYesButton") {
        engine().app().quit();
    } else if (name == "QuitNoButton") {
        if (platform::SceneObject* panel = sceneObject().parent()) panel->setActive(false);
    }
}

} // namespace game
