#pragma once
// A simpler name registration, without a tag: the typed name (or "NO NAME") is shown in the
// label "NameText", becomes the player's name and is stored as "name"; the field is emptied.
// The id tag is left as it is. A name the ranking server would refuse is not registered: the
// message beside the field says why, and the field keeps the text to correct.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"

namespace platform {
class Label;
}

namespace game {

class ButtonRegist : public platform::Behaviour {
public:
    std::string className() const override { return "ButtonRegist"; }
    void awake() override;
    void OnClick();
    // Does nothing.
    void ClearName() {}

    platform::Handle<platform::Label> nameText;  // the label "NameText"
    platform::ObjectRef inputField;              // "InputField"
};

}  // namespace game
