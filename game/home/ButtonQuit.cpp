/*
 * Ends the game or closes the question panel, depending on the name of the clicked button.
 */
#include "game/home/ButtonQuit.h"

#include "platform/engine/Engine.h"

namespace game {

void ButtonQuit::OnClick() {
    const std::string& name = sceneObject().name();
    if (name == "QuitYesButton") {
        engine().app().quit();
    } else if (name == "QuitNoButton") {
        // Climbs from the button's parent, so the panel may sit any number of levels above.
        for (platform::SceneObject* o = sceneObject().parent(); o; o = o->parent()) {
            if (o->name() == kPanelName) {
                o->setActive(false);
                return;
            }
        }
    }
}

}  // namespace game
