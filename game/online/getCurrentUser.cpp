/*
 * Polls the backend client once a frame and passes the user name it gets, or its absence, through
 * two static formatters into two optional labels.
 */
#include "game/online/getCurrentUser.h"

#include "game/online/OnlineBackend.h"
#include "platform/backend/Client.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Label.h"

namespace game {

std::string getCurrentUser::Text(const std::optional<std::string>& user) {
    return user ? "CurrentUser:" + *user : "CurrentUser: nothing";
}

std::string getCurrentUser::Words(const std::optional<std::string>& user) {
    return user ? "ログイン中: " + *user + " / Logged in as " + *user : "ログインしていません / Not logged in";
}

void getCurrentUser::update() {
    platform::backend::Client* client = OnlineBackend::Of(engine());
    // Without a client the name is reset to nullopt, so both labels fall back to their logged-out
    // wording instead of keeping an earlier name.
    currentUser = client ? client->currentUserName() : std::nullopt;
    if (auto* label = CurrentUser_Text ? CurrentUser_Text->getComponent<platform::Label>() : nullptr)
        label->setText(Text(currentUser));
    if (auto* label = CurrentUser_Words ? CurrentUser_Words->getComponent<platform::Label>() : nullptr)
        label->setText(Words(currentUser));
}

}  // namespace game
