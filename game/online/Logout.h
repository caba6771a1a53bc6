#pragma once
// The log-out screen "LogOut": says in the log who is logged in when it starts ("ログイン中の
// ユーザー: " and the user name, or "未ログインまたは取得に失敗"), and logs the user out on its
// button: "ログアウトに成功" and back to "Loginsignin", or "ログアウトに失敗: " and the reason,
// which the screen's status label `Debug_Text` shows as well (the player would not see the log),
// with "Log-out failed" under it in `Debug_TextEnglish`.
//
// Scene: "Canvas/LogOutButton" sending its clicks to Logout_user; "Canvas/Debug_Text" and
// "Canvas/Debug_TextEnglish".
#include <optional>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace game {

class Logout : public platform::Behaviour {
public:
    Logout();
    std::string className() const override { return "Logout"; }
    void start() override;
    void Logout_user();

    std::optional<std::string> currentUser;  // as read when the screen started
    platform::ObjectRef Debug_Text;
    platform::ObjectRef Debug_TextEnglish;

    static constexpr const char* kLogOutFailed = "Log-out failed";
};

}  // namespace game
