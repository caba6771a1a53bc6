#pragma once
// A particle effect described by a few numbers: `count` particles leave the object's position
// (plus `offset`) at about `speed` in random directions, slow down by `drag`, fall by
// `gravity`, change from `color` and `size` to `endColor` and `endSize`, and are gone after
// `lifetime` seconds. An effect starts when its object becomes active (or on `play`); the
// drawing comes later, from this description and the game time it started. Live, it is in
// the engine's RenderRegistry.
//
// Every particle's path is worked out from its index and the emitter's seed, which is taken
// from what the effect is (its numbers, `variant`) and where and when it started (its world
// position and the game time of the start), never from a memory address: a run with the same
// input draws the same frames.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/render/MeshRenderer.h"

namespace platform {

class ParticleEmitter : public Component {
public:
    // How the particles are drawn: glowing light that adds up (sparks, fire, fireworks), solid
    // lit shapes (chunks of rubble), or see-through lit shapes (dust and smoke).
    enum class Look { Glow, Solid, Smoke };

    Color color = Color::white();
    // The colour at the end of a particle's life; unset: `color` faded out.
    std::optional<Color> endColor;
    int count = 30;
    float lifetime = 1.0f;  // seconds each particle lives
    float speed = 5.0f;     // units per second
    // Each particle's speed is `speed` times a value between 1 - speedSpread and 1.
    float speedSpread = 0.4f;
    float size = 0.5f;   // units
    float endSize = -1;  // units at the end of a particle's life; negative: 0.4 x `size`
    float gravity = 0;   // units per second squared, downwards
    float drag = 0;      // per second: a particle's speed falls as e^(-drag t)
    // The lowest direction a particle leaves in, as the height of its unit direction: -1 all
    // round, 0 only upwards and sideways (dust, rubble).
    float lowest = -1;
    // Where the particles start, from the object's position (world axes); each emission moves
    // it by up to +-`offsetJitter` on each axis (fireworks bursting at different places); the
    // emitters of one object that start together move alike.
    Vec3 offset{};
    Vec3 offsetJitter{};
    // Each particle starts within +-`startSpread` of the emission point on each axis.
    Vec3 startSpread{};
    // Particles stop falling at this height (rubble lies on the ground).
    float ground = -std::numeric_limits<float>::infinity();
    float spin = 0;  // degrees per second a solid particle tumbles
    Look look = Look::Glow;
    Primitive shape = Primitive::Box;
    // Told apart from another emitter of the same numbers on the same object.
    std::uint32_t variant = 0;
    // Emits again every `lifetime` while active.
    bool looping = false;
    bool playOnAwake = true;

    void play();
    void stop() { playing_ = false; }
    // Emitting, or particles still in flight.
    bool isPlaying() const;
    // Game seconds since the effect started; 0 when it never did.
    double elapsed() const;

    // One particle as it is drawn.
    struct Particle {
        Vec3 position;
        float size = 0;
        Color color;
        Vec3 euler;  // its turn, degrees
        bool alive = false;
    };
    // Particle `index` at `age` seconds after the emission (looping effects pass the age
    // within the current pass); not alive at or after its lifetime.
    Particle particle(int index, float age) const;
    // The emission's seed: fixed by the effect's numbers, its start position and start time.
    std::uint32_t seed() const { return seed_; }
    // Where this emission's particles start from.
    Vec3 emissionPoint() const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class RenderRegistry;
    double startedAt_ = 0;
    Vec3 startedFrom_{};
    std::uint32_t seed_ = 0, placeSeed_ = 0;
    bool playing_ = false;
    std::size_t registryIndex_ = static_cast<std::size_t>(-1);
};

}  // namespace platform
