#pragma once
// The current-user label of the account screens: every frame "CurrentUser:" and the backend
// library's logged-in user name (no blank between), or "CurrentUser: nothing".
//
// Scene: `CurrentUser_Text`, an object with a label ("Canvas/CurrentUser_Text").
#include <optional>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace game {

class getCurrentUser : public platform::Behaviour {
public:
    std::string className() const override { return "getCurrentUser"; }
    void update() override;

    // "CurrentUser:mika", or "CurrentUser: nothing" without a user.
    static std::string Text(const std::optional<std::string>& user);

    platform::ObjectRef CurrentUser_Text;
    std::optional<std::string> currentUser;
};

}  // namespace game
