/*
 * Turns a character model between four fixed angles about the vertical axis, names the view on a
 * label and fires animation triggers. Each arrow picks the next view from currentState and passes
 * it to show, which stores it and applies rotation and text together. start has to run before the
 * first arrow, because it builds the rotations that show uses.
 */
#include "game/online/UIManager.h"

#include "platform/anim/Animator.h"
#include "platform/ui/Label.h"

namespace game {

void UIManager::start() {
    // Only the state is set here; the model and label keep their scene look until the first arrow.
    currentState = ViewState::frontView;
    // The angles are read once, so changing a YRotationValue field after start has no effect.
    characterFrontRotation = platform::Quat::euler(0, frontYRotationValue, 0);
    characterBackRotation = platform::Quat::euler(0, backYRotationValue, 0);
    characterRightRotation = platform::Quat::euler(0, rightYRotationValue, 0);
    characterLeftRotation = platform::Quat::euler(0, leftYRotationValue, 0);
}

void UIManager::LeftArrow() {
    switch (currentState) {
    case ViewState::frontView:
        show(ViewState::rightView);
        break;
    case ViewState::rightView:
        show(ViewState::backView);
        break;
    case ViewState::backView:
        show(ViewState::LeftView);
        break;
    case ViewState::LeftView:
        show(ViewState::frontView);
        break;
    }
}

// Steps through the views in the reverse order of LeftArrow, so one press of each returns to the
// same view.
void UIManager::RightArrow() {
    switch (currentState) {
    case ViewState::frontView:
        show(ViewState::LeftView);
        break;
    case ViewState::LeftView:
        show(ViewState::backView);
        break;
    case ViewState::backView:
        show(ViewState::rightView);
        break;
    case ViewState::rightView:
        show(ViewState::frontView);
        break;
    }
}

void UIManager::show(ViewState state) {
    currentState = state;
    platform::Quat rotation;
    // Each view needs a case that sets this, since it is dereferenced below for the label.
    const std::string* text = nullptr;
    switch (state) {
    case ViewState::frontView:
        rotation = characterFrontRotation, text = &frontText;
        break;
    case ViewState::rightView:
        rotation = characterRightRotation, text = &rightText;
        break;
    case ViewState::LeftView:
        rotation = characterLeftRotation, text = &leftText;
        break;
    case ViewState::backView:
        rotation = characterBackRotation, text = &backText;
        break;
    }
    if (platform::SceneObject* c = character.get()) c->transform().setRotation(rotation);
    if (viewStatusText) viewStatusText->setText(*text);
}

void UIManager::trigger(const char* name) {
    if (characterAnimator) characterAnimator->setTrigger(name);
}

void UIManager::TriggerIdle() {
    trigger("idleTrigger");
}
void UIManager::TriggerWalk() {
    trigger("walkTrigger");
}
void UIManager::TriggerRun() {
    trigger("runTrigger");
}
void UIManager::TriggerBow() {
    trigger("bowTrigger");
}

}  // namespace game
