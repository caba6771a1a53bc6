/*
 * Keeps a single copy of a music object across loads: a new copy looks among the survivors of its
 * name for one with this behaviour, and either removes itself or becomes a survivor.
 */
#include "game/settings/DontDestroyBGM.h"

#include "game/state/Music.h"
#include "game/state/Scenes.h"
#include "platform/engine/Engine.h"

namespace game {

void DontDestroyBGM::awake() {
    auto& e = engine();
    platform::SceneObject& self = sceneObject();
    for (platform::SceneObject* older : Music::Survivors(e, self.name(), &self))
        if (older->getComponent<DontDestroyBGM>()) {
            self.setActive(false);
            e.destroy(&self);
            return;
        }
    // Reached only when no earlier copy was found.
    e.dontDestroyOnLoad(&self);
}

void DontDestroyBGM::update() {
    const std::string& scene = engine().activeSceneName();
    if (scene == Scenes::Starting || scene == Scenes::Main) engine().destroy(&sceneObject());
}

}  // namespace game
