#pragma once
// The pitcher "Humanoid2". In the robot stage it watches the zombies: one that comes within
// reach surprises it, its animation sets it running, and it leaves the field past the robot;
// it holds still while the ball camera follows a batted ball, and while its own ball is out.
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace platform {
class Animator;
}

namespace game {

class Humanoid2 : public platform::Behaviour {
public:
    static constexpr float kSurpriseDistance = 2.0f;
    static constexpr float kRunSpeed = 3.0f;  // units per second

    Humanoid2();

    std::string className() const override { return "Humanoid2"; }
    void start() override;
    void update() override;

    // Animation events of the surprise animation.
    void Run();
    void Escape();

    bool suprise = false;
    platform::ObjectRef pit;
    // Its ball, the child "Sphere": shown from the release until the ball is reset. A pitcher
    // that ran while it is out would carry it off, pitched or batted, since it is its child.
    platform::ObjectRef ball;
    platform::ObjectRef ballCamera;
    std::vector<platform::ObjectRef> objs;

    // The robot pitcher of the robot stage; none elsewhere. A handle, so it reads as none once
    // its scene is gone (not listed among the reported static values, which are plain data).
    static platform::ObjectRef robot;

private:
    platform::Animator* animator() const;
    bool ballOut() const;
};

}  // namespace game
