#pragma once
// A character view turner for the profile: arrows turn the model between four fixed views
// (front, right, back, left) and name the view on a label; four buttons fire the model's
// animation triggers.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"

namespace platform {
class Animator;
class Label;
}  // namespace platform

namespace game {

class UIManager : public platform::Behaviour {
public:
    enum class ViewState { frontView = 0, rightView = 1, LeftView = 2, backView = 3 };

    std::string className() const override { return "UIManager"; }
    void start() override;

    // front -> right -> back -> left -> front.
    void LeftArrow();
    // front -> left -> back -> right -> front.
    void RightArrow();
    void TriggerIdle();
    void TriggerWalk();
    void TriggerRun();
    void TriggerBow();

    platform::ObjectRef character;  // the model to turn
    platform::Handle<platform::Animator> characterAnimator;
    platform::Handle<platform::Label> viewStatusText;
    platform::Quat characterFrontRotation, characterLeftRotation, characterRightRotation, characterBackRotation;
    std::string frontText = "Front View";
    std::string backText = "Back View";
    std::string rightText = "Right View";
    std::string leftText = "Left View";
    float frontYRotationValue = -18;
    float backYRotationValue = 150;
    float rightYRotationValue = 60;
    float leftYRotationValue = -100;
    ViewState currentState = ViewState::frontView;

private:
    void show(ViewState state);
    void trigger(const char* name);
};

}  // namespace game
