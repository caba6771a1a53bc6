#pragma once
// The mothership "Sky_Cruiser" over the night city, as stage 7 "MOTHERSHIP" and its two
// closing scenes show it: one model in three scenes, so the ship the player fought is the
// ship that blows apart (or gets away).
#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"

namespace scenes {

struct SkyCruiserLayout {
    // Where the ship hangs: a hull 620 units long over the whole city, its belly (about 95 up)
    // out of reach of every batted ball but its weapon pods, which hang down into the highest
    // flights in front (scenes/stages/mothership/Mothership.cpp). From the batting view its underside fills the
    // top of the sky, as on the stage select's picture. The ship's own place is above its
    // upper deck, 35 over the hull's middle: the closing scene's explosions go off 20 above
    // it, on the deck in front of the bridge.
    static constexpr platform::Vec3 kPosition{0, 160, 330};
    static constexpr float kHullMiddle = -35;
    static constexpr platform::Vec3 kHullSize{460, 18, 620};
    // Its part "Body7 (4)", the reactor core under the middle of the hull, with the beam down
    // from it: the centre of the closing scene's explosions. Its foot is 75 up.
    static constexpr platform::Vec3 kCoreLocal{0, -65, 0};
    static constexpr float kCoreDiameter = 40;
    // The four weapon pods "Body7" .. "Body7 (3)": where they hang (under the hull's front, 120
    // to 160 units out, 60 and 130 to the sides, their feet 52 up) and their size.
    static constexpr platform::Vec3 kPodsLocal[4] = {
        {-60, -98, -210}, {60, -98, -210}, {-130, -98, -170}, {130, -98, -170}};
    static constexpr float kPodDiameter = 20;
};

// Builds "Sky_Cruiser" and its parts (hull "Body1" to "Body6", pods "Body7" to "Body7 (3)", the
// core "Body7 (4)" and the beam); with `colliders`, every solid part carries a box collider, so
// a ball meets the ship by any of them.
platform::SceneObject* buildSkyCruiser(platform::Engine& engine, bool colliders);

// The night city under the ship as the closing scenes see it from afar: dark blocks with lit
// windows over the ground, drawn only (no colliders).
void buildNightSkyline(platform::Engine& engine);

// Colours of the mothership's sky, shared by the three scenes.
inline constexpr platform::Color kMothershipSkyTop{0.10f, 0.04f, 0.12f, 1};
inline constexpr platform::Color kMothershipSkyBottom{0.48f, 0.16f, 0.16f, 1};
inline constexpr platform::Color kMothershipFog{0.30f, 0.10f, 0.13f, 1};
inline constexpr platform::Color kNightGround{0.07f, 0.07f, 0.10f, 1};

}  // namespace scenes
