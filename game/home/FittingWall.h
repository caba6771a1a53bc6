#pragma once
// A wall of the costume room. When the heroine ("Humanoid") touches it, she is put back out of
// it: along the wall's face, away from it, by as deep as she went in and 0.1 m more, and her
// body's speed is stopped. It works the same whichever way she faces (stepping back along her
// own facing would take her further in when she backs into a wall or touches it sideways).
//
// Scene: on each wall, a static collider; the heroine has a dynamic body that rotates not.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/physics/Collision.h"

namespace game {

class FittingWall : public platform::Behaviour {
public:
    static constexpr float kMargin = 0.1f;

    std::string className() const override { return "FittingWall"; }
    void onContact(const platform::Collision& collision) override;

    // How far and where the heroine goes for a contact seen by the wall: horizontal, out of
    // the wall. `heroine` and `wall` are the two objects' positions, for a contact without
    // points.
    static platform::Vec3 PushOut(const platform::Collision& collision, platform::Vec3 heroine, platform::Vec3 wall);
};

}  // namespace game
