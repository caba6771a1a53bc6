#pragma once
// Position, rotation and scale of a scene object, local to its parent, with world read-back.
#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"

namespace platform {

class SceneObject;
class Transform;

// Told when a watched transform's world pose may have changed: its worldVersion moved on, by
// its own move or a parent's. Called from inside the move, so a watcher only takes note.
class TransformWatcher {
public:
    virtual void worldPoseChanged(Transform& t) = 0;

protected:
    ~TransformWatcher() = default;
};

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& sceneObject() const { return owner_; }
    Transform* parent() const;

    // Local values.
    Vec3 localPosition() const { return localPos_; }
    Quat localRotation() const { return localRot_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return localRot_.eulerAngles(); }
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    void setLocalEulerAngles(Vec3 e) { setLocalRotation(Quat::euler(e)); }

    // World values.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
    void setPositionAndRotation(Vec3 p, Quat q);

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    void translate(Vec3 delta, Space space = Space::Self);
    void rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void rotate(Vec3 axis, float degrees, Space space = Space::Self);
    // Turns position and orientation about a world axis through `point`.
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    // Turns +z towards the target, keeping world up (or the given up) as close as possible.
    void lookAt(Vec3 target, Vec3 worldUp = Vec3::up());

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }

    // Grows every time this transform's world pose may have changed (its own or a parent's
    // move); lets physics and rendering skip objects that stayed put.
    std::uint64_t worldVersion() const { return version_; }

    // Called by the hierarchy when the parent changes.
    void markWorldDirty();

    // Watchers hear of every change of worldVersion (the physics world watches its static
    // colliders this way instead of checking them all each step). A watcher added twice is
    // told twice and must be removed twice.
    void addWatcher(TransformWatcher* w) { watchers_.push_back(w); }
    void removeWatcher(TransformWatcher* w);

private:
    void updateWorld() const;

    SceneObject& owner_;
    Vec3 localPos_{};
    Quat localRot_{};
    Vec3 localScale_{1, 1, 1};
    std::uint64_t version_ = 1;
    mutable bool dirty_ = true;
    mutable Vec3 worldPos_{};
    mutable Quat worldRot_{};
    mutable Vec3 worldScale_{1, 1, 1};
    std::vector<TransformWatcher*> watchers_;
};

}  // namespace platform
