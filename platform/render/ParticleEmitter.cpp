/*
 * Computes each particle from a seed, an index and an age, so no particle is stored or stepped
 * from frame to frame. play() fixes the start time and two seeds; particle() and emissionPoint()
 * derive the rest from those, the settings and the current transform. A setting changed during
 * play therefore also alters particles already out.
 */
#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/render/RenderRegistry.h"

namespace platform {

namespace {

std::uint32_t mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Folds in the float's exact bits, so the order of the values matters and the slightest difference
// gives an unrelated hash.
std::uint32_t mix(std::uint32_t h, float v) {
    return mix(h ^ (std::bit_cast<std::uint32_t>(v) + 0x9e3779b9U));
}

// In [0, 1].
float unit(std::uint32_t h) {
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0xffffff);
}

Color lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void ParticleEmitter::play() {
    const double now = engine().time().time;
    startedAt_ = now;
    startedFrom_ = transform().position();
    // Where and when it started, then what the effect is: the same play gives the same seed.
    std::uint32_t h = 0x2545f491U;
    for (float v : {startedFrom_.x, startedFrom_.y, startedFrom_.z, static_cast<float>(now)}) h = mix(h, v);
    // Kept before the variant, count and settings go in, so emitters played at one place and time
    // share this seed while seed_ can differ.
    placeSeed_ = h;
    h = mix(h ^ (variant * 0x632be5abU + static_cast<std::uint32_t>(count)));
    for (float v : {speed, size, lifetime}) h = mix(h, v);
    seed_ = h;
    playing_ = true;
}

double ParticleEmitter::elapsed() const {
    return playing_ ? engine().time().time - startedAt_ : 0.0;
}

bool ParticleEmitter::isPlaying() const {
    if (!playing_ || !isActiveAndEnabled()) return false;
    // Running out of lifetime does not clear playing_; the end is read from the clock, which a
    // looping emitter ignores.
    return looping || elapsed() < static_cast<double>(lifetime);
}

Vec3 ParticleEmitter::emissionPoint() const {
    // From the place and time only: the emitters of one firework burst at one point.
    const std::uint32_t h = mix(placeSeed_ ^ 0x51ed270bU);
    const Vec3 jitter{offsetJitter.x * (unit(h) * 2 - 1), offsetJitter.y * (unit(mix(h)) * 2 - 1),
                      offsetJitter.z * (unit(mix(h + 7)) * 2 - 1)};
    return transform().position() + offset + jitter;
}

ParticleEmitter::Particle ParticleEmitter::particle(int index, float age) const {
    Particle p;
    // Also keeps a zero lifetime out of the division below.
    if (lifetime <= 0 || age < 0 || age >= lifetime) return p;
    const float f = age / lifetime;
    const std::uint32_t h = mix(seed_ ^ static_cast<std::uint32_t>(index) * 2654435761u);
    const std::uint32_t h2 = mix(h), h3 = mix(h + 1), h4 = mix(h + 2), h5 = mix(h + 3);
    // A direction on the unit sphere, no lower than `lowest`.
    const float low = std::clamp(lowest, -1.0f, 1.0f);
    // Equal steps in height cover equal areas of a sphere, so directions do not crowd at the pole;
    // a lowest of 0 gives the upper half.
    const float y = low + (1 - low) * unit(h);
    const float a = unit(h2) * 2 * kPi;
    const float rr = std::sqrt(std::max(0.0f, 1 - y * y));
    const Vec3 dir{rr * std::cos(a), y, rr * std::sin(a)};
    const float v = speed * (1 - std::clamp(speedSpread, 0.0f, 1.0f) * unit(h3));
    // The distance covered at a speed decaying by exp(-drag * age): with v 10 and drag 2 it
    // approaches 5 units. Zero drag needs its own branch, or it would divide by zero.
    const float travelled = drag > 0 ? v * (1 - std::exp(-drag * age)) / drag : v * age;
    const Vec3 start{startSpread.x * (unit(h4) * 2 - 1), startSpread.y * (unit(mix(h4)) * 2 - 1),
                     startSpread.z * (unit(h5) * 2 - 1)};
    Vec3 at = emissionPoint() + start + dir * travelled;
    at.y -= 0.5f * gravity * age * age;
    // A particle on the ground keeps a little of its size above it.
    const float endS = endSize < 0 ? 0.4f * size : endSize;
    p.size = size + (endS - size) * f;
    at.y = std::max(at.y, ground + p.size * 0.5f);
    p.position = at;
    // Without an endColor it keeps its hue and fades to transparent.
    p.color = lerp(color, endColor.value_or(Color{color.r, color.g, color.b, 0}), f);
    const float turn = look == Look::Solid ? spin * age * (unit(h5) - 0.5f) * 2 : 0;
    p.euler = {unit(h) * 360 + turn, unit(h >> 3) * 360, unit(h2) * 360 + turn};
    p.alive = true;
    return p;
}

void ParticleEmitter::onEnable() {
    // Runs on every enable, so switching the emitter off and on restarts its clock and reseeds it.
    if (playOnAwake) play();
    if (auto* model = engine().system<RenderRegistry>()) model->add(*this);
}

void ParticleEmitter::onDisable() {
    stop();
    if (auto* model = engine().system<RenderRegistry>()) model->remove(*this);
}

}  // namespace platform
