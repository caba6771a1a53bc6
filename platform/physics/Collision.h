#pragma once
// What a behaviour's onContact receives: the other side of a contact that began in the last
// physics step, seen from the receiving object.
#include <vector>

#include "platform/engine/Math.h"

namespace platform {

class Collider;
class Rigidbody;
class SceneObject;

struct ContactPoint {
    Vec3 point{};          // world position, on the other collider's surface
    Vec3 normal{};         // unit, pointing from the other collider towards the receiving one
    float separation = 0;  // negative while the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;        // the other collider
    SceneObject* sceneObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;      // the other side's rigid body, if it has one
    std::vector<ContactPoint> contacts;
    // The other side's velocity minus the receiver's, both taken before the step that made
    // the contact (so a box landing on the ground sees the ground coming up at it).
    Vec3 relativeVelocity{};
};

}  // namespace platform
