#include "game/settings/BlackInOut.h"

#include "game/state/BackKey.h"
#include "game/state/SceneGate.h"
#include "game/state/Scenes.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"

namespace game {

BlackInOut::BlackInOut() {
    BB_EXPOSE(ChangeScene);
}

void BlackInOut::start() {
    auto& e = engine();
    // The credits come next: free what the closing scenes left behind first.
    e.app().collectGarbage();
    e.app().unloadUnusedResources();
    image = sceneObject().getComponent<platform::Image>();
    num = 1;
    time = 0;
    requested_ = false;
}

void BlackInOut::update() {
    auto& e = engine();
    if (BackKey::Pressed(e)) {
        e.app().quit();
        return;
    }
    const float dt = e.deltaTime();
    time += dt;
    if (time < kFadeInEnd) {
        if (image) image->setColor({0, 0, 0, num});
        if (num > 0) num -= kFadeRate * dt;
    } else if (time > kFadeOutStart) {
        if (image) image->setColor({0, 0, 0, num});
        if (num < 1) num += kFadeRate * dt;
    }
    // A call asked for anew each frame falls due 10 s after the first request: one request
    // is the same thing.
    if (!requested_) {
        invoke("ChangeScene", kSceneDelay);
        requested_ = true;
    }
}

void BlackInOut::ChangeScene() {
    SceneGate::Load(engine(), Scenes::EndRoll, className());
}

}  // namespace game
