#include "scenes/stages/EffectLooks.h"

#include <optional>

#include "platform/render/ParticleEmitter.h"

namespace scenes::looks {

namespace {

using platform::Color;
using platform::ParticleEmitter;
using platform::Primitive;
using platform::SceneObject;
using platform::Vec3;
using Look = ParticleEmitter::Look;

// How one kind of particle leaves, moves and changes over its life; what is not named keeps
// the emitter's own default.
struct Motion {
    float speed = 5.0f, speedSpread = 0.4f, drag = 0, gravity = 0, lowest = -1;
    float size = 0.5f, endSize = -1;
    Color color = Color::white();
    std::optional<Color> endColor;
};

ParticleEmitter* emitter(SceneObject& o, Look look, Primitive shape, int count, float lifetime, const Motion& m) {
    auto* p = o.addComponent<ParticleEmitter>();
    p->look = look;
    p->shape = shape;
    p->count = count;
    p->lifetime = lifetime;
    p->variant = static_cast<std::uint32_t>(o.getComponents<ParticleEmitter>().size());
    p->speed = m.speed;
    p->speedSpread = m.speedSpread;
    p->drag = m.drag;
    p->gravity = m.gravity;
    p->lowest = m.lowest;
    p->size = m.size;
    p->endSize = m.endSize;
    p->color = m.color;
    p->endColor = m.endColor;
    return p;
}

// One bright sphere that shrinks and fades at once: the moment of the blow.
void flash(SceneObject& o, float size, float seconds, Color c) {
    emitter(o, Look::Glow, Primitive::Sphere, 1, seconds,
            {.speed = 0, .size = size, .endSize = size * 0.2f, .color = c, .endColor = {}});
}

// `strength`: how much of its light one ball adds.
void fire(SceneObject& o, int count, float speed, float size, float seconds, float strength = 0.55f) {
    // Glow adds up: kept below full strength, a few overlapping balls read as orange fire
    // over a bright ground (sand, the moon) instead of saturating to a white blob.
    emitter(o, Look::Glow, Primitive::Sphere, count, seconds,
            {.speed = speed,
             .drag = 3,
             .size = size,
             .endSize = size * 0.2f,
             .color = {1.0f, 0.6f, 0.2f, strength},
             .endColor = Color{0.9f, 0.2f, 0.05f, 0}});
}

void dust(SceneObject& o, int count, float speed, float size, float endSize, float seconds, Color c) {
    emitter(o, Look::Smoke, Primitive::Sphere, count, seconds,
            {.speed = speed,
             .drag = 1.4f,
             .lowest = -0.1f,
             .size = size,
             .endSize = endSize,
             .color = c,
             .endColor = Color{c.r * 0.9f, c.g * 0.9f, c.b * 0.9f, 0}})
        ->ground = 0;
}

void chunks(SceneObject& o, int count, float speed, float size, float seconds, Color c) {
    auto* p = emitter(o, Look::Solid, Primitive::Box, count, seconds,
                      {.speed = speed,
                       .speedSpread = 0.6f,
                       .gravity = 20,
                       .lowest = 0.15f,
                       .size = size,
                       .endSize = size * 0.7f,
                       .color = c,
                       .endColor = c});
    p->ground = 0;
    p->spin = 360;
}

constexpr Color kFlash{1.0f, 0.95f, 0.8f, 1};
constexpr Color kDust{0.66f, 0.62f, 0.56f, 0.7f};
constexpr Color kConcrete{0.6f, 0.58f, 0.55f, 1};

}  // namespace

void contact(SceneObject& o) {
    flash(o, 0.5f, 0.08f, {1, 1, 0.8f, 1});
    emitter(o, Look::Glow, Primitive::Box, 18, 0.3f,
            {.speed = 7,
             .drag = 6,
             .size = 0.09f,
             .endSize = 0.03f,
             .color = {1, 0.95f, 0.6f, 1},
             .endColor = Color{1, 0.5f, 0.1f, 0}});
    emitter(o, Look::Smoke, Primitive::Sphere, 6, 0.4f,
            {.speed = 1.5f, .drag = 3, .size = 0.25f, .endSize = 0.6f, .color = {1, 1, 1, 0.45f}, .endColor = {}});
}

void crush(SceneObject& o) {
    flash(o, 3, 0.1f, kFlash);
    fire(o, 14, 5, 2.2f, 0.6f);
    dust(o, 14, 3.5f, 2.0f, 4.5f, 1.0f, kDust);
    chunks(o, 16, 9, 0.9f, 1.0f, kConcrete);
}

void landing(SceneObject& o) {
    flash(o, 5, 0.12f, kFlash);
    fire(o, 18, 6, 3.0f, 0.8f);
    dust(o, 24, 5, 2.5f, 5.5f, 3.5f, {0.62f, 0.56f, 0.48f, 0.7f});
    chunks(o, 24, 12, 1.1f, 3.0f, kConcrete);
}

void bigBlast(SceneObject& o) {
    // A fleet goes up in a dozen of these at once, seen from above over the bright moon: a
    // warm flash that does not reach white, and fewer, fainter balls of fire, so the blasts
    // add up to fire and smoke over the fleet rather than a white screen.
    flash(o, 9, 0.2f, {1, 0.8f, 0.55f, 0.55f});
    fire(o, 16, 10, 4.5f, 1.0f, 0.3f);
    dust(o, 24, 6, 4, 9, 2.0f, {0.45f, 0.42f, 0.4f, 0.7f});
    chunks(o, 30, 16, 1.4f, 2.0f, {0.5f, 0.5f, 0.52f, 1});
}

void mushroom(SceneObject& o) {
    flash(o, 16, 0.3f, {1, 0.9f, 1, 1});
    emitter(o, Look::Smoke, Primitive::Sphere, 30, 4.5f,
            {.speed = 10,
             .drag = 0.6f,
             .lowest = 0.7f,
             .size = 4,
             .endSize = 10,
             .color = {0.85f, 0.6f, 0.95f, 0.7f},
             .endColor = Color{0.5f, 0.4f, 0.6f, 0}});
    emitter(o, Look::Glow, Primitive::Sphere, 40, 1.2f,
            {.speed = 20,
             .drag = 1.5f,
             .lowest = -0.05f,
             .size = 1.5f,
             .endSize = 0.3f,
             .color = {1, 0.7f, 1, 0.9f},
             .endColor = Color{0.6f, 0.2f, 0.9f, 0}});
}

void fireworks(SceneObject& o) {
    // The ball camera stands 20 up and 30 behind the ball and looks down at it, so it sees no
    // sky: a burst 12 to 16 units over the ball, within 6 units before or beyond it, shows in
    // the upper part of its view under the HUD, over the roofs. Each one bursts somewhere
    // else in that band; the effect itself is made 3 units in front of the camera.
    const Vec3 offset{0, -4.3f, 22.5f}, jitter{10, 2, 6};
    auto* shell = emitter(o, Look::Glow, Primitive::Sphere, 60, 1.9f,
                          {.speed = 6.5f,
                           .speedSpread = 0.15f,
                           .drag = 1.3f,
                           .gravity = 2.5f,
                           .size = 0.45f,
                           .endSize = 0.1f,
                           .color = {1, 0.45f, 0.8f, 1},
                           .endColor = Color{0.6f, 0.2f, 1, 0}});
    auto* core = emitter(o, Look::Glow, Primitive::Sphere, 30, 1.4f,
                         {.speed = 3,
                          .speedSpread = 0.2f,
                          .drag = 1.3f,
                          .gravity = 2.5f,
                          .size = 0.4f,
                          .endSize = 0.08f,
                          .color = {1, 0.9f, 0.4f, 1},
                          .endColor = Color{1, 0.5f, 0.1f, 0}});
    for (ParticleEmitter* p : {shell, core}) {
        p->offset = offset;
        p->offsetJitter = jitter;
    }
}

}  // namespace scenes::looks
