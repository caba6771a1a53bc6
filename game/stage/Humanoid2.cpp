/*
 * Takes the pitcher from surprise to flight through flags on its animator. update() raises
 * "Suprise" once an enemy is near, Run() raises "Run", and from then on update() moves the pitcher
 * forward each frame until it has passed the robot and is deactivated.
 */
#include "game/stage/Humanoid2.h"

#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace game {

platform::ObjectRef Humanoid2::robot;

Humanoid2::Humanoid2() {
    BB_EXPOSE(Run);
    BB_EXPOSE(Escape);
}

platform::Animator* Humanoid2::animator() const {
    return sceneObject().getComponent<platform::Animator>();
}

void Humanoid2::start() {
    auto& e = engine();
    objs.clear();
    // The enemies are gathered once, so update() does not watch one tagged later; handles that
    // have gone empty are skipped there.
    for (auto* o : e.findAllWithTag("Enemy")) objs.emplace_back(o);
    robot = e.find("Robot");
    pit = e.find("Humanoid2");
    ballCamera = e.find("Ball Camera");
    ball = sceneObject().child("Sphere");
    suprise = false;
}

bool Humanoid2::ballOut() const {
    // The ball counts as out while its mesh is drawn, so toggling that renderer also stops or
    // frees the runner.
    auto* mesh = ball ? ball->getComponent<platform::MeshRenderer>() : nullptr;
    return mesh && mesh->enabled();
}

void Humanoid2::update() {
    auto* anim = animator();
    if (!suprise) {
        const platform::Vec3 here = transform().position();
        for (const auto& enemy : objs) {
            if (!enemy) continue;
            if (platform::Vec3::distance(here, enemy->transform().position()) < kSurpriseDistance) {
                if (anim) anim->setBool("Suprise", true);
                suprise = true;
                break;
            }
        }
    }

    if (!anim || !anim->getBool("Run")) return;
    // While the ball camera follows a batted ball the pitcher holds still.
    bool following = false;
    if (auto* camObj = ballCamera.get()) {
        auto* cam = camObj->getComponent<platform::Camera>();
        following = camObj->activeInHierarchy() && cam && cam->isActiveAndEnabled();
    }
    // This pauses the run without cancelling it: "Run" stays set, and movement resumes once both
    // conditions clear.
    if (following || ballOut()) return;
    auto& t = transform();
    t.setPosition(t.position() + t.forward() * (kRunSpeed * engine().deltaTime()));
    // Tested after the move and on x alone; with no robot the run has no end here.
    if (auto* r = robot.get(); r && t.position().x < r->transform().position().x) sceneObject().setActive(false);
}

void Humanoid2::Run() {
    if (auto* anim = animator()) anim->setBool("Run", true);
}

void Humanoid2::Escape() {
    sceneObject().setActive(false);
}

}  // namespace game
