#pragma once
// Tuning of the batting stages: every number that decides how a pitch travels, where the bat
// meets it and how far a landing reaches, in one place that the behaviours (the driver's
// release, the bot) and the scene builders (the characters, the ball, the worlds) share. The
// ball's hit forces are fixed by the game rules (a forward push of about 120 to 240 and an
// upward push of about 100 times the slider value, added once as continuous forces over one
// 0.02 s physics step), so everything here is chosen around them.
#include <cmath>

#include "game/state/StageTable.h"
#include "platform/engine/Math.h"

namespace game::tuning {

// Physics step the continuous forces act over.
inline constexpr float kPhysicsStep = 0.02f;

// --- The pitch ---------------------------------------------------------------------------------
// Where the driver puts the ball at the release, and its push (-10 along the driver's forward,
// which points from the batter to the pitcher).
inline constexpr platform::Vec3 kReleasePoint{0.8f, 0.6f, 6.0f};
inline constexpr float kThrowForce = 10.0f;
// The driver releases the ball this long after it starts the pitcher's throw, and ends the
// throw 0.1 s later; the throw's animation brings the arm through at the release.
inline constexpr float kPitchDelay = 2.2f;
inline constexpr float kPitchEndDelay = 2.3f;
// Mass of the ball. The push changes the velocity by 10 x 0.02 / mass, so 0.1 gives a pitch of
// 2 units per second: from z = 6 it crosses the batter's hitting plane (z = 0.8) 2.6 s after
// the release, in the middle of the straight sweet window (2.5 s to 2.7 s, no sideways push),
// and it is behind the batter (z < -3, a missed ball) 4.5 s after the release. The same mass
// turns the hit forces into 24 to 48 units per second forward and up to 20 upward: a top-step
// sweet-spot hit flies about 4 s and comes down 200 to 225 units down the field (a distance of
// 600 to 670), at the far end of the city; a mistimed hit flies 100 to 160 units and well off
// to the side. A heavier ball would be slower to the plate and fall short of the city.
inline constexpr float kBallMass = 0.1f;
inline constexpr float kPitchSpeed = kThrowForce * kPhysicsStep / kBallMass;  // 2 units/s
// Radius of the ball's trigger sphere in the world: big enough that the bat cannot pass it
// between two physics steps (see the sweep below), small enough to look like a ball next to
// the batter. The ball is a unit sphere (collider radius field 0.5) scaled to 0.3.
inline constexpr float kBallRadius = 0.15f;
inline constexpr float kBallColliderRadius = 0.5f;
inline constexpr float kBallScale = kBallRadius / kBallColliderRadius;

// --- The landing ------------------------------------------------------------------------------
// The landing's area crush takes every target within the stage's factor (20; 40 in the robot
// stage) times the ball collider's own radius field, which the ball's scale does not enter:
// 20 x 0.5 = 10 units, not 20 x 0.15 = 3. The worlds are laid out for this reach.
constexpr float crushReach(const StageTable::Row& stage) {
    return stage.areaCrushFactor * kBallColliderRadius;
}
// A spaceship the ball meets takes the fleet round it with it: every spaceship within this many
// times the same radius field, in whatever stage it flies (the game's rule: 10 units, a landing's
// reach, however far the stage's landings reach).
inline constexpr float kFleetCrushFactor = 20.0f;

// How far and how long a batted ball can fly, from the largest hit forces (their random parts
// at +20, the slider at the step that makes each largest, the sweet spot's extra forward
// push, the widest sideways row) and the stage's factors. The builder lays every stage's
// ground out past this, so every batted ball lands.
inline constexpr float kGravity = 9.81f;  // the physics world's
constexpr float hitSpeed(float force) {
    return force * kPhysicsStep / kBallMass;
}
constexpr float maxUpSpeed(const StageTable::Row& stage) {
    return hitSpeed((stage.steadyHit ? 100 * stage.lift : 120) * stage.power);
}
constexpr float maxForwardSpeed(const StageTable::Row& stage) {
    return hitSpeed((stage.steadyHit ? 180 : 200) * stage.power + 120);
}
inline constexpr float kMaxSideSpeed = hitSpeed(220 + 20);
// Up and back down to the ground from the release height.
inline float longestFlight(const StageTable::Row& stage) {
    const float up = maxUpSpeed(stage);
    return (up + std::sqrt(up * up + 2 * kGravity * kReleasePoint.y)) / kGravity;
}
inline float farthestLanding(const StageTable::Row& stage) {
    return std::hypot(maxForwardSpeed(stage), kMaxSideSpeed) * longestFlight(stage);
}

// --- Where the balls come down ----------------------------------------------------------------
// A stage of power 1 sends its batted balls down in the same places whatever its world, for the
// hit forces are the game's and the ground is flat. At the slider's top step, over every row of
// the sideways table and the random parts' range: the sweet-spot home runs about 150 to 230 out
// straight down the line (x = 0.8), the early and late sweet spots' home runs about 165 to 270
// out, 22 to 33 degrees to either side, and the mistimed hits about 65 to 210 out, 9 to 61
// degrees to either side; the lower steps come down nearer in. The fans below are the ground the
// worlds lay their targets out over for those landings, and what the tests check both the
// landings (each within a landing's reach of its fan, StageBuilderTest) and a world's layout
// against. They are a description, not a rule: nothing in a play reads them, so no ball and no
// target moves by them. A world may lay its targets out over more than a fan (`reaching`), as the
// bay and the desert do nearer in.
struct LandingFan {
    float fromDegrees, toDegrees;  // off the field's axis (+z from the batter), to either side
    float nearest, farthest;       // from the batter

    // Whether the ground at (x, z) lies in the fan.
    bool holds(float x, float z) const {
        const float r = std::hypot(x, z);
        const float angle = std::atan2(std::fabs(x), z) / platform::kDeg2Rad;
        return angle >= fromDegrees && angle <= toDegrees && r >= nearest && r <= farthest;
    }
    // The fan reaching `degrees` nearer the axis and `units` nearer the batter.
    constexpr LandingFan reaching(float degrees, float units) const {
        return {fromDegrees - degrees, toDegrees, nearest - units, farthest};
    }
};
// Where the sweet spot's home runs come down: on the line itself.
inline constexpr LandingFan kHomeRunLine{0, 1, 145, 235};
// Where the early and late sweet spots' home runs come down.
inline constexpr LandingFan kSideSweetSpotFan{22, 37, 140, 290};
// Where the mistimed hits come down (those nearest the line, up to 3 degrees nearer it still,
// within a landing's reach of the fan).
inline constexpr LandingFan kMistimedFan{12, 63, 60, 225};

// --- The batter and her bat -------------------------------------------------------------------
// The heroine stands at the origin facing the pitch line (+x), like a batter facing the plate,
// where the face camera of the ball view expects her. She holds the bat out towards the
// pitcher, her hands on the plane the pitch crosses 2.6 s after the release (z = 0.8), at the
// pitch's height, 0.7 to the left of the pitch line (x = 0.8).
inline constexpr platform::Vec3 kBatterPosition{0.0f, 0.0f, 0.0f};
inline constexpr float kBatterYaw = 90.0f;
inline constexpr platform::Vec3 kHandPosition{0.1f, 0.6f, 0.8f};
// The bat turns about the vertical through her hands. Its reach of 1.8 makes it cross the
// pitch line anywhere between z = -0.9 and z = 2.5 during the sweep, so the ball can be met
// from about 1.7 s to 3.4 s after the release: a swing started earlier meets it further up the
// line (the early rows of the sideways table, down to the early sweet spot at 1.9 s to 2.0 s),
// a later one further back (up to the late sweet spot at 3.2 s to 3.3 s).
inline constexpr float kBatReach = 1.8f;
inline constexpr float kBatRadius = 0.1f;
// The sweep, as the bat's world heading (degrees about y; 0 = towards the pitcher, 90 = across
// the pitch line, 180 = towards the catcher). It starts behind her and ends in front; at rest
// and at both ends the bat's tip stays 0.14 clear of a passing ball.
inline constexpr float kSwingStartHeading = 170.0f;
inline constexpr float kSwingEndHeading = 10.0f;
// The sweep takes 0.3 s of the 0.4 s swing (533 degrees per second): at the bat's full reach
// that is 0.34 units per 0.02 s physics step, less than the 0.5 across which ball and bat
// overlap (twice the sum of their radii), so the bat never skips over the ball.
inline constexpr float kSwingSweepSeconds = 0.3f;
inline constexpr float kSwingSeconds = 0.4f;
inline constexpr float kSweepRate = (kSwingStartHeading - kSwingEndHeading) / kSwingSweepSeconds;

// Heading of the bat after `t` seconds of swing.
constexpr float swingHeading(float t) {
    if (t <= 0) return kSwingStartHeading;
    if (t >= kSwingSweepSeconds) return kSwingEndHeading;
    return kSwingStartHeading - kSweepRate * t;
}

// --- The intro -----------------------------------------------------------------------------------
// The heroine waits 0.5 s ("Ok" comes from the batter behaviour), then plays a 2 s greeting;
// she shouts at 0.6 s and hands over to the player at its end, about 2.5 s into the play.
inline constexpr float kIntroSeconds = 2.0f;
inline constexpr float kIntroShoutAt = 0.6f;
inline constexpr float kIntroStartingAt = 1.95f;

// --- The pitcher -------------------------------------------------------------------------------
// The pitcher stands behind the release point facing the batter; the ball rests in its hand.
inline constexpr platform::Vec3 kPitcherPosition{0.8f, 0.0f, 6.6f};
inline constexpr platform::Vec3 kBallRestLocal{0.25f, 1.1f, 0.2f};
// The throw: wind-up, then the arm comes through at the release (kPitchDelay), and the
// pitcher is back in its stance at 2.6 s.
inline constexpr float kPitchReleaseAt = kPitchDelay;
inline constexpr float kPitchClipSeconds = 2.6f;
// Surprise (robot stage): the pitcher jumps back and starts running 0.8 s later.
inline constexpr float kSurpriseSeconds = 1.0f;
inline constexpr float kSurpriseRunAt = 0.8f;
// The run, at 3 units per second, goes on until the pitcher has passed the robot, however long
// the ball camera or its own ball in the air hold it; one stride swings the arms back and forth.
inline constexpr float kRunStrideSeconds = 0.8f;

}  // namespace game::tuning
