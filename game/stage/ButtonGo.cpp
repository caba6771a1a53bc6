#include "game/stage/ButtonGo.h"

#include "game/stage/ExtraStageDriver.h"
#include "game/stage/GameManager.h"
#include "game/state/StageTable.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"

namespace game {

void ButtonGo::start() {
    auto& e = engine();
    if (auto* gm = e.find("GameManager")) {
        if (StageTable::active(e).extraDriver)
            extManager = gm->getComponent<ExtraStageDriver>();
        else
            manager = gm->getComponent<GameManager>();
    }
    ballCamera = e.find("Ball Camera");
}

void ButtonGo::OnClick() {
    // A click can arrive in the frame the button is first shown, before its own start step.
    if (!started() && !manager && !extManager) start();
    // A batted ball is still being followed: the next pitch waits until it is back.
    if (auto* camObj = ballCamera.get())
        if (auto* cam = camObj->getComponent<platform::Camera>(); cam && cam->enabled()) return;
    if (extManager)
        extManager->throwFlag = true;
    else if (manager)
        manager->throwFlag = true;
    else
        return;
    sceneObject().setActive(false);
}

}  // namespace game
