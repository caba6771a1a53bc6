#pragma once
// Toggles the profile card and the character's words: the first click hides both, the next
// shows them again.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace game {

class ButtonScore : public platform::Behaviour {
public:
    std::string className() const override { return "ButtonScore"; }
    void awake() override;
    void OnClick();

    platform::ObjectRef batterProfile;  // "Canvas/ProfileBatter"
    platform::ObjectRef word;           // "Canvas/Word"
    bool flag = true;                   // both are shown
};

}  // namespace game
