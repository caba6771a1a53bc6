#include "game/settings/Bgm.h"

#include "game/settings/DontDestroyBGM.h"
#include "game/state/Music.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"

namespace game {

void Bgm::awake() {
    auto& e = engine();
    platform::SceneObject& self = sceneObject();
    for (platform::SceneObject* older : Music::Survivors(e, self.name(), &self)) {
        if (!older->getComponent<Bgm>()) continue;
        if (Music::SameMusic(*older, self)) {
            // Inactive at once: it must not sound, and path lookups must find the survivor.
            self.setActive(false);
            e.destroy(&self);
            return;
        }
        older->setActive(false);
        e.destroy(older);
    }
    if (StoredSettings(e).get(StoredSettings::bgm) == 0) self.setActive(false);
}

void Bgm::start() {
    engine().dontDestroyOnLoad(&sceneObject());
    scene_ = engine().activeSceneName();
}

void Bgm::update() {
    auto& e = engine();
    if (e.activeSceneName() == scene_) return;
    scene_ = e.activeSceneName();
    // The new scene's own music object, if it has one that does not sort this out itself.
    platform::SceneObject& self = sceneObject();
    for (platform::SceneObject* r : e.roots()) {
        if (r == &self || r->pendingDestroy()) continue;
        // The profile pages make their own music, which survives loads from its creation.
        if (r->getComponent<DontDestroyBGM>()) {
            self.setActive(false);
            e.destroy(&self);
            return;
        }
        if (r->name() != self.name() || r->survivesLoads()) continue;
        if (r->getComponent<Bgm>()) continue;
        if (Music::SameMusic(*r, self)) {
            r->setActive(false);
            e.destroy(r);
        } else {
            self.setActive(false);
            e.destroy(&self);
            return;
        }
    }
}

}  // namespace game
