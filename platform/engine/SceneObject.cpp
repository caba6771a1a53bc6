/*
 * Keeps an object's components, active state and place in the hierarchy consistent with the
 * engine's own records. Each object owns its components, while parent and child links are plain
 * pointers. Changes to the active flag or parent flow down the subtree through refreshActive,
 * which updates components before children, and only then is the engine asked to awaken what is
 * ready.
 */
#include "platform/engine/SceneObject.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace platform {

SceneObject::SceneObject(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::setName(std::string n) {
    // The name is not assigned here, because the engine indexes objects by name and has to handle
    // the change itself.
    if (n != name_) engine_.renameObject(this, std::move(n));
}

void SceneObject::setTag(std::string t) {
    if (t != tag_) engine_.retagObject(this, std::move(t));
}

void SceneObject::setLayer(int layer) {
    layer_ = layer;
    // Colliders re-read their filter when their object's layer changes.
    for (auto& c : components_) {
        if (c->isActiveAndEnabled()) {
            c->onDisable();
            c->onEnable();
        }
    }
}

void SceneObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    auto* b = dynamic_cast<Behaviour*>(raw);
    if (b) behaviours_.push_back(b);
    raw->onAttach();
    // Awake is skipped while the object is inactive or the engine is building; setActive and
    // setParent request it later through awakeIfReady.
    if (b && activeInHierarchy_ && !engine_.building()) {
        engine_.runAwake(b);
    }
    if (raw->alive()) raw->refreshLive();
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
    if (activeInHierarchy_) engine_.awakeIfReady(this);
}

void SceneObject::refreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // An unchanged result ends the descent. A child whose own flag is off stays inactive when its
    // parent is activated, so its subtree is not visited.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Index loops: hooks may add components or children.
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->refreshLive();
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive(now);
}

void SceneObject::setParent(SceneObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A cycle would make the parent walks in path() and isDescendantOf() endless, so the request
    // is refused before any link changes.
    if (parent && (parent == this || parent->isDescendantOf(this))) {
        engine_.log().error("scene", "refused to parent '" + name_ + "' under its own descendant");
        return;
    }
    // The world pose must be read while the old parent is still linked; it is written back after
    // the relink.
    Vec3 wp = transform_.position();
    Quat wr = transform_.rotation();
    engine_.updateList_.subtreeMoving(this);
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else {
        engine_.unlinkRoot(this);
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    } else {
        engine_.roots_.push_back(this);
    }
    engine_.placeLast(this);
    engine_.noteHierarchyChange();
    transform_.markWorldDirty();
    if (worldPositionStays) {
        transform_.setPosition(wp);
        transform_.setRotation(wr);
    }
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
    engine_.updateList_.subtreeMoved(this);
    if (activeInHierarchy_) engine_.awakeIfReady(this);
}

SceneObject* SceneObject::child(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        // For "A/B" the first pass takes "A" and leaves "B"; the second finds no slash, takes the
        // rest and stops. A trailing slash is harmless, and an empty path returns null.
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (SceneObject* c : cur->children_) {
            if (c->name_ == part && !c->pendingDestroy_) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return cur == this ? nullptr : const_cast<SceneObject*>(cur);
}

SceneObject* SceneObject::findDescendant(std::string_view name) const {
    for (SceneObject* c : children_) {
        if (c->name_ == name && !c->pendingDestroy_) return c;
        // A child pending destruction cannot match, yet its descendants are still searched.
        if (SceneObject* d = c->findDescendant(name)) return d;
    }
    return nullptr;
}

std::string SceneObject::path() const {
    // Root first: the names from here up, then joined in reverse.
    std::vector<const std::string*> names{&name_};
    for (const SceneObject* o = parent_; o; o = o->parent_) names.push_back(&o->name_);
    std::string p;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!p.empty()) p += '/';
        p += **it;
    }
    return p;
}

bool SceneObject::isDescendantOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

void SceneObject::removeComponentNow(Component* c) {
    auto it = std::find_if(components_.begin(), components_.end(), [&](auto& p) { return p.get() == c; });
    if (it == components_.end()) return;
    // Ownership moves to a local so that erasing the slot does not delete the component. The hooks
    // below then run with it already out of the lists, and it is freed on return.
    std::unique_ptr<Component> owned = std::move(*it);
    components_.erase(it);
    if (auto* b = dynamic_cast<Behaviour*>(owned.get())) {
        engine_.updateList_.remove(b);
        std::erase(behaviours_, b);
    }
    // Only a live component gets onDisable, with the flag cleared first; onDestroy follows in
    // either case.
    if (owned->live_) {
        owned->live_ = false;
        owned->onDisable();
    }
    owned->onDestroy();
}

}  // namespace platform
