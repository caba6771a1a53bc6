#pragma once
// The ranking screen's web button ("Canvas/WebButton"): opens the ranking server's web page of
// the stage shown in the desktop's browser, with the player's id, so the page marks their row
// (`/?stage=S&id=a1b2c3`). There is no such page without a server (the embedded backend), and
// the button is then not shown.
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class ButtonRankingPage : public platform::Behaviour {
public:
    ButtonRankingPage();
    std::string className() const override { return "ButtonRankingPage"; }
    void start() override;
    void OnClick();

    // The page's address for `serverUrl`, stage `stage` and the player's id tag `tag` ("(ID:a1b2c3)";
    // a tag of another shape is left out).
    static std::string PageUrl(const std::string& serverUrl, int stage, const std::string& tag);
};

}  // namespace game
