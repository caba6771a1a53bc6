#include "scenes/characters/Characters.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/home/BlendShapeAnimationController.h"
#include "game/stage/Bat.h"
#include "game/stage/Hemanoid.h"
#include "game/stage/Humanoid2.h"
#include "game/stage/StageTuning.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Figure.h"
#include "platform/audio/AudioSource.h"
#include "platform/avatar/ExpressionProxy.h"
#include "platform/avatar/LipSync.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/stages/StageLayers.h"
#include "scenes/stages/WorldProps.h"

namespace scenes {

using platform::AnimationClip;
using platform::AnimatorController;
using platform::Color;
using platform::Engine;
using platform::Primitive;
using platform::SceneObject;
using platform::Vec3;
namespace t = game::tuning;

namespace {

// Animation events reach the behaviours of the animated object only; the bat's own event is
// handed on to the bat in her hand.
class BatEventRelay : public platform::Behaviour {
public:
    BatEventRelay() { BB_EXPOSE(ElaseCollider); }
    std::string className() const override { return "BatEventRelay"; }
    void ElaseCollider() {
        if (SceneObject* bat = sceneObject().findDescendant("Bat"))
            if (auto* b = bat->getComponent<game::Bat>()) b->ElaseCollider();
    }
};

// The drawn bat's tilt in a clip, on its own pivot: the collider keeps the swing's plane.
const char* const kBatLookPath =
    "Root/J_Bip_C_Hips/J_Bip_C_Spine/J_Bip_C_Chest/J_Bip_C_UpperChest/J_Bip_R_Shoulder/J_Bip_R_UpperArm/"
    "J_Bip_R_LowerArm/J_Bip_R_Hand/Bat/BatLook";

// Swing-bone yaw that points the bat along a world heading (the heroine faces +x).
constexpr float swingYaw(float heading) {
    return heading - t::kBatterYaw;
}

// Tilts of the drawn bat (degrees up from the swing's plane): on her shoulder before the
// greeting, cocked up behind her in the stance, carried up after the follow-through, raised
// high in joy.
constexpr float kBatOnShoulder = -72, kBatCocked = -58, kBatCarried = -40, kBatRaised = -85;

std::shared_ptr<AnimationClip> holdBat(std::string name, float length, bool loop, float heading,
                                       float tilt = kBatCocked) {
    auto c = AnimationClip::make(std::move(name), length, loop);
    c->eulerKey(kSwingBonePath, 0, {0, swingYaw(heading), 0});
    c->eulerKey(kBatLookPath, 0, {tilt, 0, 0});
    return c;
}

}  // namespace

platform::Vec3 turnFromTo(Vec3 from, Vec3 to) {
    const Vec3 a = from.normalized(), b = to.normalized();
    const Vec3 axis = Vec3::cross(a, b);
    if (axis.magnitude() < 1e-6f) {
        if (Vec3::dot(a, b) > 0) return {};
        // Straight back: half a turn about any axis across it.
        const Vec3 across = std::fabs(a.y) < 0.9f ? Vec3::cross(a, Vec3::up()) : Vec3::cross(a, Vec3::right());
        return platform::Quat::angleAxis(180, across).eulerAngles();
    }
    const float angle = std::atan2(axis.magnitude(), Vec3::dot(a, b)) * platform::kRad2Deg;
    return platform::Quat::angleAxis(angle, axis).eulerAngles();
}

ArmTurns reach(const ArmBones& arm, Vec3 goal, Vec3 pole) {
    // Two bones: the upper arm from the shoulder to the elbow, the forearm on to the hand.
    const Vec3 upper = arm.elbow - arm.shoulder, fore = arm.hand - arm.elbow;
    const float a = upper.magnitude(), b = fore.magnitude();
    Vec3 toGoal = goal - arm.shoulder;
    const float d = std::clamp(toGoal.magnitude(), std::fabs(a - b) + 1e-3f, a + b - 1e-3f);
    const Vec3 along = toGoal.normalized();
    // The elbow: `x` along the way to the goal, `h` out from it towards the pole.
    const float x = (a * a - b * b + d * d) / (2 * d);
    const float h = std::sqrt(std::max(0.0f, a * a - x * x));
    Vec3 out = pole - along * Vec3::dot(pole, along);
    out = out.magnitude() > 1e-6f ? out.normalized() : Vec3::cross(along, Vec3::forward()).normalized();
    const Vec3 elbow = arm.shoulder + along * x + out * h;
    const Vec3 hand = arm.shoulder + along * d;
    ArmTurns t;
    t.shoulder = turnFromTo(upper, elbow - arm.shoulder);
    const platform::Quat q1 = platform::Quat::euler(t.shoulder);
    t.elbow = turnFromTo(fore, q1.inverse() * (hand - elbow));
    t.forearm = q1 * platform::Quat::euler(t.elbow);
    return t;
}

void blinks(AnimationClip& clip) {
    // A blink near the end of each pass: shut in 0.08 s, open again as fast.
    const float end = clip.length();
    clip.floatKey("", "Blink", 0, 0).floatKey("", "Blink", end - 0.2f, 0).floatKey("", "Blink", end - 0.12f, 100);
    clip.floatKey("", "Blink", end - 0.04f, 0).floatKey("", "Blink", end, 0);
}

std::vector<platform::ExpressionClip> heroineExpressions() {
    using platform::ExpressionBinding;
    // Offsets at full weight: position, Euler angles, scale as a fraction of the rest scale.
    auto pos = [](const char* part, Vec3 p) { return ExpressionBinding{part, p, {}, {}}; };
    auto turn = [](const char* part, Vec3 euler, Vec3 p = {}) { return ExpressionBinding{part, p, euler, {}}; };
    auto size = [](const char* part, Vec3 scale, Vec3 p = {}) { return ExpressionBinding{part, p, {}, scale}; };
    // The mouth opened to a shape: the lips and the inside stretch, the corners follow.
    auto mouth = [&](const char* name, float wide, float open, float corners) {
        return platform::ExpressionClip{name,
                                        {size("Mouth", {wide, open, 0}, {0, -0.006f * open / 2, 0}),
                                         size("MouthInside", {wide * 0.9f, open * 9, 0}, {0, -0.006f * open / 2, 0}),
                                         pos("MouthLeft", {0.03f * corners, -0.006f * open / 2, 0}),
                                         pos("MouthRight", {-0.03f * corners, -0.006f * open / 2, 0})}};
    };
    return {
        // A beaming smile: the eyes close into arcs, the mouth widens and opens, the cheeks glow.
        {"Joy",
         {size("LeftEye", {0.15f, -0.72f, 0}, {0, 0.006f, 0}), size("RightEye", {0.15f, -0.72f, 0}, {0, 0.006f, 0}),
          pos("LeftBrow", {0, 0.008f, 0}), pos("RightBrow", {0, 0.008f, 0}),
          size("Mouth", {0.5f, 1.4f, 0}, {0, -0.004f, 0}), size("MouthInside", {0.45f, 8, 0}, {0, -0.004f, 0}),
          pos("MouthLeft", {0.012f, 0.008f, 0}), pos("MouthRight", {-0.012f, 0.008f, 0}),
          size("LeftCheek", {0.4f, 0.4f, 0}), size("RightCheek", {0.4f, 0.4f, 0})}},
        // Brows pulled down to the middle, narrowed eyes, the mouth tight and turned down.
        {"Angry",
         {turn("LeftBrow", {0, 0, 30}, {-0.004f, -0.008f, 0.003f}),
          turn("RightBrow", {0, 0, -30}, {0.004f, -0.008f, 0.003f}), size("LeftEye", {0, -0.35f, 0}),
          size("RightEye", {0, -0.35f, 0}), size("Mouth", {-0.3f, -0.2f, 0}), pos("MouthLeft", {-0.008f, -0.016f, 0}),
          pos("MouthRight", {0.008f, -0.016f, 0})}},
        // Brows raised in the middle, the eyes lowered, the corners of the mouth down.
        {"Sorrow",
         {turn("LeftBrow", {0, 0, -24}, {0, 0.004f, 0}), turn("RightBrow", {0, 0, 24}, {0, 0.004f, 0}),
          size("LeftEye", {0, -0.45f, 0}, {0, -0.005f, 0}), size("RightEye", {0, -0.45f, 0}, {0, -0.005f, 0}),
          size("Mouth", {-0.25f, 0, 0}, {0, -0.002f, 0}), pos("MouthLeft", {-0.006f, -0.018f, 0}),
          pos("MouthRight", {0.006f, -0.018f, 0})}},
        // A relaxed, pleased look: soft eyes and a wide closed smile.
        {"Fun",
         {size("LeftEye", {0, -0.4f, 0}), size("RightEye", {0, -0.4f, 0}), size("Mouth", {0.35f, 0, 0}),
          pos("MouthLeft", {0.01f, 0.006f, 0}), pos("MouthRight", {-0.01f, 0.006f, 0}),
          size("LeftCheek", {0.6f, 0.6f, 0}), size("RightCheek", {0.6f, 0.6f, 0})}},
        // Eyes wide, brows high, the mouth a round "oh".
        {"Surprised",
         {size("LeftEye", {0.35f, 0.3f, 0}), size("RightEye", {0.35f, 0.3f, 0}), pos("LeftBrow", {0, 0.018f, 0.01f}),
          pos("RightBrow", {0, 0.018f, 0.01f}), size("Mouth", {-0.45f, 1.8f, 0}, {0, -0.006f, 0}),
          size("MouthInside", {-0.5f, 12, 0}, {0, -0.006f, 0}), size("MouthLeft", {-1, -1, -1}, {-0.02f, -0.01f, 0}),
          size("MouthRight", {-1, -1, -1}, {0.02f, -0.01f, 0})}},
        {"Blink", {size("LeftEye", {0, -0.9f, 0}), size("RightEye", {0, -0.9f, 0})}},
        // The lip shapes, in the lip sync's order: how wide, how open, the corners in or out.
        mouth("A", 0.1f, 2.2f, 0.1f),
        mouth("I", 0.45f, 0.4f, 0.35f),
        mouth("U", -0.45f, 0.7f, -0.45f),
        mouth("E", 0.3f, 1.1f, 0.25f),
        mouth("O", -0.25f, 1.6f, -0.3f),
    };
}

std::shared_ptr<AnimatorController> heroineController() {
    auto c = AnimatorController::make("Heroine");
    for (const char* b : {"Ok", "Swing", "Rest", "Joy", "Jump", "Pose", "Pitching"}) c->addBool(b);
    c->addBool("Ready", true);
    c->addFloat("Speed", 1.0f);

    const float rest = t::kSwingStartHeading;
    const float follow = t::kSwingEndHeading;
    const std::string hips = "Root/J_Bip_C_Hips";
    const std::string head = kHeadPath;

    // Before the intro: the bat on her shoulder, looking at the intro camera.
    auto ready = holdBat("Ready", 1.0f, true, rest, kBatOnShoulder);
    ready->eulerKey(head, 0, {0, -30, 0});

    // The greeting: a bow and a nod to the intro camera, the bat kept behind her, then she
    // turns to the pitcher.
    const std::string spine = "Root/J_Bip_C_Hips/J_Bip_C_Spine";
    auto ok = AnimationClip::make("Ok", t::kIntroSeconds, false);
    ok->eulerKey(kSwingBonePath, 0, {0, swingYaw(rest), 0})
        .eulerKey(kBatLookPath, 0, {kBatOnShoulder, 0, 0})
        .eulerKey(kBatLookPath, 1.6f, {kBatOnShoulder, 0, 0})
        .eulerKey(kBatLookPath, t::kIntroSeconds, {kBatCocked, 0, 0})
        .eulerKey(spine, 0, {0, 0, 0})
        .eulerKey(spine, 0.6f, {20, 0, 0})
        .eulerKey(spine, 1.2f, {0, 0, 0})
        .eulerKey(head, 0, {0, -30, 0})
        .eulerKey(head, 0.5f, {20, -30, 0})
        .eulerKey(head, 1.0f, {0, -30, 0})
        .eulerKey(head, 1.6f, {0, 0, 0});
    ok->floatKey("", "Joy", 0, 0)
        .floatKey("", "Joy", 0.3f, 100)
        .floatKey("", "Joy", 1.5f, 100)
        .floatKey("", "Joy", t::kIntroSeconds, 0);
    ok->event(t::kIntroShoutAt, "Shout");
    ok->event(t::kIntroStartingAt, "Starting");

    // Batting stance, breathing.
    auto idle = holdBat("Idle", 2.0f, true, rest);
    idle->positionKey(hips, 0, {0, 0.75f, 0})
        .positionKey(hips, 1.0f, {0, 0.73f, 0})
        .positionKey(hips, 2.0f, {0, 0.75f, 0});
    blinks(*idle);

    // The swing: the upper body turns the bat from behind her, across the pitch line, to the
    // front in 0.3 s (a middle key keeps the turn on the short way), then follows through.
    auto swing = AnimationClip::make("Swing", t::kSwingSeconds, false);
    swing->eulerKey(kSwingBonePath, 0, {0, swingYaw(t::swingHeading(0)), 0})
        .eulerKey(kSwingBonePath, t::kSwingSweepSeconds / 2,
                  {0, swingYaw(t::swingHeading(t::kSwingSweepSeconds / 2)), 0})
        .eulerKey(kSwingBonePath, t::kSwingSweepSeconds, {0, swingYaw(t::swingHeading(t::kSwingSweepSeconds)), 0})
        .eulerKey(kSwingBonePath, t::kSwingSeconds, {0, swingYaw(follow), 0});
    // The drawn bat comes down into the swing's plane in its first frames, behind her, well
    // before it meets a ball; the collider sweeps that plane from the start.
    swing->eulerKey(kBatLookPath, 0, {kBatCocked, 0, 0}).eulerKey(kBatLookPath, 0.06f, {0, 0, 0});
    swing->event(0.0f, "ElaseCollider");
    swing->floatKey("", "Angry", 0, 100);

    // After the hit she watches the ball, bat in front.
    auto restClip = holdBat("Rest", 1.0f, true, follow, kBatCarried);
    restClip->eulerKey(head, 0, {-15, 0, 0});
    restClip->floatKey("", "Surprised", 0, 100);
    // Celebration: little jumps.
    auto joy = holdBat("Joy", 0.6f, true, 90, kBatRaised);
    joy->floatKey("", "Joy", 0, 100);
    // Small hops, so her face stays in the face view's flight framing.
    joy->positionKey(hips, 0, {0, 0.75f, 0})
        .positionKey(hips, 0.3f, {0, 0.85f, 0})
        .positionKey(hips, 0.6f, {0, 0.75f, 0});
    auto jump = holdBat("Jump", 0.6f, false, rest);
    jump->positionKey(hips, 0, {0, 0.75f, 0})
        .positionKey(hips, 0.3f, {0, 1.05f, 0})
        .positionKey(hips, 0.6f, {0, 0.75f, 0});
    auto pose = holdBat("Pose", 0.8f, false, 60);
    pose->eulerKey(head, 0, {0, 0, 15}).eulerKey(head, 0.8f, {0, 0, 15});
    pose->floatKey("", "Fun", 0, 100);
    auto pitching = holdBat("Pitching", 0.8f, false, rest);
    pitching->eulerKey("J_Bip_L_UpperArm", 0, {0, 0, 0})
        .eulerKey("J_Bip_L_UpperArm", 0.4f, {-160, 0, 0})
        .eulerKey("J_Bip_L_UpperArm", 0.8f, {0, 0, 0});

    c->addState("Ready", ready);
    c->addState("Ok", ok);
    c->addState("Idle", idle).setSpeedParameter("Speed");
    c->addState("Swing", swing);
    c->addState("Rest", restClip);
    c->addState("Joy", joy);
    c->addState("Jump", jump);
    c->addState("Pose", pose);
    c->addState("Pitching", pitching);
    c->setDefaultState("Ready");

    c->addTransition("Ready", "Ok").whenTrue("Ok");
    c->addTransition("Ok", "Idle").whenFalse("Ready");
    c->addTransition("Idle", "Swing").whenTrue("Swing");
    c->addTransition("Swing", "Rest").whenFalse("Swing").whenTrue("Rest");
    c->addTransition("Swing", "Idle").whenFalse("Swing");
    c->addTransition("Idle", "Rest").whenTrue("Rest");
    c->addTransition("Rest", "Joy").whenTrue("Joy");
    c->addTransition("Rest", "Idle").whenFalse("Rest");
    c->addTransition("Joy", "Rest").whenFalse("Joy").whenTrue("Rest");
    c->addTransition("Joy", "Idle").whenFalse("Joy").whenFalse("Rest");
    for (const char* p : {"Jump", "Pose", "Pitching"}) {
        c->addTransition("Idle", p).whenTrue(p);
        c->addTransition(p, "Idle").atExit(1.0f).whenFalse(p);
    }
    return c;
}

std::shared_ptr<AnimatorController> pitcherController(bool turnFigureOnly) {
    auto c = AnimatorController::make("Pitcher");
    c->addBool("Pit");
    c->addBool("Suprise");
    c->addBool("Run");
    const std::string arm = "Root/J_Bip_C_Hips/J_Bip_C_Spine/J_Bip_C_Chest/J_Bip_R_UpperArm";
    const std::string spine = "Root/J_Bip_C_Hips/J_Bip_C_Spine";

    auto idle = AnimationClip::make("Idle", 2.0f, true);
    idle->eulerKey(arm, 0, {0, 0, 0}).eulerKey(spine, 0, {0, 0, 0});

    // Wind-up, then the arm comes through over the top at the release.
    // The throw, as a pitcher winds up and delivers: the glove and the ball meet at the chest,
    // the lead leg lifts as the body coils away from the batter, the arm swings down and back
    // and up behind the head, then the stride, the body turns and leans in, the arm whips over
    // the top and lets go at the release, and follows through down across the body.
    const std::string glove = "Root/J_Bip_C_Hips/J_Bip_C_Spine/J_Bip_C_Chest/J_Bip_L_UpperArm";
    const std::string lead = "Root/J_Bip_C_Hips/J_Bip_L_UpperLeg";
    const float release = t::kPitchReleaseAt;
    auto pit = AnimationClip::make("Pit", t::kPitchClipSeconds, false);
    pit->eulerKey(arm, 0, {0, 0, 0})
        .eulerKey(arm, 0.9f, {-70, 0, -10})
        .eulerKey(arm, 1.5f, {-60, 0, -10})
        .eulerKey(arm, 1.75f, {40, 0, 0})
        .eulerKey(arm, 1.95f, {110, 0, 0})
        .eulerKey(arm, release - 0.08f, {165, 0, 0})
        .eulerKey(arm, release, {250, 0, 0})
        .eulerKey(arm, release + 0.2f, {330, 0, -20})
        .eulerKey(arm, t::kPitchClipSeconds, {360, 0, 0});
    pit->eulerKey(glove, 0, {0, 0, 0})
        .eulerKey(glove, 0.9f, {-70, 0, 10})
        .eulerKey(glove, 1.5f, {-60, 0, 10})
        .eulerKey(glove, 1.95f, {-95, 0, 0})
        .eulerKey(glove, release, {10, 0, 20})
        .eulerKey(glove, t::kPitchClipSeconds, {0, 0, 0});
    pit->eulerKey(lead, 0, {0, 0, 0})
        .eulerKey(lead, 1.0f, {0, 0, 0})
        .eulerKey(lead, 1.55f, {-85, 0, 0})
        .eulerKey(lead, 1.9f, {-70, 0, 0})
        .eulerKey(lead, release - 0.05f, {-35, 0, 0})
        .eulerKey(lead, t::kPitchClipSeconds, {0, 0, 0});
    pit->eulerKey(spine, 0, {0, 0, 0})
        .eulerKey(spine, 1.0f, {0, 0, 0})
        .eulerKey(spine, 1.6f, {-6, 50, 0})
        .eulerKey(spine, 1.95f, {-10, 40, 0})
        .eulerKey(spine, release, {28, -15, 0})
        .eulerKey(spine, release + 0.2f, {30, -20, 0})
        .eulerKey(spine, t::kPitchClipSeconds, {0, 0, 0});

    // A zombie is close: the pitcher jumps back, then turns to run.
    auto suprise = AnimationClip::make("Suprise", t::kSurpriseSeconds, false);
    suprise->eulerKey(arm, 0, {0, 0, 0}).eulerKey(arm, 0.2f, {-150, 0, 0}).eulerKey(spine, 0.2f, {-20, 0, 0});
    suprise->event(t::kSurpriseRunAt, "Run");

    // Running to the side (the pitcher's heading turns to -x), arms pumping, until it has run
    // past the robot and leaves the field. It raises no `Escape`: a pitcher that left before
    // passing the robot would leave the robot waiting for it, and the stage with no pitcher.
    auto run = AnimationClip::make("Run", t::kRunStrideSeconds, true);
    if (turnFigureOnly)
        run->eulerKey("Root", 0, {0, 0, 0});
    else
        run->eulerKey("", 0, {0, 270, 0});
    run->eulerKey(arm, 0, {-50, 0, 0})
        .eulerKey(arm, t::kRunStrideSeconds / 2, {50, 0, 0})
        .eulerKey(arm, t::kRunStrideSeconds, {-50, 0, 0});

    c->addState("Idle", idle);
    c->addState("Pit", pit);
    c->addState("Suprise", suprise);
    c->addState("Run", run);
    c->setDefaultState("Idle");
    c->addTransition("Idle", "Pit").whenTrue("Pit");
    c->addTransition("Pit", "Suprise").whenTrue("Suprise");
    c->addTransition("Pit", "Idle").whenFalse("Pit");
    c->addTransition("Idle", "Suprise").whenTrue("Suprise");
    c->addTransition("Suprise", "Run").whenTrue("Run");
    return c;
}

void addFace(Engine& e, SceneObject* heroine, platform::AudioSource* voice) {
    auto* proxy = heroine->addComponent<platform::ExpressionProxy>(heroineExpressions());
    // Her lip sync listens to her voice and is switched on by the face bridge, which points it
    // at the channels of the lip shapes ("A" .. "O", in the expression list's order).
    auto* lips = e.createObject("LipSync", heroine)->addComponent<platform::LipSyncMorphTarget>();
    lips->setSource(voice);
    for (std::size_t v = 0; v < platform::kVisemes.size(); ++v)
        lips->visemeToBlendTargets[v] = proxy->clipIndex(platform::kVisemes[v]);
    lips->setEnabled(false);
    heroine->addComponent<game::BlendShapeAnimationController>()->lipSyncTarget = true;
}

SceneObject* buildHeroine(Engine& e, HeroineOptions options) {
    // The figure (assets/characters/heroine.glb): her bones as the clips key them, her body,
    // hair and face, the five uniforms under her and the five hats on her head, all hidden
    // until the driver dresses her.
    SceneObject* h = platform::Figures::create(e, "heroine");
    h->setName("Humanoid");
    h->transform().setPosition(t::kBatterPosition);
    h->transform().setEulerAngles({0, t::kBatterYaw, 0});
    if (SceneObject* head = h->child(kHeadPath))
        for (const char* hat : {"SombreroHat", "TopHat", "WizardsHat", "BaseballHat", "ChristmasHat"})
            if (SceneObject* o = head->child(hat)) o->setActive(false);
    for (const char* u : {"uniform", "uniform2", "uniform3", "uniform4", "uniform5"})
        if (SceneObject* o = h->child(u)) o->setActive(false);
    // Her hands hold the bat out towards the pitch line; only the hand turns in a swing.
    SceneObject* rHand = h->child(kSwingBonePath);
    if (!rHand) rHand = e.createObject("J_Bip_R_Hand", h);
    rHand->transform().setLocalEulerAngles({0, swingYaw(t::kSwingStartHeading), 0});

    if (options.withBat) {
        // The bat lies along its own +z from the hands; the capsule covers its whole reach.
        SceneObject* bat = e.createObject("Bat", rHand);
        // What is drawn turns on its own pivot at the hands ("BatLook"), so her clips can tilt
        // it up over her shoulder while the collider stays in the swing's plane: a wooden bat
        // of a real one's size (assets/characters/bat.glb), its taped grip in her hands.
        SceneObject* look = e.createObject("BatLook", bat);
        SceneObject* drawn = platform::Figures::create(e, "bat", look);
        drawn->transform().setLocalPosition({0, 0, -0.04f});
        drawn->setLayer(StageLayers::kHeld);
        for (SceneObject* p : drawn->children()) p->setLayer(StageLayers::kHeld);
        auto* capsule = bat->addComponent<platform::CapsuleCollider>(t::kBatRadius, t::kBatReach - 2 * 0.05f, 2);
        capsule->setCenter({0, 0, t::kBatReach / 2 + 0.05f});
        capsule->setTrigger(true);
        capsule->setEnabled(false);  // live only during a swing
        auto* body = bat->addComponent<platform::Rigidbody>();
        body->setKinematic(true);
        body->setUseGravity(false);
        auto* src = bat->addComponent<platform::AudioSource>();
        src->playOnAwake = false;
        if (options.withBehaviours) bat->addComponent<game::Bat>();
        h->addComponent<BatEventRelay>();
    }

    auto* animator = h->addComponent<platform::Animator>(heroineController());
    (void)animator;
    auto* voice = h->addComponent<platform::AudioSource>();
    voice->playOnAwake = false;
    if (options.withFace) addFace(e, h, voice);
    if (options.withBehaviours) h->addComponent<game::Hemanoid>();
    return h;
}

SceneObject* buildPitcher(Engine& e) {
    // The figure (assets/characters/pitcher.glb): navy uniform and red cap, a face, the glove
    // on his left hand; his bones as the clips key them.
    SceneObject* p = platform::Figures::create(e, "pitcher");
    p->setName("Humanoid2");
    p->transform().setPosition(t::kPitcherPosition);
    p->transform().setEulerAngles({0, 180, 0});

    // The ball rests in the pitcher's hand, hidden until the release.
    SceneObject* ball = e.createObject("Sphere", p);
    ball->transform().setLocalPosition(t::kBallRestLocal);
    ball->transform().setLocalScale({t::kBallScale, t::kBallScale, t::kBallScale});
    auto* mesh = ball->addComponent<platform::MeshRenderer>(Primitive::Sphere, Color::white());
    mesh->setEnabled(false);
    // Unit sphere scaled to the ball: the collider's radius follows the scale.
    auto* sphere = ball->addComponent<platform::SphereCollider>();
    sphere->setRadius(t::kBallColliderRadius);
    sphere->setTrigger(true);
    auto* body = ball->addComponent<platform::Rigidbody>();
    body->setMass(t::kBallMass);
    body->setUseGravity(false);
    auto* src = ball->addComponent<platform::AudioSource>();
    src->playOnAwake = false;

    p->addComponent<platform::Animator>(pitcherController());
    p->addComponent<game::Humanoid2>();
    return p;
}

}  // namespace scenes
