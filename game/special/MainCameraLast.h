#pragma once
// The camera of the won last stage's closing scene: it sinks in its own space at 10 units a
// second and circles the mothership's part "Sky_Cruiser/Body7 (4)" at 15 degrees a second
// about the world's vertical, always looking at it. It never stops; the scene ends first.
// Once the mothership is gone, the part's position stays where it was.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace game {

class MainCameraLast : public platform::Behaviour {
public:
    static constexpr float kSinkSpeed = 10.0f;  // units per second
    static constexpr float kTurnSpeed = 15.0f;  // degrees per second

    std::string className() const override { return "MainCameraLast"; }
    void start() override;
    void update() override;

    platform::ObjectRef cube;  // "Sky_Cruiser/Body7 (4)"
};

}  // namespace game
