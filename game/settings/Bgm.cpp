#include "game/settings/Bgm.h"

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

void Bgm::start() { engine().dontDestroyOnLoad(&sceneObject()); }

} // namespace game
