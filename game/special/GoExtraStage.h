#pragma once
// The announcement that the extra stage is open: the caption "Canvas/TMP" slides down into
// place (450 canvas units a second while its local y is above 0), and 2 s after it is in
// place the stage select opens, where the chosen stage is now the extra stage.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace game {

class GoExtraStage : public platform::Behaviour {
public:
    static constexpr float kSlideSpeed = 450.0f;  // canvas units per second
    static constexpr float kHoldSeconds = 2.0f;   // in place to the stage select

    GoExtraStage();

    std::string className() const override { return "GoExtraStage"; }
    void start() override;
    void update() override;
    void ChangeScene();

    platform::ObjectRef text;  // the caption's rectangle, "Canvas/TMP"

private:
    bool requested_ = false;
};

}  // namespace game
