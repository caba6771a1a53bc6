#pragma once
// The costume room's camera follows the heroine from 2.71 m behind her (towards −z) at its
// own height, without turning.
//
// Scene: on the room's camera; `tovia` is "Humanoid".
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace game {

class FittingCamera : public platform::Behaviour {
public:
    static constexpr float kBehind = 2.71f;

    std::string className() const override { return "FittingCamera"; }
    void update() override;

    platform::ObjectRef tovia;
};

}  // namespace game
