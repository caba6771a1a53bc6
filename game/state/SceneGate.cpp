/*
 * Checks that a scene exists before loading it; past that check the result is the engine's own,
 * and nothing more is logged here.
 */
#include "game/state/SceneGate.h"

#include <string>

#include "platform/engine/Engine.h"

namespace game {

bool SceneGate::Load(platform::Engine& engine, std::string_view scene, std::string_view who) {
    if (!engine.hasScene(scene)) {
        engine.log().warning(who, "scene \"" + std::string(scene) + "\" is not in this build; staying on \"" +
                                      engine.activeSceneName() + "\"");
        return false;
    }
    return engine.loadScene(scene);
}

}  // namespace game
