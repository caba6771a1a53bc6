#pragma once
// The planet-sized explosion that ends the mothership ("Planet_Explode_FX4"): it plays by
// itself once created. A white-hot core flashes up, a fireball swells to the size of a small
// planet and burns out, a shock wave races out ahead of it across the sky, and the object
// removes itself when all of it has faded.
//
// Resource: on an object with the children "Core", "Fireball" and "Shockwave", each with a
// mesh renderer on a unit sphere.
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class PlanetExplosion : public platform::Behaviour {
public:
    static constexpr float kFlashSeconds = 0.6f;  // the core's flash up to full size
    static constexpr float kSwellSeconds = 2.5f;  // the fireball's growth
    static constexpr float kFadeSeconds = 3.5f;   // then it burns out
    static constexpr float kLifetime = kSwellSeconds + kFadeSeconds;
    static constexpr float kCoreRadius = 120.0f;  // units
    static constexpr float kFireballRadius = 380.0f;
    static constexpr float kShockRadius = 470.0f;

    std::string className() const override { return "PlanetExplosion"; }
    void start() override;
    void update() override;

    float age = 0;  // seconds since it was created

    // How far along each part is at `t` seconds, for the look and its tests: radii in units,
    // opacities 0..1.
    struct Look {
        float coreRadius, coreAlpha;
        float fireballRadius, fireballAlpha;
        float shockRadius, shockAlpha;
    };
    static Look At(float t);

private:
    void apply(const Look& look);
};

}  // namespace game
