/*
 * start() resets the shared fields, reads the stored codes, and then shows the matching hat and
 * uniform on the heroine. The fields are static, so other behaviours can use them without holding
 * this object. From then on update() only waits for the back key.
 */
#include "game/home/FittingGameManager.h"

#include "game/state/BackKey.h"
#include "game/state/Costume.h"
#include "game/state/Music.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"

namespace game {

platform::StaticField<int> FittingGameManager::hat{"FittingGameManager", "hat", 0};
platform::StaticField<int> FittingGameManager::cloth{"FittingGameManager", "cloth", 0};
platform::ObjectRef FittingGameManager::nowHat;
platform::ObjectRef FittingGameManager::myHead;
platform::ObjectRef FittingGameManager::player;

void FittingGameManager::start() {
    platform::Engine& e = engine();
    const StoredSettings stored(e);
    buttonNum = 0;
    Music::ApplySwitch(e);
    hat = stored.get(StoredSettings::hat);
    // Cleared before the search, so that no head or hat from an earlier visit remains when nothing
    // is found this time.
    myHead = nullptr;
    nowHat = nullptr;
    if (platform::SceneObject* heroine = e.find("Humanoid")) SearchHead(heroine);
    cloth = stored.get(StoredSettings::cloth);
    player = e.find("Humanoid");

    // Codes outside the tables change nothing.
    if (platform::SceneObject* head = myHead.get(); head && !Costume::HatName(hat).empty())
        if (platform::SceneObject* worn = head->child(Costume::HatName(hat))) {
            worn->setActive(true);
            // Set only when a hat was really shown, so null means that this start put none on.
            nowHat = worn;
        }
    // Only the stored uniform is put on; which others start shown is the scene's.
    if (platform::SceneObject* p = player.get(); p && !Costume::UniformName(cloth).empty())
        if (platform::SceneObject* uniform = p->child(Costume::UniformName(cloth))) uniform->setActive(true);
}

void FittingGameManager::SearchHead(platform::SceneObject* obj) {
    if (!obj) return;
    for (platform::SceneObject* child : obj->children()) {
        // Tested before the descent, so a match returns without searching below itself: of two
        // nested heads the outer one wins.
        if (obj->name() == "J_Bip_C_Head") {
            myHead = obj;
            return;
        }
        SearchHead(child);
    }
}

void FittingGameManager::update() {
    if (!BackKey::Pressed(engine())) return;
    // Saves the shared field as it stands now, not the code read at the start. The uniform needs
    // no saving here because its button stores it on click.
    StoredSettings(engine()).set(StoredSettings::hat, hat);
    engine().app().quit();
}

}  // namespace game
