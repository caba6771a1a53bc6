#pragma once
// A slowly turning sky camera: 0.01 degrees about its own x axis every frame.
//
// Scene: on the object of a background camera.
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class SkyBoxCamera : public platform::Behaviour {
public:
    static constexpr float kDegreesPerFrame = 0.01f;

    std::string className() const override { return "SkyBoxCamera"; }
    void update() override;
};

}  // namespace game
