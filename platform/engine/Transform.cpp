/*
 * Stores a pose local to the parent and works out the world pose only when it is read. The setters
 * all end in a local setter, which stores the value and marks the subtree dirty; position(),
 * rotation() and lossyScale() then refresh the cached world values through updateWorld(). World
 * setters first convert into the parent's frame, so the local values are the source and the world
 * values only a cache.
 */
#include "platform/engine/Transform.h"

#include "platform/engine/SceneObject.h"

namespace platform {

Transform* Transform::parent() const {
    SceneObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::markWorldDirty() {
    // Invariant: the subtree of a dirty node is dirty. The version moves on each clean-to-dirty
    // change; a reader that saw a version then read the pose has cleaned the node, so any later
    // move bumps the version again.
    if (dirty_) return;
    ++version_;
    dirty_ = true;
    // This walks watchers_ itself, so a callback must not add or remove watchers on this
    // transform.
    for (TransformWatcher* w : watchers_) w->worldPoseChanged(*this);
    for (SceneObject* c : owner_.children()) c->transform().markWorldDirty();
}

void Transform::removeWatcher(TransformWatcher* w) {
    for (auto it = watchers_.begin(); it != watchers_.end(); ++it)
        if (*it == w) {
            watchers_.erase(it);
            return;
        }
}

void Transform::setLocalPosition(Vec3 p) {
    localPos_ = p;
    markWorldDirty();
}
void Transform::setLocalRotation(Quat q) {
    localRot_ = q.normalized();
    markWorldDirty();
}
void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    markWorldDirty();
}

void Transform::updateWorld() const {
    if (!dirty_) return;
    if (Transform* p = parent()) {
        // These getters clean the parent first, and so on upwards, so the parent's values are
        // current before they are used here.
        Quat pr = p->rotation();
        Vec3 ps = p->lossyScale();
        // With an unrotated parent at x = 10 and scale 2, a local x of 3 gives 10 + 2 × 3 = 16;
        // inverseTransformPoint() takes 16 back to (16 − 10) / 2 = 3.
        worldPos_ = p->position() + pr * Vec3::scale(ps, localPos_);
        worldRot_ = (pr * localRot_).normalized();
        worldScale_ = Vec3::scale(ps, localScale_);
    } else {
        worldPos_ = localPos_;
        worldRot_ = localRot_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
}

Vec3 Transform::position() const {
    updateWorld();
    return worldPos_;
}
Quat Transform::rotation() const {
    updateWorld();
    return worldRot_;
}
Vec3 Transform::lossyScale() const {
    updateWorld();
    return worldScale_;
}

void Transform::setPosition(Vec3 p) {
    if (Transform* par = parent()) {
        setLocalPosition(par->inverseTransformPoint(p));
    } else {
        setLocalPosition(p);
    }
}

void Transform::setRotation(Quat q) {
    if (Transform* par = parent()) {
        setLocalRotation(par->rotation().inverse() * q);
    } else {
        setLocalRotation(q);
    }
}

// Neither call reads this transform's own world pose, so it stays dirty in between and
// worldVersion moves at most once.
void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

void Transform::translate(Vec3 delta, Space space) {
    if (space == Space::Self) delta = rotation() * delta;
    setPosition(position() + delta);
}

void Transform::rotate(Vec3 eulerDegrees, Space space) {
    Quat r = Quat::euler(eulerDegrees);
    if (space == Space::Self) {
        // A factor on the right turns about the object's own axes; on the left, as below, about
        // the world's.
        setLocalRotation(localRot_ * r);
    } else {
        setRotation(r * rotation());
    }
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
    Quat r = Quat::angleAxis(degrees, axis);
    if (space == Space::Self) {
        setLocalRotation(localRot_ * r);
    } else {
        setRotation(r * rotation());
    }
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat r = Quat::angleAxis(degrees, axis);
    Vec3 offset = position() - point;
    // For 180 degrees about y through x = 1, an object at x = 3 has offset 2, which turns to −2
    // and puts it at x = −1.
    setPosition(point + r * offset);
    setRotation(r * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 dir = target - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
    if (dir.sqrMagnitude() < 1e-12f) return;
    setRotation(Quat::lookRotation(dir, worldUp));
}

Vec3 Transform::transformPoint(Vec3 local) const {
    return position() + rotation() * Vec3::scale(lossyScale(), local);
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Vec3 s = lossyScale();
    Vec3 l = rotation().inverse() * (world - position());
    // An axis scaled to zero has no inverse; it reads 0 instead of dividing by zero.
    return {s.x != 0 ? l.x / s.x : 0, s.y != 0 ? l.y / s.y : 0, s.z != 0 ? l.z / s.z : 0};
}

}  // namespace platform
