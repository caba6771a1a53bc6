#pragma once
// The set of the screens around the stages: the heroine and the pitcher as the home screen and
// the profile show them (built by the stage's own character builders, see Characters.h, with
// controllers of their own), and the ballpark behind them.
#include <memory>

#include "platform/anim/AnimatorController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"

namespace scenes {

// The heroine at ease on the home screen: "Idle" (breathing, the bat on her shoulder) and
// "Joy" (a little jump with the bat up) while the bool "Joy" is set.
std::shared_ptr<platform::AnimatorController> homeHeroineController();

// The profile's view turner plays these: "Idle", "Walk", "Run" (loops) and "Bow" (once, then
// "Idle"), entered from any state by the triggers "idleTrigger", "walkTrigger", "runTrigger"
// and "bowTrigger".
std::shared_ptr<platform::AnimatorController> profileHeroineController();
std::shared_ptr<platform::AnimatorController> profilePitcherController();

// The pitcher cheering the heroine on: "Cheer", his right arm high and waving, a little bounce.
std::shared_ptr<platform::AnimatorController> cheerPitcherController();

// "Humanoid" with her bat, no stage behaviours, standing at `position` turned by `yaw`, playing
// `controller`.
platform::SceneObject* buildStandingHeroine(platform::Engine& e, platform::Vec3 position, float yaw,
                                            std::shared_ptr<platform::AnimatorController> controller);
// Dresses a heroine built as above in the hat and uniform of the costume codes (game/state/
// Costume.h): a hat code outside the table shows no hat, a uniform code outside it the first
// uniform.
void dressHeroine(platform::SceneObject* heroine, int hat, int cloth);

// "Humanoid2" without its ball and without the stage's pitcher behaviour, playing `controller`
// (none: the stage's own, standing idle).
platform::SceneObject* buildStandingPitcher(platform::Engine& e, platform::Vec3 position, float yaw,
                                            std::shared_ptr<platform::AnimatorController> controller);

// A ballpark seen from home plate towards the outfield (-z): the field with its infield and
// mound, the outfield wall, the stands and the light towers.
void buildBallpark(platform::Engine& e);

}  // namespace scenes
