#include "game/stage/ButtonRetire.h"

#include "game/stage/GameManager.h"
#include "game/state/Scenes.h"
#include "platform/engine/Engine.h"

namespace game {

namespace {
void setPanel(platform::Engine& e, bool open) {
    auto* gmObj = e.find("GameManager");
    auto* gm = gmObj ? gmObj->getComponent<GameManager>() : nullptr;
    if (gm && gm->retirePanel) gm->retirePanel->setActive(open);
}
} // namespace

void ButtonRetire::OnClick() {
    auto& e = engine();
    const std::string& name = sceneObject().name();
    if (name == "RetireButton")
        setPanel(e, true);
    else if (name == "RetireYesButton")
        e.loadScene(Scenes::StageSelect);  // abandoned: nothing is stored
    else if (name == "RetireNoButton")
        setPanel(e, false);
}

} // namespace game
