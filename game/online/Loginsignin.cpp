/*
 * Both buttons follow one path: get the backend client, send it the two field texts, and report
 * the answer through the log and show(). The answer arrives in a completion that may run after the
 * screen is gone, so it reaches the screen only through a handle. Only a successful log-in changes
 * the scene.
 */
#include "game/online/Loginsignin.h"

#include "game/online/OnlineBackend.h"
#include "game/state/SceneGate.h"
#include "game/state/Scenes.h"
#include "platform/backend/Client.h"
#include "platform/engine/Engine.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"

namespace game {

namespace {

constexpr std::string_view kLog = "Loginsignin";

// A missing field, or an object without an InputField, reads as empty text, and the request is
// still sent.
std::string fieldText(const platform::ObjectRef& field) {
    auto* f = field ? field->getComponent<platform::InputField>() : nullptr;
    return f ? f->text() : std::string();
}

}  // namespace

Loginsignin::Loginsignin() {
    BB_EXPOSE(Login);
    BB_EXPOSE(Signin);
}

// Each label is optional and tested by itself, so a scene with just one still shows its half.
void Loginsignin::show(const std::string& message, const char* english) {
    if (auto* label = Debug_Text ? Debug_Text->getComponent<platform::Label>() : nullptr) label->setText(message);
    if (auto* label = Debug_TextEnglish ? Debug_TextEnglish->getComponent<platform::Label>() : nullptr)
        label->setText(english);
}

void Loginsignin::Login() {
    auto& e = engine();
    platform::backend::Client* client = OnlineBackend::Of(e);
    if (!client) {
        const std::string line = "ログインに失敗: " + std::string(OnlineBackend::kMissing);
        e.log().warning(kLog, line);
        show(line, kLogInFailed);
        return;
    }
    // The handle turns null once this component is destroyed, where a captured `this` would
    // dangle. The engine is a plain pointer, because the outcome is logged even without the
    // screen; it must outlive the request.
    platform::Handle<Loginsignin> self = this;
    platform::Engine* engine = &e;
    client->logIn(fieldText(UserName), fieldText(PassWord), [self, engine](const platform::backend::Status& s) {
        if (!s) {
            const std::string line = "ログインに失敗: " + s.errorMessage();
            engine->log().warning(kLog, line);
            if (self) self->show(line, kLogInFailed);
            return;
        }
        engine->log().info(kLog, "ログインに成功！");
        // A player who has left the screen, or is leaving it, stays where they went.
        if (!self || engine->sceneLoadPending()) return;
        self->show("ログインに成功", kLoggedIn);
        SceneGate::Load(*engine, Scenes::LogOut, kLog);
    });
}

void Loginsignin::Signin() {
    auto& e = engine();
    platform::backend::Client* client = OnlineBackend::Of(e);
    if (!client) {
        const std::string line = "新規登録に失敗: " + std::string(OnlineBackend::kMissing);
        e.log().warning(kLog, line);
        show(line, kSignUpFailed);
        return;
    }
    platform::Handle<Loginsignin> self = this;
    platform::Engine* engine = &e;
    // A sign-up loads no scene, so unlike Login() it has no need to ask whether a load is pending.
    client->signUp(fieldText(UserName), fieldText(PassWord), [self, engine](const platform::backend::Status& s) {
        const std::string line = s ? std::string("新規登録に成功") : "新規登録に失敗: " + s.errorMessage();
        if (s)
            engine->log().info(kLog, line);
        else
            engine->log().warning(kLog, line);
        if (self) self->show(line, s ? kSignedUp : kSignUpFailed);
    });
}

}  // namespace game
