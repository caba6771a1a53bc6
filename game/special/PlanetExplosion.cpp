/*
 * Plays an explosion as a pure function of its age: update() adds the frame's time, At() turns the
 * age into radii and opacities, and apply() writes them to the three child objects. The parts
 * share that one clock, so a long frame cannot put them out of step.
 */
#include "game/special/PlanetExplosion.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/render/MeshRenderer.h"

namespace game {

namespace {

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
// Fast at first, slowing down: how a blast front spreads.
float easeOut(float v) {
    // Half the time already gives 1 - 0.125 = 0.875 of the size. The input must lie in 0 to 1,
    // which At() ensures with clamp01.
    return 1 - (1 - v) * (1 - v) * (1 - v);
}

void setPart(platform::SceneObject* part, float radius, float alpha) {
    if (!part) return;
    // The scale is a diameter, and the 0.01 floor keeps it above zero when the radius is 0 at the
    // start.
    const float d = std::max(radius * 2, 0.01f);
    part->transform().setLocalScale({d, d, d});
    if (auto* mesh = part->getComponent<platform::MeshRenderer>()) mesh->color.a = alpha;
}

}  // namespace

PlanetExplosion::Look PlanetExplosion::At(float t) {
    Look l{};
    const float flash = clamp01(t / kFlashSeconds);
    const float swell = clamp01(t / kSwellSeconds);
    const float fade = clamp01((t - kSwellSeconds) / kFadeSeconds);
    l.coreRadius = kCoreRadius * easeOut(flash);
    // Full until 0.6 s, then down to nothing at 1.2 s.
    l.coreAlpha = 1 - clamp01((t - kFlashSeconds) / kFlashSeconds);
    l.fireballRadius = kFireballRadius * easeOut(swell) * (1 + 0.1f * fade);
    l.fireballAlpha = 0.85f * (1 - fade);
    l.shockRadius = kShockRadius * easeOut(clamp01(t / (kSwellSeconds + 1)));
    l.shockAlpha = 0.25f * (1 - clamp01(t / (kSwellSeconds + 1)));
    return l;
}

void PlanetExplosion::start() {
    age = 0;
    apply(At(0));
}

void PlanetExplosion::update() {
    age += engine().deltaTime();
    apply(At(age));
    if (age >= kLifetime) engine().destroy(&sceneObject());
}

void PlanetExplosion::apply(const Look& look) {
    platform::SceneObject& self = sceneObject();
    setPart(self.child("Core"), look.coreRadius, look.coreAlpha);
    setPart(self.child("Fireball"), look.fireballRadius, look.fireballAlpha);
    setPart(self.child("Shockwave"), look.shockRadius, look.shockAlpha);
}

}  // namespace game
