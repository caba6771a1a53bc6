#pragma once
// The extra stage "MainSceneExtra" ("EXTRA STAGE" "STARGATE"): a station deck in deep space
// before a star gate. Stargate.cpp registers the stage with the stage builder; the gate and
// the sky are shared with the announcement of the extra stage.
#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"

namespace scenes {

struct StargateLayout {
    // The gate stands on the deck facing the batter. Its portal, the goal "Cube", takes a
    // straight hit (the extra ball's straight row, 2.6 s to 2.8 s after the release) at the two
    // upper slider steps: they cross z = 60 at heights of about 5 and 19 on the line x = 0.8,
    // 1.5 units inside its edges. Any sideways row misses it by 10 units or more.
    static constexpr platform::Vec3 kCentre{0.8f, 12.0f, 60.0f};
    static constexpr float kRingRadius = 11.0f;
    static constexpr platform::Vec3 kGoalSize{17, 17, 2};
};

// The gate "StarGate" (ring, chevrons, pedestal) and, with `goal`, the goal "Cube" in its portal
// (a box collider the ball enters); without it the portal is drawn only.
void buildStargate(platform::Engine& engine, bool goal);
// The sky of the extra stage: stars all round, a ringed planet and its moon far off.
void buildDeepSpace(platform::Engine& engine);

inline constexpr platform::Color kSpaceTop{0.008f, 0.004f, 0.04f, 1};
inline constexpr platform::Color kSpaceBottom{0.09f, 0.035f, 0.23f, 1};
inline constexpr platform::Color kSpaceFog{0.05f, 0.02f, 0.12f, 1};

}  // namespace scenes
