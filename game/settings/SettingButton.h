#pragma once
// A button that opens and closes the scene object "Panel": the first click opens it, the next
// closes it, by its own `flag` (true while the panel is closed).
//
// Scene: a button with this behaviour, its clicks sent to OnClick; an object named "Panel"
// (active in the scene, so it can be found; the button hides it when it starts).
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace game {

class SettingButton : public platform::Behaviour {
public:
    SettingButton();
    std::string className() const override { return "SettingButton"; }
    void start() override;
    void OnClick();

    platform::ObjectRef panel;
    bool flag = true;
};

}  // namespace game
