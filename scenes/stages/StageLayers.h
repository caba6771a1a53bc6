#pragma once
// The stages' physics layers: debris blocks ("Cube") live on "Debris", the stage's balls on
// "Ball". A ball flies on through the rubble it made, and its crush and landing tests must
// meet buildings and ground, never the blocks it scattered: the stage's world keeps the two
// layers apart. The physics library knows none of this; a stage applies it first thing when
// it is built, before any collider enters the world.
namespace platform {
class Engine;
class PhysicsWorld;
}  // namespace platform

namespace scenes {

struct StageLayers {
    static constexpr int kDebris = 8;
    static constexpr int kBall = 9;
    // The walking dead of the robot stage: they meet the bat and the buildings, not one
    // another (a crowd at the batter's feet would be a heap of contacts every step), nor
    // debris or balls, which have nothing to do with them until a landing lifts them.
    static constexpr int kDead = 10;
    // The ground of a stage whose dead walk on it: they walk on the level by the game's hand
    // and never fall, so they need not touch it (a crowd near it would cost a contact each).
    static constexpr int kGround = 11;
    // Drawn only, never met: what the heroine holds (the drawn bat, not its collider). The
    // face camera leaves it out, so a bat raised close in front of it never covers her face.
    static constexpr int kHeld = 12;

    // Names the layers in the world and sets which of them do not meet.
    static void apply(platform::PhysicsWorld& world);
    // The same for the engine's world, when it has one.
    static void apply(platform::Engine& engine);
};

}  // namespace scenes
