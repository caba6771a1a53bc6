#pragma once
// The zombies of stage 4 "ZOMBIE": shambling composite figures tagged "Enemy", each with a
// rigid body and a box the bat and the landings meet, the
// `Zombie` behaviour that walks it at the batter, and a looping walk.
#include <memory>
#include <string>

#include "platform/anim/AnimatorController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace scenes {

// The walk every zombie plays: "Walk", a slow shuffle with its arms out in front.
std::shared_ptr<platform::AnimatorController> zombieController();

// Mass and drag of a zombie: the bat's push (10000 up and away, for one 0.02 s step) throws it
// off at 40 units per second, 60 units up and away before it is removed 3 s later; a landing's
// lift (1000 up) raises it 6 units in those 3 s.
inline constexpr float kZombieMass = 5.0f;
inline constexpr float kZombieDrag = 0.5f;

// Builds a zombie named `name` (it must contain "Zombie" or "Zobj", the names the balls
// lift) standing at `foot`, facing the batter. `look` picks its clothes and skin; the first
// frame of its walk is offset by it too, so a crowd does not march in step. One that is not
// `animated` walks with its legs held in mid-stride (the town's, seen only from afar).
platform::SceneObject* buildZombie(platform::Engine& engine, const std::string& name, platform::Vec3 foot, int look,
                                   bool animated = true, platform::SceneObject* parent = nullptr);

}  // namespace scenes
