/*
 * Keeps one piece of music alive across the ending's scenes: awake removes namesakes that survived
 * from earlier scenes, start keeps or silences this object by the music setting, and update
 * removes it once the active scene is outside the ending.
 */
#include "game/special/DontDestroyEndingBgm.h"

#include "game/state/Music.h"
#include "game/state/Scenes.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"

namespace game {

void DontDestroyEndingBgm::awake() {
    auto& e = engine();
    platform::SceneObject& self = sceneObject();
    for (platform::SceneObject* older : Music::Survivors(e, self.name(), &self)) {
        // Inactive at once: it must not sound, and path lookups must find this one.
        older->setActive(false);
        e.destroy(older);
    }
}

void DontDestroyEndingBgm::start() {
    auto& e = engine();
    if (StoredSettings(e).musicOn())
        e.dontDestroyOnLoad(&sceneObject());
    else
        sceneObject().setActive(false);
}

// Compares whole names; an ending scene left out of this list would lose the music in its first
// frame.
bool DontDestroyEndingBgm::InTheEnding(std::string_view scene) {
    return scene == Scenes::End || scene == Scenes::End2 || scene == Scenes::EndRoll || scene == Scenes::EndRoll2;
}

void DontDestroyEndingBgm::update() {
    if (InTheEnding(engine().activeSceneName())) return;
    sceneObject().setActive(false);
    engine().destroy(&sceneObject());
}

}  // namespace game
