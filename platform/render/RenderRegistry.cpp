/*
 * Keeps five lists of live drawables and puts them in order lazily. `add` appends through `join`
 * and `remove` empties a slot through `leave`; the getters go through `ordered`, which sorts or
 * closes gaps before handing a list out. Each drawable's registryIndex_ must match its slot, so
 * whatever moves items also rewrites their indexes.
 */
#include "platform/render/RenderRegistry.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/SkinnedMesh.h"

namespace platform {

namespace {

constexpr std::size_t kNotJoined = static_cast<std::size_t>(-1);

// Where the component sits among its object's components.
std::size_t positionOn(const Component& c) {
    const auto& all = c.sceneObject().components();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].get() == &c) return i;
    // A component not found on its object ranks after those that are.
    return all.size();
}

}  // namespace

RenderRegistry::RenderRegistry(Engine& engine)
    : System(SystemSlot::RenderModel), engine_(engine), hierarchySeen_(engine.hierarchyVersion()) {
    // Drawables that went live before the model existed: one walk, once.
    engine.forEachObject(
        [&](SceneObject* o) {
            for (const auto& c : o->components()) {
                // One that is not live yet is left out here and joins when it goes live.
                if (!c->isActiveAndEnabled()) continue;
                if (auto* cam = dynamic_cast<Camera*>(c.get()))
                    add(*cam);
                else if (auto* m = dynamic_cast<MeshRenderer*>(c.get()))
                    add(*m);
                else if (auto* l = dynamic_cast<LineRenderer*>(c.get()))
                    add(*l);
                else if (auto* p = dynamic_cast<ParticleEmitter*>(c.get()))
                    add(*p);
                else if (auto* s = dynamic_cast<SkinnedMesh*>(c.get()))
                    add(*s);
            }
        },
        false);
}

RenderRegistry::~RenderRegistry() {
    // Drawables that outlive the model must not point into it.
    auto forget = [](auto& list) {
        for (auto* item : list.items)
            if (item) item->registryIndex_ = kNotJoined;
    };
    forget(cameras_);
    forget(meshes_);
    forget(lines_);
    forget(particles_);
    forget(skinned_);
}

template <class T>
void RenderRegistry::join(List<T>& list, T& item) {
    // Joining twice is harmless: the second call leaves the list and the sort flag alone.
    if (item.registryIndex_ != kNotJoined) return;
    item.registryIndex_ = list.items.size();
    list.items.push_back(&item);
    // The new item sits at the end, whatever its place in the hierarchy, until the next read
    // sorts.
    joined_ = true;
}

template <class T>
void RenderRegistry::leave(List<T>& list, T& item) {
    const std::size_t i = item.registryIndex_;
    // Emptying the slot is right only if it holds this very item, so a stale index cannot remove
    // another drawable.
    if (i == kNotJoined || i >= list.items.size() || list.items[i] != &item) return;
    // The slot is emptied, not erased, so the other items' indexes stay true and leaving costs the
    // same for a list of any length.
    list.items[i] = nullptr;
    ++list.holes;
    item.registryIndex_ = kNotJoined;
}

void RenderRegistry::add(Camera& c) {
    join(cameras_, c);
}
void RenderRegistry::add(MeshRenderer& m) {
    join(meshes_, m);
}
void RenderRegistry::add(LineRenderer& l) {
    join(lines_, l);
}
void RenderRegistry::add(ParticleEmitter& p) {
    join(particles_, p);
}
void RenderRegistry::remove(Camera& c) {
    leave(cameras_, c);
}
void RenderRegistry::remove(MeshRenderer& m) {
    leave(meshes_, m);
}
void RenderRegistry::remove(LineRenderer& l) {
    leave(lines_, l);
}
void RenderRegistry::remove(ParticleEmitter& p) {
    leave(particles_, p);
}
void RenderRegistry::add(SkinnedMesh& s) {
    join(skinned_, s);
}
void RenderRegistry::remove(SkinnedMesh& s) {
    leave(skinned_, s);
}

void RenderRegistry::sortAll() {
    ++sorts_;
    joined_ = false;
    hierarchySeen_ = engine_.hierarchyVersion();
    // The rank of every object that holds a drawable, from one walk of the active hierarchy
    // (no casts: only objects are visited).
    ordinals_.clear();
    auto note = [&](auto& list) {
        // `emplace` keeps one entry for an object with several drawables. Rank 0 stands until the
        // walk reaches the object; visited ones count from 1, so an unreached object sorts first.
        for (auto* item : list.items)
            if (item) ordinals_.emplace(&item->sceneObject(), 0);
    };
    note(cameras_);
    note(meshes_);
    note(lines_);
    note(particles_);
    note(skinned_);
    std::size_t rank = 0;
    engine_.forEachObject(
        [&](SceneObject* o) {
            ++rank;
            if (auto it = ordinals_.find(o); it != ordinals_.end()) it->second = rank;
        },
        false);
    auto sort = [&](auto& list) {
        using Item = std::remove_reference_t<decltype(*list.items.front())>;
        keys_.clear();
        // The key is the object's rank, then the component's place on it: {3, 1} comes before {3,
        // 2}, and both before {4, 0}. Holes are dropped here.
        for (auto* item : list.items)
            if (item) keys_.push_back({{ordinals_[&item->sceneObject()], positionOn(*item)}, item});
        std::sort(keys_.begin(), keys_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        list.items.clear();
        list.holes = 0;
        for (const auto& k : keys_) {
            // The cast back from void* is sound because keys_ was refilled from this same list
            // just above.
            auto* item = static_cast<Item*>(k.second);
            item->registryIndex_ = list.items.size();
            list.items.push_back(item);
        }
    };
    sort(cameras_);
    sort(meshes_);
    sort(lines_);
    sort(particles_);
    sort(skinned_);
}

template <class T>
const std::vector<T*>& RenderRegistry::ordered(List<T>& list) {
    // The flag and version are shared by the five lists, so the first read after a change sorts
    // them all and the other getters find nothing left to sort.
    if (joined_ || engine_.hierarchyVersion() != hierarchySeen_) {
        sortAll();
    } else if (list.holes) {
        std::erase(list.items, nullptr);
        list.holes = 0;
        // Removal leaves the order intact, so closing up is enough. With slot 1 of 5 empty, the
        // items at 2, 3 and 4 move to 1, 2 and 3; without new indexes, `leave` would no longer
        // find them.
        for (std::size_t i = 0; i < list.items.size(); ++i) list.items[i]->registryIndex_ = i;
    }
    return list.items;
}

// The getters return the list itself, not a copy: a drawable that joins or leaves during a loop
// over it changes it under the caller.
const std::vector<Camera*>& RenderRegistry::cameras() {
    return ordered(cameras_);
}
const std::vector<MeshRenderer*>& RenderRegistry::meshes() {
    return ordered(meshes_);
}
const std::vector<LineRenderer*>& RenderRegistry::lines() {
    return ordered(lines_);
}
const std::vector<ParticleEmitter*>& RenderRegistry::particles() {
    return ordered(particles_);
}
const std::vector<SkinnedMesh*>& RenderRegistry::skinnedMeshes() {
    return ordered(skinned_);
}

}  // namespace platform
