#pragma once
// The stages' physics layers: debris blocks ("Cube") live on "Debris", the stage's balls on
// "Ball". A ball flies on through the rubble it made, and its crush and landing tests must
// meet buildings and ground, never the blocks it scattered: the stage's world keeps the two
// layers apart. The physics library knows none of this; a stage applies it first thing when
// it is built, before any collider enters the world.
namespace platform {
class Engine;
class PhysicsWorld;
} // namespace platform

namespace scenes {

struct StageLayers {
    static constexpr int kDebris = 8;
    static constexpr int kBall = 9;

    // Names the two layers in the world and stops debris and balls from meeting.
    static void apply(platform::PhysicsWorld& world);
    // The same for the engine's world, when it has one.
    static void apply(platform::Engine& engine);
};

} // namespace scenes
