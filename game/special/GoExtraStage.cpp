#include "game/special/GoExtraStage.h"

#include <string>

#include "game/state/SceneGate.h"
#include "game/state/Scenes.h"
#include "platform/engine/Engine.h"

namespace game {

GoExtraStage::GoExtraStage() {
    BB_EXPOSE(ChangeScene);
}

void GoExtraStage::start() {
    text = engine().find("Canvas/TMP");
    requested_ = false;
}

void GoExtraStage::update() {
    platform::SceneObject* caption = text.get();
    if (!caption) return;
    platform::Transform& t = caption->transform();
    if (t.localPosition().y > 0) {
        t.translate({0, -kSlideSpeed * engine().deltaTime(), 0}, platform::Space::Self);
        return;
    }
    // In place. The change is asked for anew every frame; the first request falls due first,
    // 2 s after the caption arrived, so asking once is the same.
    if (requested_) return;
    engine().log().info(className(), "caption in place at y " + std::to_string(t.localPosition().y));
    invoke("ChangeScene", kHoldSeconds);
    requested_ = true;
}

void GoExtraStage::ChangeScene() {
    SceneGate::Load(engine(), Scenes::StageSelect, className());
}

}  // namespace game
