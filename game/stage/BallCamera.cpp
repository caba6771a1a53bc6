#include "game/stage/BallCamera.h"

#include "game/stage/Ball.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace game {

namespace {
constexpr platform::Vec3 kBehind{0, 20, -30};
constexpr platform::Vec3 kLastStage{0, 10, -50};
constexpr platform::Vec3 kSide{30, 10, 0};
} // namespace

void BallCamera::start() {
    platform::Engine& e = engine();
    ball = e.find("Humanoid2/Sphere");
    if (e.activeSceneName() == "MainScene4") {
        ball2 = e.find("Robot/Sphere");
        pitcher = e.find("Humanoid2");
    }
    startPos = transform().position();
    startAngle = transform().rotation();
}

void BallCamera::follow(platform::SceneObject& target, platform::Vec3 offset, bool look) {
    const platform::Vec3 p = target.transform().position();
    transform().setPosition(p + offset);
    if (look) transform().lookAt(p);
}

void BallCamera::update() {
    const std::string& scene = engine().activeSceneName();
    platform::SceneObject* b = ball.get();
    Ball* behaviour = b ? b->getComponent<Ball>() : nullptr;

    if (scene == "MainScene" || scene == "MainScene3" || scene == "MainScene5" || scene == "MainScene6") {
        if (b) follow(*b, kBehind, true);
    } else if (scene == "MainScene2") {
        // Once the tanker is crushed the camera keeps watching its explosion from where it is.
        if (b && !(behaviour && behaviour->tankerFlag)) follow(*b, kBehind, true);
    } else if (scene == "MainScene4") {
        platform::SceneObject* target = pitcher && pitcher->activeInHierarchy() ? b : ball2.get();
        if (target) follow(*target, kBehind, true);
    } else if (scene == "MainSceneLast") {
        if (behaviour && behaviour->hitFlag) {
            follow(*b, kLastStage, true);
        } else {
            transform().setPosition(startPos);
            transform().setRotation(startAngle);
        }
    } else if (scene == "MainSceneExtra") {
        if (b) follow(*b, kSide, false);
    } else if (b) {
        follow(*b, kSide, true);
    }
}

} // namespace game
