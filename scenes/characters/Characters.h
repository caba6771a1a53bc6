#pragma once
// The two characters of the batting stages, built from primitives with the bone names the
// game looks for: the heroine "Humanoid" (hats under her head bone, uniforms under her, the bat
// in her right hand) and the pitcher "Humanoid2" with its ball "Sphere", each with its
// animation controller.
#include <memory>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/avatar/Expression.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace platform {
class AudioSource;
}

namespace scenes {

// Bone path from the heroine to her head, as the home screen and the stages expect it.
inline constexpr const char* kHeadPath =
    "Root/J_Bip_C_Hips/J_Bip_C_Spine/J_Bip_C_Chest/J_Bip_C_UpperChest/J_Bip_C_Neck/J_Bip_C_Head";
// The bone the swing turns: the bat turns with her hands about the vertical through them.
inline constexpr const char* kSwingBonePath =
    "Root/J_Bip_C_Hips/J_Bip_C_Spine/J_Bip_C_Chest/J_Bip_C_UpperChest/J_Bip_R_Shoulder/J_Bip_R_UpperArm/"
    "J_Bip_R_LowerArm/J_Bip_R_Hand";

// Where her arms' bones are at rest, in her own frame (assets/characters/heroine.glb): the arm
// whose hand turns the bat (shoulder "J_Bip_R_Shoulder", elbow "J_Bip_R_UpperArm", hand
// "J_Bip_R_Hand", which is where the swing's rule has the bat's pivot) and the other arm
// ("J_Bip_L_UpperArm", "J_Bip_L_LowerArm", "J_Bip_L_Hand"). Her arms are long enough to reach
// the bat's grip out at her side; the screens without a swing fold them.
struct ArmBones {
    platform::Vec3 shoulder, elbow, hand;
};
inline constexpr ArmBones kBatArm{{-0.15f, 1.1f, 0}, {-0.35f, 0.9f, 0.05f}, {-0.8f, 0.6f, 0.1f}};
inline constexpr ArmBones kOtherArm{{0.2f, 1.08f, 0}, {-0.07f, 0.92f, 0.15f}, {-0.74f, 0.62f, 0.12f}};

// The turn, as Euler angles (the clips' own), that takes direction `from` to `to` the short way.
platform::Vec3 turnFromTo(platform::Vec3 from, platform::Vec3 to);

// An arm's turns that bring its hand to `goal` (her frame), the elbow bent towards `pole`: the
// shoulder bone's and the elbow bone's Euler angles, and the forearm's whole turn in her frame
// (what a hand's own turn is made after).
struct ArmTurns {
    platform::Vec3 shoulder, elbow;
    platform::Quat forearm;
};
ArmTurns reach(const ArmBones& arm, platform::Vec3 goal, platform::Vec3 pole);

// The heroine's controller: "Ready" (before the intro) -> "Ok" (the greeting, raising `Shout`
// and `Starting`) -> "Idle"; "Swing" (0.4 s, raising `ElaseCollider`), "Rest", "Joy", "Jump",
// "Pose", "Pitching"; float "Speed" scales the idle breathing.
std::shared_ptr<platform::AnimatorController> heroineController();
// The pitcher's controller: "Idle", "Pit" (the throw, released at 2.2 s), "Suprise" (raising
// `Run`), "Run" (until it leaves past the robot). The run turns the pitcher to -x, the way it
// flees; `turnFigureOnly` turns its figure ("Root") instead of the object itself, for a
// pitcher that already faces -x and shows its figure turned to the batter (the robot stage's:
// its ball, a child of the object, is not swung round by the turn).
std::shared_ptr<platform::AnimatorController> pitcherController(bool turnFigureOnly = false);

// Her face's expressions in the avatar's order, each moving the face's parts below her head
// (the eyes, their glints, the brows, the cheeks, the lips, their corners and the inside of
// the mouth): "Joy", "Angry", "Sorrow", "Fun", "Surprised", "Blink", then the lip shapes "A",
// "I", "U", "E", "O".
std::vector<platform::ExpressionClip> heroineExpressions();

// Keys a blink near the end of each pass of a looping clip (the channel "Blink").
void blinks(platform::AnimationClip& clip);

struct HeroineOptions {
    bool withBat = true;         // the stages; the home screen and the costume room have none
    bool withBehaviours = true;  // `Hemanoid` on her and `Bat` on the bat
    bool withFace = true;        // her expressions, her lip sync and the bridge from her animations
};

// Her face's avatar on `heroine`: the expression proxy, the lip sync "LipSync" listening to
// `voice`, and the bridge (BlendShapeAnimationController) that lets her animations and her
// lip sync drive it.
void addFace(platform::Engine& e, platform::SceneObject* heroine, platform::AudioSource* voice);

// Builds "Humanoid" at the batter's place of the stages, with its Animator, audio source,
// bones, the five hidden hats and five hidden uniforms, and (optionally) the bat "Bat".
platform::SceneObject* buildHeroine(platform::Engine& engine, HeroineOptions options = {});

// Builds "Humanoid2" with its Animator, the `Humanoid2` behaviour and its ball "Sphere" (a
// trigger sphere with a rigid body without gravity, hidden, resting in the pitcher's hand).
// The ball's own behaviour is attached by the stage.
platform::SceneObject* buildPitcher(platform::Engine& engine);

}  // namespace scenes
