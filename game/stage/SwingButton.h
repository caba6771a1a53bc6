#pragma once
// The swing button: starts a 0.4 s swing, but only from the batter's idle stance.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace platform {
class Animator;
}

namespace game {

class SwingButton : public platform::Behaviour {
public:
    static constexpr float kSwingSeconds = 0.4f;

    SwingButton();
    std::string className() const override { return "SwingButton"; }
    void start() override;

    void OnClick();
    void Stop();

    platform::Handle<platform::Animator> anim;
};

}  // namespace game
