/*
 * Writes the layer names and the pairs that must not meet into a physics world; the engine
 * overload does nothing when the engine has no such system.
 */
#include "scenes/stages/StageLayers.h"

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace scenes {

void StageLayers::apply(platform::PhysicsWorld& world) {
    world.setLayerName(kDebris, "Debris");
    world.setLayerName(kBall, "Ball");
    world.setLayerCollision(kDebris, kBall, false);
    world.setLayerName(kDead, "Dead");
    world.setLayerName(kGround, "Ground");
    // `kDead` is in its own list, so the dead pass through one another too.
    for (int other : {kDead, kDebris, kBall, kGround}) world.setLayerCollision(kDead, other, false);
}

void StageLayers::apply(platform::Engine& engine) {
    if (auto* world = engine.system<platform::PhysicsWorld>()) apply(*world);
}

}  // namespace scenes
