#pragma once
// What every ball's landing and the fleet crush do alike: overlap a sphere round the ball and
// crush what it finds. The sphere reaches `factor` times the ball collider's own radius field,
// which the ball's scale does not enter (game/stage/StageTuning.h). What it finds is taken as
// handles first, then handed to `crush` one by one in the order the physics world returns it,
// skipping what an earlier crush has removed meanwhile: a crush hides or destroys objects that
// later entries point at.
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

namespace game {

// Nothing without a physics world or a ball collider.
template <class Crush>
void crushWithin(platform::Engine& engine, const platform::SphereCollider* ball, platform::Vec3 centre, float factor,
                 Crush&& crush) {
    auto* world = engine.system<platform::PhysicsWorld>();
    if (!world || !ball) return;
    std::vector<platform::Handle<platform::Collider>> found;
    for (platform::Collider* c : world->overlapSphere(centre, ball->radius() * factor)) found.emplace_back(c);
    for (auto& h : found)
        if (platform::Collider* c = h.get()) crush(*c);
}

}  // namespace game
