#include "game/stage/HomeranText.h"

#include "platform/engine/Engine.h"

namespace game {

void HomeranText::start() {
    startPos = transform().localPosition();
}

void HomeranText::update() {
    if (!flag) return;
    const float dt = engine().deltaTime();
    moveTime += dt;
    // It holds still for a second so the caption can be read.
    if (moveTime <= 1.0f || moveTime >= 2.0f) {
        platform::Vec3 p = transform().localPosition();
        transform().setLocalPosition({p.x + kSpeed * dt, p.y, p.z});
    }
    if (transform().localPosition().x >= kEndX) {
        transform().setLocalPosition(startPos);
        flag = false;
        moveTime = 0;
    }
}

}  // namespace game
