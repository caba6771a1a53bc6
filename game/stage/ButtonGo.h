#pragma once
// The Go button: asks the stage driver for the next pitch and hides itself until the ball is
// back at rest. In the extra stage it asks the extra stage's driver.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace game {

class ExtraStageDriver;
class GameManager;

class ButtonGo : public platform::Behaviour {
public:
    std::string className() const override { return "ButtonGo"; }
    void start() override;
    void OnClick();

    platform::Handle<GameManager> manager;
    platform::Handle<ExtraStageDriver> extManager;  // used instead of `manager` in the extra stage
    platform::ObjectRef ballCamera;
};

}  // namespace game
