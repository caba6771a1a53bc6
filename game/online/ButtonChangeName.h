#pragma once
// Reopens the home screen's name panel with the stored name in its field, tag included (so
// confirming it unchanged appends a second tag; the home screen reads only the last one).
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace game {

class ButtonChangeName : public platform::Behaviour {
public:
    std::string className() const override { return "ButtonChangeName"; }
    void awake() override;
    void OnClick();

    platform::ObjectRef panel;  // the child "Panel" of "Canvas"
};

}  // namespace game
