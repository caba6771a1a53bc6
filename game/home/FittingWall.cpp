#include "game/home/FittingWall.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"
#include "platform/physics/Rigidbody.h"

namespace game {

platform::Vec3 FittingWall::PushOut(const platform::Collision& collision, platform::Vec3 heroine, platform::Vec3 wall) {
    // The contact normals point from her towards the wall: out is the other way, kept level so
    // she is never lifted or pressed into the floor.
    platform::Vec3 out{};
    float depth = 0;
    for (const platform::ContactPoint& c : collision.contacts) {
        out -= c.normal;
        depth = std::max(depth, -c.separation);
    }
    out.y = 0;
    if (out.sqrMagnitude() < 1e-8f) {
        out = heroine - wall;
        out.y = 0;
    }
    return out.normalized() * (depth + kMargin);
}

void FittingWall::onContact(const platform::Collision& collision) {
    platform::SceneObject* other = collision.sceneObject;
    if (!other || other->name() != "Humanoid") return;
    platform::Transform& t = other->transform();
    t.setPosition(t.position() + PushOut(collision, t.position(), transform().position()));
    if (collision.rigidbody) collision.rigidbody->setVelocity({});
}

}  // namespace game
