/*
 * Finds the object that the active stage's intro turns on once, at the start, then turns the
 * camera around it or towards it each frame. Both methods switch on the same table row, so a new
 * motion needs its case in each.
 */
#include "game/home/StartingCamera.h"

#include "game/state/StageTable.h"
#include "platform/engine/Engine.h"

namespace game {

void StartingCamera::start() {
    auto& e = engine();
    switch (StageTable::active(e).intro) {
    case StageTable::IntroMotion::CircleHeroine:
    case StageTable::IntroMotion::WatchHeroine:
        player = e.find("Humanoid");
        break;
    case StageTable::IntroMotion::CircleGoal:
        player = e.find("Cube");
        break;
    case StageTable::IntroMotion::Still:
        break;
    }
}

void StartingCamera::update() {
    auto& e = engine();
    platform::SceneObject* target = player.get();
    if (!target) return;
    auto& t = transform();
    const platform::Vec3 up{0, 1, 0};
    switch (StageTable::active(e).intro) {
    case StageTable::IntroMotion::CircleHeroine:
        t.rotateAround(target->transform().position(), up, kLastTurnSpeed * e.deltaTime());
        break;
    case StageTable::IntroMotion::CircleGoal:
        // Scaled by the frame time: a frame of 0.02 s turns the camera 1.4 degrees. The look comes
        // after the turn, so it is aimed from the new position.
        t.rotateAround(target->transform().position(), up, kExtraTurnSpeed * e.deltaTime());
        t.lookAt(target->transform().position());
        break;
    case StageTable::IntroMotion::WatchHeroine:
        t.lookAt(target->transform().position());
        break;
    case StageTable::IntroMotion::Still:
        break;
    }
}

}  // namespace game
