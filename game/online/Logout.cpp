/*
 * start() records and logs who is logged in, and Logout_user() ends that session through the
 * backend client. Its failures, with or without a client, pass through one shared lambda, while
 * success leads back to the account screen.
 */
#include "game/online/Logout.h"

#include "game/online/OnlineBackend.h"
#include "game/state/SceneGate.h"
#include "game/state/Scenes.h"
#include "platform/backend/Client.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Label.h"

namespace game {

namespace {
constexpr std::string_view kLog = "Logout";
}  // namespace

Logout::Logout() {
    BB_EXPOSE(Logout_user);
}

void Logout::start() {
    platform::backend::Client* client = OnlineBackend::Of(engine());
    // Empty both when there is no client and when the client names no user, so the log line below
    // covers both.
    currentUser = client ? client->currentUserName() : std::nullopt;
    if (currentUser)
        engine().log().info(kLog, "ログイン中のユーザー: " + *currentUser);
    else
        engine().log().info(kLog, "未ログインまたは取得に失敗");
}

void Logout::Logout_user() {
    auto& e = engine();
    platform::Handle<Logout> self = this;
    platform::Engine* engine = &e;
    // Captures by value, as it runs either at once below or from the completion, after
    // Logout_user() has returned. The log line comes before the test of `self`, so a failure is
    // recorded even when the screen is gone.
    auto failed = [self, engine](const std::string& reason) {
        const std::string line = "ログアウトに失敗: " + reason;
        engine->log().warning(kLog, line);
        if (!self) return;
        if (auto* label = self->Debug_Text ? self->Debug_Text->getComponent<platform::Label>() : nullptr)
            label->setText(line);
        if (auto* label = self->Debug_TextEnglish ? self->Debug_TextEnglish->getComponent<platform::Label>() : nullptr)
            label->setText(kLogOutFailed);
    };
    platform::backend::Client* client = OnlineBackend::Of(e);
    if (!client) {
        failed(std::string(OnlineBackend::kMissing));
        return;
    }
    client->logOut([self, engine, failed](const platform::backend::Status& s) {
        if (!s) {
            failed(s.errorMessage());
            return;
        }
        engine->log().info(kLog, "ログアウトに成功");
        // A player who has left the screen, or is leaving it, stays where they went.
        if (self && !engine->sceneLoadPending()) SceneGate::Load(*engine, Scenes::Loginsignin, kLog);
    });
}

}  // namespace game
