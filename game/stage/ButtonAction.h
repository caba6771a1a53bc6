#pragma once
// A button that makes the heroine strike a random pose for a moment.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace platform {
class Animator;
}

namespace game {

class ButtonAction : public platform::Behaviour {
public:
    static constexpr float kPoseSeconds = 0.1f;

    ButtonAction();
    std::string className() const override { return "ButtonAction"; }
    void start() override;

    void OnClick();
    void StopMotion();

    platform::Handle<platform::Animator> anim;
};

}  // namespace game
