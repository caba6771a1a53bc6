#pragma once
// A scene object: name, tag, layer, active flag, a place in the hierarchy, a transform and
// the components attached to it. Objects are created and destroyed through the Engine.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace platform {

class Engine;

class SceneObject : public Object {
public:
    SceneObject(Engine& engine, std::string name);
    ~SceneObject() override;

    Engine& engine() const { return engine_; }
    const std::string& name() const { return name_; }
    void setName(std::string n);
    const std::string& tag() const { return tag_; }
    void setTag(std::string t);
    int layer() const { return layer_; }
    void setLayer(int layer);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Active flags: the object's own, and whether it and all its parents are active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    // Re-parents (nullptr: a root). With worldPositionStays the world pose is kept.
    void setParent(SceneObject* parent, bool worldPositionStays = true);
    // Child lookup by a relative path ("Root/J_Bip_C_Hips"); finds inactive children too.
    SceneObject* child(std::string_view path) const;
    // Depth-first search of the whole subtree by name (inactive included).
    SceneObject* findDescendant(std::string_view name) const;
    // Full path from the root ("Canvas/Slider").
    std::string path() const;
    bool isDescendantOf(const SceneObject* ancestor) const;

    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingRemoval()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->pendingRemoval()) out.push_back(t);
        return out;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (SceneObject* c : children_)
            if (T* t = c->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : getComponents<T>()) out.push_back(t);
        for (SceneObject* c : children_) c->getComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // The behaviours among the components, kept apart so the frame loop needs no casts.
    const std::vector<Behaviour*>& behaviours() const { return behaviours_; }

    bool survivesLoads() const { return survivesLoads_; }
    bool pendingDestroy() const { return pendingDestroy_; }

private:
    friend class Engine;
    void attach(std::unique_ptr<Component> c);
    void refreshActive(bool parentActive);
    void removeComponentNow(Component* c);

    Engine& engine_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool survivesLoads_ = false;
    bool pendingDestroy_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<Behaviour*> behaviours_;
    // Place among its siblings (or the roots): grows with each joining, so the lists' order is
    // the keys' order and hierarchy order can be compared without searching the lists.
    std::uint64_t siblingKey_ = 0;
    // Slots in the engine's name and tag indexes.
    std::uint32_t nameSlot_ = 0;
    std::uint32_t tagSlot_ = 0;
    Transform transform_{*this};
};

using ObjectRef = Handle<SceneObject>;

}  // namespace platform
