/*
 * Sets one of three pose flags on the heroine's animator at a click and clears it a moment later
 * through a delayed call to StopMotion.
 */
#include "game/stage/ButtonAction.h"

#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"

namespace game {

ButtonAction::ButtonAction() {
    BB_EXPOSE(StopMotion);
}

void ButtonAction::start() {
    if (auto* heroine = engine().find("Humanoid")) anim = heroine->getComponent<platform::Animator>();
}

void ButtonAction::OnClick() {
    static constexpr const char* kPoses[] = {"Jump", "Pose", "Pitching"};
    int pick = engine().random().range(0, 3);
    if (anim) anim->setBool(kPoses[pick], true);
    invoke("StopMotion", kPoseSeconds);
}

// Clears all three flags because the picked pose is not remembered.
void ButtonAction::StopMotion() {
    if (!anim) return;
    anim->setBool("Jump", false);
    anim->setBool("Pose", false);
    anim->setBool("Pitching", false);
}

}  // namespace game
