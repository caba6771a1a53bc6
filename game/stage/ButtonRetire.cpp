#include "game/stage/ButtonRetire.h"

#include "game/stage/ExtraStageDriver.h"
#include "game/stage/GameManager.h"
#include "game/state/Scenes.h"
#include "game/state/StageTable.h"
#include "platform/engine/Engine.h"

namespace game {

namespace {
// The panel of the driver on "GameManager": the extra stage's own driver in the extra stage.
void setPanel(platform::Engine& e, bool open) {
    auto* gmObj = e.find("GameManager");
    if (!gmObj) return;
    platform::SceneObject* panel = nullptr;
    if (StageTable::active(e).extraDriver) {
        if (auto* extra = gmObj->getComponent<ExtraStageDriver>()) panel = extra->retirePanel;
    } else if (auto* gm = gmObj->getComponent<GameManager>()) {
        panel = gm->retirePanel;
    }
    if (panel) panel->setActive(open);
}
}  // namespace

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

}  // namespace game
