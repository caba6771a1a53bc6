#pragma once
// The current-user label of the account screens: every frame "CurrentUser:" and the backend
// library's logged-in user name (no blank between), or "CurrentUser: nothing". Beside it, for a
// player who does not read that as words, `CurrentUser_Words` says the same plainly in Japanese
// and English ("ログイン中: mika / Logged in as mika").
//
// Scene: `CurrentUser_Text` and `CurrentUser_Words`, objects with a label
// ("Canvas/CurrentUser_Text", "Canvas/CurrentUser_Words").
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
    // "ログイン中: mika / Logged in as mika", or "ログインしていません / Not logged in".
    static std::string Words(const std::optional<std::string>& user);

    platform::ObjectRef CurrentUser_Text;
    platform::ObjectRef CurrentUser_Words;
    std::optional<std::string> currentUser;
};

}  // namespace game
