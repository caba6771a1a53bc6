#include "game/stage/SwingButton.h"

#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"

namespace game {

SwingButton::SwingButton() {
    BB_EXPOSE(Stop);
}

void SwingButton::start() {
    if (auto* batter = engine().find("Humanoid")) anim = batter->getComponent<platform::Animator>();
}

void SwingButton::OnClick() {
    // A click can arrive in the frame the button is first shown, before its own start step.
    if (!started() && !anim) start();
    // A swing in progress or an after-hit pose is never restarted or lengthened.
    if (!anim || !anim->isInState("Idle")) return;
    anim->setBool("Swing", true);
    invoke("Stop", kSwingSeconds);
}

void SwingButton::Stop() {
    if (anim) anim->setBool("Swing", false);
}

}  // namespace game
