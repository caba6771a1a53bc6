#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace platform {

void AnimationSystem::add(Animator* a) {
    if (std::find(live_.begin(), live_.end(), a) != live_.end()) return;
    live_.push_back(a);
    joined_ = true;
}

void AnimationSystem::remove(Animator* a) {
    auto it = std::find(live_.begin(), live_.end(), a);
    if (it != live_.end()) live_.erase(it);
}

namespace {

// Sibling indices from the root down: comparing them orders objects as a depth-first walk.
// The root's own index is filled in by the caller, which looks all roots up in one pass.
void hierarchyKey(SceneObject* o, std::vector<std::size_t>& key, SceneObject*& root) {
    key.clear();
    while (SceneObject* p = o->parent()) {
        const auto& siblings = p->children();
        auto it = std::find(siblings.begin(), siblings.end(), o);
        key.push_back(static_cast<std::size_t>(it - siblings.begin()));
        o = p;
    }
    key.push_back(0);
    root = o;
    std::reverse(key.begin(), key.end());
}

}  // namespace

void AnimationSystem::sortByHierarchy(Engine& engine) {
    order_.clear();
    if (live_.size() == 1) {
        order_.emplace_back(live_.front());
        return;
    }
    keyed_.resize(live_.size());
    roots_.clear();
    for (std::size_t i = 0; i < live_.size(); ++i) {
        keyed_[i].second = live_[i];
        SceneObject* root = nullptr;
        hierarchyKey(&live_[i]->sceneObject(), keyed_[i].first, root);
        roots_.emplace(root, 0);
    }
    // Scenes may hold thousands of roots (debris): one pass, not one search per animator.
    const auto& roots = engine.roots();
    for (std::size_t i = 0; i < roots.size(); ++i)
        if (auto it = roots_.find(roots[i]); it != roots_.end()) it->second = i;
    for (std::size_t i = 0; i < live_.size(); ++i) {
        SceneObject* o = &live_[i]->sceneObject();
        while (o->parent()) o = o->parent();
        keyed_[i].first.front() = roots_[o];
    }
    // Stable: several animators on one object keep the order they were added in.
    std::stable_sort(keyed_.begin(), keyed_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& k : keyed_) order_.emplace_back(k.second);
}

void AnimationSystem::animate(Engine& engine, float dt) {
    if (!scanned_) {
        // Animators that went live before this system was added.
        scanned_ = true;
        engine.forEachObject(
            [&](SceneObject* o) {
                for (Animator* a : o->getComponents<Animator>())
                    if (a->isActiveAndEnabled()) add(a);
            },
            false);
    }
    if (live_.empty()) return;
    if (joined_ || engine.hierarchyVersion() != hierarchySeen_) {
        sortByHierarchy(engine);
        joined_ = false;
        hierarchySeen_ = engine.hierarchyVersion();
    }

    // No game code runs while poses are applied, so the list cannot change under us here.
    pending_.clear();
    for (const auto& h : order_) {
        Animator* a = h.get();
        if (!a || !a->isActiveAndEnabled()) continue;
        scratch_.clear();
        a->advance(dt, scratch_);
        for (auto& m : scratch_) pending_.push_back(Pending{h, std::move(m)});
    }

    // Handlers may destroy or deactivate objects, add animators, or even re-enter through
    // nested frames in tests; work on a list of our own.
    std::vector<Pending> events;
    events.swap(pending_);
    for (const auto& e : events) {
        Animator* a = e.animator.get();
        if (!a || !a->isActiveAndEnabled()) continue;
        a->sendEvent(e.method);
    }
    if (pending_.empty()) pending_.swap(events);
}

}  // namespace platform
