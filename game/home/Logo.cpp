#include "game/home/Logo.h"

#include "game/state/SceneGate.h"
#include "game/state/Scenes.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"

namespace game {

Logo::Logo() {
    BB_EXPOSE(ChangeScene);
}

void Logo::start() {
    image = sceneObject().getComponent<platform::Image>();
    num = 0;
    time = 0;
}

void Logo::update() {
    const float dt = engine().deltaTime();
    time += dt;
    if (time < 1) {
        if (image) image->setColor({1, 1, 1, num});
        if (num < 1) num += dt;
    } else if (time > 2) {
        if (image) image->setColor({1, 1, 1, num});
        if (num > 0) num -= dt;
    }
    // Asked anew every frame; the first request to fall due loads the title and ends this.
    invoke("ChangeScene", kChangeDelay);
}

void Logo::ChangeScene() {
    SceneGate::Load(engine(), Scenes::Title, className());
}

}  // namespace game
