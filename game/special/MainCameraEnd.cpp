/*
 * Flies the camera around a goal and then into it, choosing between circle and dive anew each
 * frame by comparing their x positions. Arrival, a miss, a missing goal and the timeout all leave
 * through goOn(), which sets gone_ and so ends the work of update().
 */
#include "game/special/MainCameraEnd.h"

#include "game/state/SceneGate.h"
#include "game/state/Scenes.h"
#include "platform/engine/Engine.h"

namespace game {

void MainCameraEnd::start() {
    cube = engine().find("Cube");
}

void MainCameraEnd::update() {
    if (gone_) return;
    auto& e = engine();
    const float dt = e.deltaTime();
    time += dt;
    if (!cube) {
        goOn("no goal \"Cube\" in the scene");
        return;
    }
    platform::Transform& t = sceneObject().transform();
    const platform::Vec3 goal = cube->transform().position();
    if (t.position().x > goal.x) {
        if (t.position().y > kLowest) t.translate({0, -kSinkPerSecond * dt, 0}, platform::Space::Self);
        t.rotateAround(goal, platform::Vec3::up(), kCircleDegreesPerSecond * dt);
        t.lookAt(goal);
    } else if (const float before = platform::Vec3::distance(t.position(), goal); before > kArrival) {
        // After a circling frame the camera's own z points at the goal, because lookAt came last;
        // the dive itself does not steer.
        t.translate({0, 0, kDivePerSecond * dt}, platform::Space::Self);
        // Straight at the goal the distance only shrinks: growing, the dive has passed it by.
        if (platform::Vec3::distance(t.position(), goal) > before + kMissMargin) {
            goOn("the dive missed the goal");
            return;
        }
    } else {
        goOn(nullptr);
        return;
    }
    if (time >= kGiveUpSeconds) goOn("the goal was not reached in time");
}

void MainCameraEnd::goOn(const char* why) {
    gone_ = true;
    // A null reason means a normal arrival and logs nothing; it must not reach std::string, which
    // cannot be built from null.
    if (why) engine().log().warning(className(), std::string(why) + "; going on to the ending");
    SceneGate::Load(engine(), Scenes::End2, className());
}

}  // namespace game
