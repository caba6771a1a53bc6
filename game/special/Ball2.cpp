#include "game/special/Ball2.h"

#include <string>

#include "game/stage/GameManager.h"
#include "game/state/Matching.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"

namespace game {

using platform::SceneObject;

Ball2::Ball2() : ReducedBall({.countsBalls = true, .retire = true, .faceCamera = {0.6f, 1.5f, -0.01f}}) {}

void Ball2::start() {
    ReducedBall::start();
    power = 1;  // in every stage
}

void Ball2::onTriggerEnter(platform::Collider& other) {
    SceneObject& met = other.sceneObject();
    const std::string name = met.name();  // the met object is hidden or removed below
    // The hit goes on to the tests below, which match nothing for the bat.
    if (name == "Bat" && !hitFlag) {
        hit(met);
        invoke("Sound", kSoundDelay);
    }
    if (name == "Ground") {
        // Landed once, the ball lies still until its reset; a second entry into the ground
        // would count off another ball for the same pitch.
        if (!isGround) land();
    } else if (isHouse(name)) {
        crushHouse(met);
    } else if (contains(name, "akagi")) {
        hitAkagi(met);
    }
}

void Ball2::crushHouse(SceneObject& met) {
    count();
    playOnce(sound2);
    hide(contains(met.name(), "building") && met.parent() ? met.parent() : &met);
    // Removed at the end of the frame: its box still lays the debris lines now.
    engine().destroy(&met);
    spawn(obj1, sceneObject().transform().position());
    debris(met, 1.0f);
}

bool Ball2::areaTarget(const SceneObject& o) const {
    return isHouse(o.name());
}

SceneObject* Ball2::areaHidden(SceneObject& o) const {
    return contains(o.name(), "building") && o.parent() ? o.parent() : &o;
}

std::string Ball2::areaLog(const SceneObject&) const {
    return std::to_string(destroyNum);
}

}  // namespace game
