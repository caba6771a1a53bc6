#pragma once
// The account screen "Loginsignin": log in or sign up a backend user with the user name and
// password typed into its two fields. The outcome goes to the diagnostic log and to the status
// label `Debug_Text`: "ログインに成功" (then the log-out screen "LogOut" opens), "新規登録に成功"
// (the screen stays), or "ログインに失敗: " / "新規登録に失敗: " followed by the backend's reason.
//
// The password goes to the backend library and nowhere else: no log line, label or store
// carries it (the field shows it masked); the library keeps the log-in as a session of its
// own. An answer that arrives after the screen is gone is logged and touches nothing of it.
//
// The same outcome in English goes to `Debug_TextEnglish` under it ("Logged in", "Signed up",
// "Log-in failed", "Sign-up failed"), so the status line reads in both languages while
// `Debug_Text` holds the words above exactly.
//
// Scene: "Canvas/UserName" and "Canvas/PassWord" (input fields, the second a password field),
// "Canvas/Debug_Text" and "Canvas/Debug_TextEnglish" (labels), the buttons "Canvas/LogInButton"
// and "Canvas/SignUpButton" sending their clicks to Login and Signin.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace game {

class Loginsignin : public platform::Behaviour {
public:
    Loginsignin();
    std::string className() const override { return "Loginsignin"; }
    void Login();
    void Signin();

    platform::ObjectRef UserName;
    platform::ObjectRef PassWord;
    platform::ObjectRef Debug_Text;
    platform::ObjectRef Debug_TextEnglish;

    static constexpr const char* kLoggedIn = "Logged in";
    static constexpr const char* kSignedUp = "Signed up";
    static constexpr const char* kLogInFailed = "Log-in failed";
    static constexpr const char* kSignUpFailed = "Sign-up failed";

private:
    void show(const std::string& message, const char* english);
};

}  // namespace game
