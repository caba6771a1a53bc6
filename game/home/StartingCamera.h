#pragma once
// The intro camera's motion, as the active stage's row of the stage table has it: in
// "MainSceneLast" it circles the heroine, in "MainSceneExtra" it circles the stage's "Cube"
// while looking at it, in "MainScene5" it only looks at the heroine. Elsewhere it does nothing.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace game {

class StartingCamera : public platform::Behaviour {
public:
    std::string className() const override { return "StartingCamera"; }
    void start() override;
    void update() override;

    platform::ObjectRef player;  // what the camera circles or looks at

    static constexpr float kLastTurnSpeed = 60.0f;  // degrees a second
    static constexpr float kExtraTurnSpeed = 70.0f;
};

}  // namespace game
