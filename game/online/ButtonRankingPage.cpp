/*
 * Builds the web address of the stage shown and hands it to the app to open. start() decides once
 * whether the button is visible, while OnClick() looks the client up again and builds the address
 * from the stage and id of that moment.
 */
#include "game/online/ButtonRankingPage.h"

#include "game/online/OnlineBackend.h"
#include "game/online/ScoreBoard.h"
#include "game/state/HomeValues.h"
#include "game/state/StageTable.h"
#include "platform/backend/Client.h"
#include "platform/engine/Engine.h"

namespace game {

namespace {

// The six characters inside a tag of "(ID:" or "(id:", six of [0-9a-z] and ")"; else empty.
std::string idOf(const std::string& tag) {
    // The length is tested first, so back() is not called on an empty tag.
    if (tag.size() != HomeValues::kIdLength || (tag.rfind("(ID:", 0) != 0 && tag.rfind("(id:", 0) != 0) ||
        tag.back() != ')')
        return {};
    // In "(ID:a1b2c3)" the id starts after 4 characters and is 6 long: "a1b2c3".
    std::string id = tag.substr(4, 6);
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return {};
    return id;
}

}  // namespace

ButtonRankingPage::ButtonRankingPage() {
    BB_EXPOSE(OnClick);
}

std::string ButtonRankingPage::PageUrl(const std::string& serverUrl, int stage, const std::string& tag) {
    std::string base = serverUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    // The slashes trimmed above leave just one before the query; a stage without a ranking falls
    // back to stage 1.
    std::string url = base + "/?stage=" + std::to_string(StageTable::row(stage).ranked() ? stage : 1);
    if (const std::string id = idOf(tag); !id.empty()) url += "&id=" + id;
    return url;
}

void ButtonRankingPage::start() {
    platform::backend::Client* client = OnlineBackend::Of(engine());
    sceneObject().setActive(client && !client->serverUrl().empty());
}

void ButtonRankingPage::OnClick() {
    platform::backend::Client* client = OnlineBackend::Of(engine());
    if (!client || client->serverUrl().empty()) return;
    const std::string url = PageUrl(client->serverUrl(), ScoreBoard::stageNum, HomeValues::id.get());
    if (!engine().app().openUrl(url))
        engine().log().info(className(), "the ranking page could not be opened here; it is at " + url);
}

}  // namespace game
