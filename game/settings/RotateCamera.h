#pragma once
// A camera that circles the pitcher "Humanoid2" (72 degrees a second about the world's
// vertical) and after 5 s starts stage 1: it sets `StageSelectManager.stageNum` to 1 first, so
// the play is credited to stage 1 and not to a stage chosen earlier. On Android the back key
// quits.
//
// Scene: on a camera's object, in a scene with "Humanoid2".
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace game {

class RotateCamera : public platform::Behaviour {
public:
    static constexpr float kDegreesPerSecond = 72.0f;
    static constexpr float kSceneDelay = 5.0f;

    std::string className() const override { return "RotateCamera"; }
    void start() override;
    void update() override;

    platform::ObjectRef pit;
    float time = 0;

private:
    // A build without stage 1 says so once and the camera goes on turning.
    bool refused_ = false;
};

}  // namespace game
