#include "game/targets/Raser.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/render/LineRenderer.h"

namespace game {

Raser::Raser() {
    BB_EXPOSE(Dest);
}

void Raser::start() {
    platform::Engine& e = engine();
    line = sceneObject().getComponent<platform::LineRenderer>();
    if (!line) {
        // Built up piece by piece: GCC 12's release build warns (-Wrestrict) on "'" + a temporary.
        std::string message = "'";
        message += sceneObject().path();
        message += "' has no line renderer to draw its beam with";
        e.log().error("Raser", message);
    } else if (line->positionCount() < 2)
        line->setPositionCount(2);
    player = e.find("Humanoid");
    time = 0;
    flag = true;
    randomPos = {};
    posX = posZ = 0;
}

void Raser::update() {
    platform::Engine& e = engine();
    time += e.deltaTime();
    const platform::Vec3 own = transform().position();
    if (time <= kOffTime) {
        if (line) line->setPosition(1, own);
        return;
    }
    if (line) line->setPosition(0, own);
    if (flag) {
        const float r1 = e.random().range(-kAimSpread, kAimSpread);
        const float r2 = e.random().range(-kAimSpread, kAimSpread);
        const platform::Vec3 batter = player ? player->transform().position() : platform::Vec3{};
        randomPos = {batter.x + r1, batter.y, batter.z + r2};
    }
    // Per frame, as the beam has always swept: 3 units a second at the game's 60 frames.
    posX += kDriftPerFrame;
    posZ -= kDriftPerFrame;
    if (line) line->setPosition(1, {randomPos.x + posX, randomPos.y, randomPos.z + posZ});
    // Asked anew in every frame of the beam; each request falls due on its own.
    invoke("Dest", kDestDelay);
    flag = false;
}

void Raser::Dest() {
    time = 0;
    flag = true;
    posX = posZ = 0;
}

}  // namespace game
