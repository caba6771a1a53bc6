#include "game/home/StartingCamera.h"

#include "game/state/Scenes.h"
#include "platform/engine/Engine.h"

namespace game {

void StartingCamera::start() {
    auto& e = engine();
    const std::string& scene = e.activeSceneName();
    if (scene == Scenes::Last || scene == Scenes::Main5) player = e.find("Humanoid");
    else if (scene == Scenes::Extra) player = e.find("Cube");
}

void StartingCamera::update() {
    auto& e = engine();
    platform::SceneObject* target = player.get();
    if (!target) return;
    const std::string& scene = e.activeSceneName();
    auto& t = transform();
    const platform::Vec3 up{0, 1, 0};
    if (scene == Scenes::Last) {
        t.rotateAround(target->transform().position(), up, kLastTurnSpeed * e.deltaTime());
    } else if (scene == Scenes::Extra) {
        t.rotateAround(target->transform().position(), up, kExtraTurnSpeed * e.deltaTime());
        t.lookAt(target->transform().position());
    } else if (scene == Scenes::Main5) {
        t.lookAt(target->transform().position());
    }
}

} // namespace game
