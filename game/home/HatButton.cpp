/*
 * Changes the worn hat through the static fields of FittingGameManager: the old object is hidden,
 * the new one is looked up under the head and shown, and the code is stored last.
 */
#include "game/home/HatButton.h"

#include "game/home/FittingGameManager.h"
#include "game/state/Costume.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"

namespace game {

void HatButton::OnClick() {
    using Room = FittingGameManager;
    // nowHat keeps its last object after the no-hat button, so the code decides whether a hat is
    // worn.
    if (Room::hat != 0)
        if (platform::SceneObject* worn = Room::nowHat.get()) worn->setActive(false);
    Room::hat = code_;
    if (platform::SceneObject* head = Room::myHead.get(); head && !Costume::HatName(code_).empty())
        if (platform::SceneObject* hat = head->child(Costume::HatName(code_))) {
            hat->setActive(true);
            Room::nowHat = hat;
        }
    StoredSettings(engine()).set(StoredSettings::hat, Room::hat);
}

}  // namespace game
