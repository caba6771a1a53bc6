#pragma once
// Something attached to a scene object: behaviours, colliders, bodies, controls, sources...
// onEnable/onDisable follow the effective state: the object active in the hierarchy and the
// component enabled. That is how colliders leave the physics world with their object.
#include "platform/engine/Object.h"

namespace platform {

class SceneObject;
class Transform;
class Engine;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const { return live_; }
    bool pendingRemoval() const { return pendingRemoval_; }

protected:
    // After the component is attached to its object (the object is known, awake not yet run).
    virtual void onAttach() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    // Right before the component is deleted (its object destroyed or the component removed).
    virtual void onDestroy() {}

private:
    friend class SceneObject;
    friend class Engine;
    // Recomputes the effective state and sends onEnable/onDisable on a change.
    void refreshLive();

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool live_ = false;
    bool pendingRemoval_ = false;
};

}  // namespace platform
