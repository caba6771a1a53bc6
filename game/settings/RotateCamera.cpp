/*
 * Turns a camera around a found object while a timer runs toward stage 1; the back key quits and
 * skips both for that frame.
 */
#include "game/settings/RotateCamera.h"

#include "game/state/BackKey.h"
#include "game/state/SceneGate.h"
#include "game/state/Scenes.h"
#include "game/state/StageChoice.h"
#include "platform/engine/Engine.h"

namespace game {

void RotateCamera::start() {
    pit = engine().find("Humanoid2");
}

void RotateCamera::update() {
    auto& e = engine();
    if (BackKey::Pressed(e)) {
        e.app().quit();
        return;
    }
    time += e.deltaTime();
    if (time >= kSceneDelay && !refused_) {
        if (e.hasScene(Scenes::Main)) {
            StageChoice::stageNum = 1;
            e.loadScene(Scenes::Main);  // asked again each frame until the load: it loads once
        } else {
            // A false result from Load sets the flag, which ends further tries.
            refused_ = !SceneGate::Load(e, Scenes::Main, className());
        }
    }
    // At 1/60 s a frame this is 1.2 degrees, so a full circle takes 5 s.
    if (pit)
        sceneObject().transform().rotateAround(pit->transform().position(), platform::Vec3::up(),
                                               kDegreesPerSecond * e.deltaTime());
}

}  // namespace game
