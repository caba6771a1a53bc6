#pragma once
// The Go button: asks the stage driver for the next pitch and hides itself until the ball is
// back at rest.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace game {

class GameManager;

class ButtonGo : public platform::Behaviour {
public:
    std::string className() const override { return "ButtonGo"; }
    void start() override;
    void OnClick();

    platform::Handle<GameManager> manager;
    // The extra stage's own driver lands with the extra stage; until then "MainSceneExtra" has
    // no driver this button can reach and a click there does nothing.
    platform::ObjectRef ballCamera;
};

} // namespace game
