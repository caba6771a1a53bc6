#pragma once
// Frame step 8: advances every live Animator in hierarchy order (transitions, clip time,
// pose), then sends the animation events that were passed, after every pose is applied:
// animators in hierarchy order, each animator's events in the order they were passed.
// An event whose animator was destroyed or deactivated by an earlier handler is dropped.
// The engine set-up adds it (Systems::Animation).
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/engine/Object.h"
#include "platform/engine/System.h"

namespace platform {

class SceneObject;

class AnimationSystem : public System {
public:
    AnimationSystem() : System(SystemSlot::Animation) {}
    void animate(Engine& engine, float dt) override;

    // Animators join while live (object active in the hierarchy, component enabled).
    void add(Animator* a);
    void remove(Animator* a);
    std::size_t animatorCount() const { return live_.size(); }

private:
    struct Pending {
        Handle<Animator> animator;
        std::string method;
    };
    void sortByHierarchy(Engine& engine);

    std::vector<Animator*> live_;
    // The order holds until an animator joins or an object changes parents: objects are only
    // ever added after their siblings, and one that leaves drops out of the order (its handle
    // goes empty or it is no longer live), so nothing else can change it. A stage full of
    // walkers would otherwise pay the sort in every frame.
    bool joined_ = true;
    std::uint64_t hierarchySeen_ = 0;
    bool scanned_ = false;
    std::vector<Handle<Animator>> order_;
    std::vector<std::pair<std::vector<std::size_t>, Animator*>> keyed_;
    std::unordered_map<const SceneObject*, std::size_t> roots_;
    std::vector<std::string> scratch_;
    std::vector<Pending> pending_;
};

}  // namespace platform
