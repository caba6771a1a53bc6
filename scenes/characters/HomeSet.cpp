#include "scenes/characters/HomeSet.h"

#include <cmath>
#include <string>

#include "game/stage/Humanoid2.h"
#include "game/state/Costume.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/characters/Characters.h"

namespace scenes {

using platform::AnimationClip;
using platform::AnimatorController;
using platform::Color;
using platform::Engine;
using platform::Primitive;
using platform::SceneObject;
using platform::Vec3;

namespace {

const std::string kHips = "Root/J_Bip_C_Hips";
const std::string kSpine = "Root/J_Bip_C_Hips/J_Bip_C_Spine";
const std::string kHead = kHeadPath;
const std::string kLeftLeg = "Root/J_Bip_C_Hips/J_Bip_L_UpperLeg";
const std::string kRightLeg = "Root/J_Bip_C_Hips/J_Bip_R_UpperLeg";
const std::string kPitcherArm = "Root/J_Bip_C_Hips/J_Bip_C_Spine/J_Bip_C_Chest/J_Bip_R_UpperArm";

constexpr float kHipsHeight = 0.75f;
const std::string kUpperChest = "Root/J_Bip_C_Hips/J_Bip_C_Spine/J_Bip_C_Chest/J_Bip_C_UpperChest";
const std::string kBatShoulder = kUpperChest + "/J_Bip_R_Shoulder";
const std::string kBatElbow = kBatShoulder + "/J_Bip_R_UpperArm";
const std::string kOtherShoulder = kUpperChest + "/J_Bip_L_Shoulder/J_Bip_L_UpperArm";
const std::string kOtherElbow = kOtherShoulder + "/J_Bip_L_LowerArm";

// The at-ease hold (her own frame, +z ahead of her): where the lower hand grips, which way the
// bat points from it, and where the elbows bend.
constexpr Vec3 kAtEaseGrip{0.1f, 0.97f, 0.5f};
constexpr Vec3 kAtEaseBat{0.15f, 0.55f, -0.5f};
constexpr Vec3 kAtEaseElbows{0.3f, -1, 0};

// Both her hands on the bat's grip at `grip` (her own frame), the bat pointing along `along`:
// her arms reach for it (the stages hold it out towards the pitcher instead), the lower hand
// turns the bat, the other holds it just above; the elbows bend towards `elbows` (for the arm
// on her right; the other's mirrored).
void gripBat(AnimationClip& c, Vec3 grip, Vec3 along, Vec3 elbows) {
    const Vec3 dir = along.normalized();
    const ArmTurns lower = reach(kBatArm, grip, {-elbows.x, elbows.y, elbows.z});
    const ArmTurns upper = reach(kOtherArm, grip + dir * 0.09f, elbows);
    // The bat lies along the hand's +z: the hand's own turn takes the forearm's to the bat's.
    const platform::Quat hand = lower.forearm.inverse() * platform::Quat::lookRotation(dir, Vec3::up());
    c.eulerKey(kBatShoulder, 0, lower.shoulder).eulerKey(kBatElbow, 0, lower.elbow);
    c.eulerKey(kSwingBonePath, 0, hand.eulerAngles());
    c.eulerKey(kOtherShoulder, 0, upper.shoulder).eulerKey(kOtherElbow, 0, upper.elbow);
}

// At ease: both hands together on the handle in front of her chest, the bat leaning back up
// over her right shoulder. Her arms are long enough for the stance's reach out at her side, so
// here the elbows fold back beside her body and the forearms come forward to the hands, which
// the front cameras see end on. In a cheer: the bat raised high beside her head.
void batOnShoulder(AnimationClip& c) {
    gripBat(c, kAtEaseGrip, kAtEaseBat, kAtEaseElbows);
}
void batRaised(AnimationClip& c) {
    // Up beside her head from a grip just under her chin and out to her right: her face stays
    // in view, her shoulders turn no further than a skin bends well.
    gripBat(c, {0.14f, 1.12f, 0.45f}, {0.25f, 1, -0.05f}, kAtEaseElbows);
}

// A loop of steps: legs swinging by `stride` degrees, the hips bobbing by `bob`.
std::shared_ptr<AnimationClip> steps(const char* name, float seconds, float stride, float bob, bool legs,
                                     float hipsHeight) {
    auto c = AnimationClip::make(name, seconds, true);
    for (int i = 0; i <= 4; ++i) {
        const float t = seconds * static_cast<float>(i) / 4;
        const float swing = (i % 4 == 1) ? stride : (i % 4 == 3) ? -stride : 0;
        c->positionKey(kHips, t, {0, hipsHeight + ((i % 2) ? bob : 0), 0});
        if (legs) {
            c->eulerKey(kLeftLeg, t, {swing, 0, 0});
            c->eulerKey(kRightLeg, t, {-swing, 0, 0});
        }
    }
    return c;
}

std::shared_ptr<AnimationClip> bow(float hipsHeight) {
    auto c = AnimationClip::make("Bow", 1.6f, false);
    c->eulerKey(kSpine, 0, {0, 0, 0}).eulerKey(kSpine, 0.5f, {40, 0, 0}).eulerKey(kSpine, 1.1f, {40, 0, 0});
    c->eulerKey(kSpine, 1.6f, {0, 0, 0});
    c->positionKey(kHips, 0, {0, hipsHeight, 0});
    return c;
}

std::shared_ptr<AnimatorController> profileController(const char* name, const std::shared_ptr<AnimationClip>& idle,
                                                      const std::shared_ptr<AnimationClip>& walk,
                                                      const std::shared_ptr<AnimationClip>& run,
                                                      const std::shared_ptr<AnimationClip>& bowClip) {
    auto c = AnimatorController::make(name);
    for (const char* t : {"idleTrigger", "walkTrigger", "runTrigger", "bowTrigger"}) c->addTrigger(t);
    c->addState("Idle", idle);
    c->addState("Walk", walk);
    c->addState("Run", run);
    c->addState("Bow", bowClip);
    c->setDefaultState("Idle");
    c->addAnyTransition("Idle").whenTriggered("idleTrigger").duration(0.2f);
    c->addAnyTransition("Walk").whenTriggered("walkTrigger").duration(0.2f);
    c->addAnyTransition("Run").whenTriggered("runTrigger").duration(0.2f);
    c->addAnyTransition("Bow").whenTriggered("bowTrigger").duration(0.2f).allowSelf();
    c->addTransition("Bow", "Idle").atExit(1.0f).duration(0.2f);
    return c;
}

SceneObject* block(Engine& e, const char* name, Primitive p, Color c, Vec3 position, Vec3 scale, Vec3 euler = {}) {
    SceneObject* o = e.createObject(name);
    o->transform().setPosition(position);
    o->transform().setLocalScale(scale);
    o->transform().setEulerAngles(euler);
    o->addComponent<platform::MeshRenderer>(p, c);
    return o;
}

}  // namespace

std::shared_ptr<AnimatorController> homeHeroineController() {
    auto c = AnimatorController::make("HomeHeroine");
    c->addBool("Joy");
    auto idle = AnimationClip::make("Idle", 2.4f, true);
    batOnShoulder(*idle);
    idle->positionKey(kHips, 0, {0, kHipsHeight, 0})
        .positionKey(kHips, 1.2f, {0, kHipsHeight - 0.015f, 0})
        .positionKey(kHips, 2.4f, {0, kHipsHeight, 0});
    idle->eulerKey(kHead, 0, {0, 0, -4}).eulerKey(kHead, 1.2f, {3, 0, 4}).eulerKey(kHead, 2.4f, {0, 0, -4});
    // A cheer: little jumps, the bat raised high.
    auto joy = AnimationClip::make("Joy", 0.5f, true);
    batRaised(*joy);
    joy->positionKey(kHips, 0, {0, kHipsHeight, 0})
        .positionKey(kHips, 0.25f, {0, kHipsHeight + 0.18f, 0})
        .positionKey(kHips, 0.5f, {0, kHipsHeight, 0});
    joy->eulerKey(kHead, 0, {-10, 0, 0});
    // Her face: a blink now and then, a beaming smile in the cheer.
    blinks(*idle);
    joy->floatKey("", "Joy", 0, 100);
    c->addState("Idle", idle);
    c->addState("Joy", joy);
    c->setDefaultState("Idle");
    c->addTransition("Idle", "Joy").whenTrue("Joy").duration(0.15f);
    c->addTransition("Joy", "Idle").whenFalse("Joy").duration(0.2f);
    return c;
}

std::shared_ptr<AnimatorController> profileHeroineController() {
    auto idle = AnimationClip::make("Idle", 2.4f, true);
    batOnShoulder(*idle);
    idle->positionKey(kHips, 0, {0, kHipsHeight, 0})
        .positionKey(kHips, 1.2f, {0, kHipsHeight - 0.015f, 0})
        .positionKey(kHips, 2.4f, {0, kHipsHeight, 0});
    auto walk = steps("Walk", 1.0f, 22, 0.03f, true, kHipsHeight);
    batOnShoulder(*walk);
    auto run = steps("Run", 0.5f, 40, 0.07f, true, kHipsHeight);
    batOnShoulder(*run);
    run->eulerKey(kSpine, 0, {12, 0, 0});
    auto bowClip = bow(kHipsHeight);
    batOnShoulder(*bowClip);
    // Her face: blinks standing, pleased walking and running, a smile in the bow.
    blinks(*idle);
    walk->floatKey("", "Fun", 0, 60);
    run->floatKey("", "Fun", 0, 60);
    bowClip->floatKey("", "Joy", 0, 0)
        .floatKey("", "Joy", 0.4f, 100)
        .floatKey("", "Joy", 1.2f, 100)
        .floatKey("", "Joy", 1.6f, 0);
    return profileController("ProfileHeroine", idle, walk, run, bowClip);
}

std::shared_ptr<AnimatorController> profilePitcherController() {
    constexpr float hips = 0.8f;
    auto idle = AnimationClip::make("Idle", 2.0f, true);
    idle->eulerKey(kPitcherArm, 0, {0, 0, 0})
        .eulerKey(kPitcherArm, 1.0f, {-8, 0, 0})
        .eulerKey(kPitcherArm, 2.0f, {0, 0, 0});
    idle->positionKey(kHips, 0, {0, hips, 0});
    auto walk = steps("Walk", 1.0f, 0, 0.03f, false, hips);
    walk->eulerKey(kPitcherArm, 0, {0, 0, 0})
        .eulerKey(kPitcherArm, 0.25f, {30, 0, 0})
        .eulerKey(kPitcherArm, 0.75f, {-30, 0, 0});
    walk->eulerKey(kPitcherArm, 1.0f, {0, 0, 0});
    auto run = steps("Run", 0.5f, 0, 0.07f, false, hips);
    run->eulerKey(kPitcherArm, 0, {0, 0, 0})
        .eulerKey(kPitcherArm, 0.125f, {55, 0, 0})
        .eulerKey(kPitcherArm, 0.375f, {-55, 0, 0});
    run->eulerKey(kPitcherArm, 0.5f, {0, 0, 0}).eulerKey(kSpine, 0, {12, 0, 0});
    return profileController("ProfilePitcher", idle, walk, run, bow(hips));
}

std::shared_ptr<AnimatorController> cheerPitcherController() {
    constexpr float hips = 0.8f;
    auto c = AnimatorController::make("CheerPitcher");
    auto cheer = AnimationClip::make("Cheer", 0.8f, true);
    cheer->eulerKey(kPitcherArm, 0, {-150, 0, -15}).eulerKey(kPitcherArm, 0.4f, {-165, 0, 15});
    cheer->eulerKey(kPitcherArm, 0.8f, {-150, 0, -15});
    cheer->positionKey(kHips, 0, {0, hips, 0}).positionKey(kHips, 0.4f, {0, hips + 0.06f, 0});
    cheer->positionKey(kHips, 0.8f, {0, hips, 0});
    c->addState("Cheer", cheer);
    c->setDefaultState("Cheer");
    return c;
}

SceneObject* buildStandingHeroine(Engine& e, Vec3 position, float yaw, std::shared_ptr<AnimatorController> controller) {
    SceneObject* h = buildHeroine(e, {.withBat = true, .withBehaviours = false});
    h->transform().setPosition(position);
    h->transform().setEulerAngles({0, yaw, 0});
    if (auto* animator = h->getComponent<platform::Animator>()) animator->setController(std::move(controller));
    return h;
}

void dressHeroine(SceneObject* heroine, int hat, int cloth) {
    if (const std::string_view h = game::Costume::HatName(hat); !h.empty())
        if (SceneObject* head = heroine->child(game::Costume::kHeadPath))
            if (SceneObject* worn = head->child(h)) worn->setActive(true);
    const std::string_view u = game::Costume::UniformName(cloth);
    for (int code = 1; code <= 5; ++code)
        if (SceneObject* uniform = heroine->child(game::Costume::UniformName(code)))
            uniform->setActive(game::Costume::UniformName(code) == (u.empty() ? game::Costume::UniformName(1) : u));
}

SceneObject* buildStandingPitcher(Engine& e, Vec3 position, float yaw, std::shared_ptr<AnimatorController> controller) {
    SceneObject* p = buildPitcher(e);
    p->transform().setPosition(position);
    p->transform().setEulerAngles({0, yaw, 0});
    if (SceneObject* ball = p->child("Sphere")) e.destroyImmediate(ball);
    if (auto* stageBehaviour = p->getComponent<game::Humanoid2>()) e.destroy(stageBehaviour);
    if (auto* animator = p->getComponent<platform::Animator>(); animator && controller)
        animator->setController(std::move(controller));
    return p;
}

void buildBallpark(Engine& e) {
    const Color grass{0.32f, 0.62f, 0.3f, 1}, grassDark{0.27f, 0.55f, 0.26f, 1}, dirt{0.72f, 0.52f, 0.33f, 1};
    block(e, "Field", Primitive::Box, grass, {0, -0.5f, -30}, {140, 1, 90});
    // Mown stripes across the outfield.
    for (int i = 0; i < 7; ++i)
        block(e, "FieldStripe", Primitive::Box, grassDark, {0, -0.49f, -6.0f - 8.0f * static_cast<float>(i)},
              {140, 1, 4});
    // Cylinders are two units tall: flattened, they lie on the grass.
    block(e, "Infield", Primitive::Cylinder, dirt, {0, 0.01f, -16}, {22, 0.01f, 14});
    block(e, "InfieldGrass", Primitive::Box, grass, {0, -0.485f, -13}, {8, 1, 8}, {0, 45, 0});
    block(e, "HomeCircle", Primitive::Cylinder, dirt, {0.3f, 0.02f, 0.2f}, {2.4f, 0.01f, 2.4f});
    block(e, "Mound", Primitive::Cylinder, dirt, {-1.35f, 0.03f, -5.5f}, {2.4f, 0.06f, 2.4f});
    block(e, "Plate", Primitive::Box, Color::white(), {0, 0.01f, 1.2f}, {0.45f, 0.02f, 0.45f}, {0, 45, 0});
    for (int side = -1; side <= 1; side += 2)
        block(e, "FoulLine", Primitive::Box, Color::white(), {static_cast<float>(side) * 14, -0.46f, -13.4f},
              {0.12f, 1, 40}, {0, static_cast<float>(side) * -45, 0});
    // The outfield wall in a wide curve, with a yellow top line, then the stands above it.
    const Color wall{0.12f, 0.4f, 0.28f, 1}, top{1.0f, 0.82f, 0.2f, 1};
    for (int i = -6; i <= 6; ++i) {
        const float a = static_cast<float>(i) * 9.0f;
        const float rad = a * platform::kPi / 180;
        const Vec3 at{std::sin(rad) * 42, 1.2f, -std::cos(rad) * 42 + 6};
        block(e, "Wall", Primitive::Box, wall, at, {7.2f, 3.4f, 0.6f}, {0, -a, 0});
        block(e, "WallTop", Primitive::Box, top, at + Vec3{0, 1.75f, 0}, {7.2f, 0.15f, 0.7f}, {0, -a, 0});
        for (int row = 0; row < 4; ++row) {
            const float back = 44.5f + static_cast<float>(row) * 3.2f;
            const Vec3 seat{std::sin(rad) * back, 3.2f + static_cast<float>(row) * 2.0f, -std::cos(rad) * back + 6};
            const float shade = 0.75f + 0.1f * static_cast<float>(row % 2);
            block(e, "Stand", Primitive::Box, {shade * 0.8f, shade * 0.85f, shade, 1}, seat, {7.8f, 2.4f, 3.2f},
                  {0, -a, 0});
        }
    }
    // The crowd: dots of colour along the stands.
    for (int i = 0; i < 60; ++i) {
        const float a = (static_cast<float>(i) / 59.0f - 0.5f) * 108.0f * platform::kPi / 180;
        const int row = i % 4;
        const float back = 44.0f + static_cast<float>(row) * 3.2f;
        const Color shirt = i % 3 == 0   ? Color{0.9f, 0.3f, 0.3f, 1}
                            : i % 3 == 1 ? Color{0.95f, 0.9f, 0.9f, 1}
                                         : Color{0.3f, 0.45f, 0.9f, 1};
        block(e, "Fan", Primitive::Sphere, shirt,
              {std::sin(a) * back, 4.6f + static_cast<float>(row) * 2.0f, -std::cos(a) * back + 6}, {0.9f, 0.9f, 0.9f});
    }
    // Light towers at the two corners.
    for (int side = -1; side <= 1; side += 2) {
        const float x = static_cast<float>(side) * 30;
        block(e, "LightTower", Primitive::Cylinder, {0.55f, 0.58f, 0.62f, 1}, {x, 9.5f, -36}, {0.6f, 9.5f, 0.6f});
        block(e, "LightBank", Primitive::Box, {0.35f, 0.37f, 0.4f, 1}, {x, 19.5f, -36}, {5, 2.6f, 0.6f});
        for (int k = 0; k < 6; ++k)
            block(e, "Lamp", Primitive::Sphere, {1, 0.98f, 0.85f, 1},
                  {x - 1.8f + 1.2f * static_cast<float>(k % 4), 19.0f + 1.0f * static_cast<float>(k / 4), -35.6f},
                  {0.8f, 0.8f, 0.3f});
    }
}

}  // namespace scenes
