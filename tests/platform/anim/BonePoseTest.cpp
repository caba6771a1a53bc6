// Poses applied to bones: sampling, bone paths, children carried along in world space,
// crossfades, channels returned to rest, and no needless transform writes.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/anim/AnimTestSupport.h"

using namespace platform;
using animtest::frames;
using animtest::logLinesWith;

namespace {

// Checks each component on its own; the default tolerance leaves room for float rounding through
// chained parent transforms. A failure is reported at these lines, not at the caller, so a caller
// that loops needs a SCOPED_TRACE to show which case broke.
void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(AnimationClipSampling, LinearPositionsAndSlerpedRotations) {
    auto clip = AnimationClip::make("Clip", 2.0f);
    // Added out of order on purpose: keys are kept sorted.
    clip->positionKey("Arm", 2.0f, Vec3{4, 0, 0}).positionKey("Arm", 0.0f, Vec3{0, 2, 0});
    // Position and rotation keys of one path share a track but keep separate times: rotation ends
    // at 1 s while position runs on to 2 s.
    clip->eulerKey("Arm", 0.0f, Vec3{0, 0, 0}).eulerKey("Arm", 1.0f, Vec3{0, 90, 0});
    clip->positionKey("Arm", 5.0f, Vec3{9, 9, 9});  // clamped to the clip's end: replaces the 2 s key
    // Taken only after the last key is added, as the reference points into the clip's own list.
    // "Arm" is the one path keyed, so index 0 holds both its positions and its rotations.
    const auto& track = clip->tracks().at(0);
    ASSERT_EQ(track.positions.size(), 2u);
    struct Case {
        float t;
        Vec3 pos;
        float yaw;
    };
    // With keys (0,2,0) at 0 s and (9,9,9) at 2 s, 0.5 s is a quarter of the way: y = 2 + 7 * 0.25
    // = 3.75. The yaw is halfway to its 1 s key by then, hence 45. Times before the first key or
    // after the last one hold that key's value.
    const Case cases[] = {{-1.0f, {0, 2, 0}, 0},
                          {0.0f, {0, 2, 0}, 0},
                          {0.5f, {2.25f, 3.75f, 2.25f}, 45},
                          {1.0f, {4.5f, 5.5f, 4.5f}, 90},
                          {3.0f, {9, 9, 9}, 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        Vec3 p;
        Quat q;
        ASSERT_TRUE(AnimationClip::samplePosition(track, c.t, p));
        ASSERT_TRUE(AnimationClip::sampleRotation(track, c.t, q));
        expectNear(p, c.pos);
        EXPECT_NEAR(Quat::angle(q, Quat::euler(0, c.yaw, 0)), 0.0f, 0.05f);
    }
    // A track without keys must return false and leave the output alone, so a caller's earlier
    // value survives a channel that has nothing to say.
    AnimationClip::Track empty;
    Vec3 untouched{7, 7, 7};
    EXPECT_FALSE(AnimationClip::samplePosition(empty, 0.5f, untouched));
    EXPECT_EQ(untouched, (Vec3{7, 7, 7}));
    // A negative or NaN length becomes 0. NaN needs its own check because every ordered comparison
    // with it is false, so it can slip through a simple clamp.
    EXPECT_EQ(AnimationClip::make("Bad", -3.0f)->length(), 0.0f);
    EXPECT_EQ(AnimationClip::make("Bad", std::nanf(""))->length(), 0.0f);
}

// Builds the chain Humanoid > Root > Hips > Hand > Bat in the given engine. Root and hand stay at
// their parent's origin, so the bat rests at world (1,0,0) + (0,1,0) + (0,0,1) = (1,1,1). No clip
// here keys the bat itself, so whatever moves it comes from a bone above.
struct Batter {
    explicit Batter(Engine& e) {
        humanoid = e.createObject("Humanoid");
        root = e.createObject("Root", humanoid);
        hips = e.createObject("J_Bip_C_Hips", root);
        hand = e.createObject("J_Bip_R_Hand", hips);
        bat = e.createObject("Bat", hand);
        humanoid->transform().setPosition(Vec3{1, 0, 0});
        hips->transform().setLocalPosition(Vec3{0, 1, 0});
        bat->transform().setLocalPosition(Vec3{0, 0, 1});
    }
    // Plain pointers to objects made through the engine: they are not cleared when an object is
    // destroyed, so a test must stop using one after destroying it.
    SceneObject *humanoid, *root, *hips, *hand, *bat;
};

TEST(BonePoses, AChildOfAnAnimatedBoneMovesWithItInWorldSpace) {
    // The same bone is named by its full path below the animated object and by its bare name; both
    // must resolve to the hand, three levels down.
    for (const char* path : {"Root/J_Bip_C_Hips/J_Bip_R_Hand", "J_Bip_R_Hand"}) {
        SCOPED_TRACE(path);
        Engine engine(frames(0.25));
        engine.addSystem<AnimationSystem>();
        Batter b(engine);
        auto swing = AnimationClip::make("Swing", 1.0f);
        swing->eulerKey(path, 0.0f, Vec3{0, 0, 0}).eulerKey(path, 1.0f, Vec3{0, 90, 0});
        auto ctl = AnimatorController::make();
        ctl->addBool("Swing");
        ctl->addState("Idle");
        ctl->addState("Swing", swing);
        ctl->addTransition("Idle", "Swing").whenTrue("Swing");
        auto* anim = b.humanoid->addComponent<Animator>(ctl);

        // Idle has no clip, so this frame must leave the rest pose as it is.
        engine.frame();
        expectNear(b.bat->transform().position(), Vec3{1, 1, 1});
        anim->setBool("Swing", true);
        engine.runFrames(2);  // 0.5 s of the swing: 45 degrees
        float s = std::sqrt(0.5f);
        // Turning the bat's offset (0,0,1) by 45 degrees of yaw gives (s,0,s), added to the hand
        // at (1,1,0). The sum comes out only if the frame that takes the transition already counts
        // as 0.25 s of the swing.
        expectNear(b.bat->transform().position(), Vec3{1 + s, 1, s});
        engine.runFrames(4);  // past the end: held at 90 degrees, +z turned into +x
        expectNear(b.bat->transform().position(), Vec3{2, 1, 0});
        expectNear(b.bat->transform().forward(), Vec3{1, 0, 0});
    }
}

TEST(BonePoses, ChannelsTheCurrentClipDoesNotKeyReturnToRest) {
    Engine engine(frames(0.25));
    engine.addSystem<AnimationSystem>();
    Batter b(engine);
    // Set before the Animator is added, so this offset, and not the origin, is the rest value the
    // hand has to come back to.
    b.hand->transform().setLocalPosition(Vec3{0.5f, 0, 0});
    auto raise = AnimationClip::make("Raise", 0.5f);
    raise->positionKey("J_Bip_R_Hand", 0.0f, Vec3{0, 2, 0});
    raise->positionKey("", 0.0f, Vec3{0, 0, 3});  // the animated object itself
    auto ctl = AnimatorController::make();
    ctl->addBool("Up");
    ctl->addState("Idle");
    ctl->addState("Raise", raise);
    ctl->addTransition("Idle", "Raise").whenTrue("Up");
    // Neither transition has a duration, so a single frame is enough to switch and to show the new
    // pose in full.
    ctl->addTransition("Raise", "Idle").whenFalse("Up");
    auto* anim = b.humanoid->addComponent<Animator>(ctl);
    anim->setBool("Up", true);
    engine.frame();
    expectNear(b.hand->transform().localPosition(), Vec3{0, 2, 0});
    expectNear(b.humanoid->transform().position(), Vec3{0, 0, 3});
    anim->setBool("Up", false);
    engine.frame();
    // Idle keys nothing, yet the hand and the humanoid must not stay where Raise left them: each
    // channel Raise moved goes back to its own rest value.
    expectNear(b.hand->transform().localPosition(), Vec3{0.5f, 0, 0});
    expectNear(b.humanoid->transform().position(), Vec3{1, 0, 0});
    // Rotations were never keyed: game code may turn the hand freely.
    b.hand->transform().setLocalEulerAngles(Vec3{0, 30, 0});
    // A rotation channel written to rest on each frame would turn the 30 degrees back to 0 here.
    engine.runFrames(2);
    EXPECT_NEAR(b.hand->transform().localEulerAngles().y, 30.0f, 1e-3f);
}

TEST(BonePoses, CrossfadeBlendsFromTheOldPose) {
    Engine engine(frames(0.25));
    engine.addSystem<AnimationSystem>();
    Batter b(engine);
    auto left = AnimationClip::make("Left", 1.0f, true);
    // One key makes a constant pose, so the hand's x reads the blend weight directly: x = -1 + 2w,
    // with w running from 0 (Left) to 1 (Right).
    left->positionKey("J_Bip_R_Hand", 0.0f, Vec3{-1, 0, 0});
    auto right = AnimationClip::make("Right", 1.0f, true);
    right->positionKey("J_Bip_R_Hand", 0.0f, Vec3{1, 0, 0});
    auto ctl = AnimatorController::make();
    ctl->addTrigger("Go");
    ctl->addState("Left", left);
    ctl->addState("Right", right);
    ctl->addTransition("Left", "Right").whenTriggered("Go").duration(1.0f);
    auto* anim = b.humanoid->addComponent<Animator>(ctl);
    // Lets Left play for a frame first, so that there is an old pose to blend from.
    engine.frame();
    anim->setTrigger("Go");
    engine.frame();
    EXPECT_EQ(anim->currentStateName(), "Right");  // the target at once
    EXPECT_TRUE(anim->inTransition());
    // The frame that takes the trigger already advances the fade: 0.25 of 1.0 gives -1 + 2 * 0.25
    // = -0.5. Two more frames bring w to 0.75 and x to 0.5, and the fourth ends the fade.
    EXPECT_NEAR(b.hand->transform().localPosition().x, -0.5f, 1e-4f);
    engine.runFrames(2);
    EXPECT_NEAR(b.hand->transform().localPosition().x, 0.5f, 1e-4f);
    engine.frame();
    EXPECT_FALSE(anim->inTransition());
    EXPECT_NEAR(b.hand->transform().localPosition().x, 1.0f, 1e-4f);
}

TEST(BonePoses, AHeldPoseDoesNotLookLikeAMove) {
    Engine engine;
    engine.addSystem<AnimationSystem>();
    Batter b(engine);
    auto pose = AnimationClip::make("Pose", 0.1f);
    pose->eulerKey("J_Bip_R_Hand", 0.0f, Vec3{0, 0, 0}).eulerKey("J_Bip_R_Hand", 0.1f, Vec3{20, 0, 0});
    auto ctl = AnimatorController::make();
    ctl->addState("Pose", pose);
    b.humanoid->addComponent<Animator>(ctl);
    // Reading the pose cleans it; a later move shows as a new version.
    engine.runFrames(2);
    b.bat->transform().position();
    auto moving = b.bat->transform().worldVersion();
    engine.frame();
    // Shows that the version does rise while the clip turns the hand; without this, the equality
    // at the end would also pass for a counter that never moves.
    EXPECT_GT(b.bat->transform().worldVersion(), moving);
    engine.runFrames(10);  // the clip has ended
    b.bat->transform().position();
    auto held = b.bat->transform().worldVersion();
    // The bat is read after each frame because a needless write to the hand would only mark it
    // stale; the read makes the recalculation, and with it a new version, show up.
    for (int i = 0; i < 5; ++i) {
        engine.frame();
        b.bat->transform().position();
    }
    EXPECT_EQ(b.bat->transform().worldVersion(), held);
}

TEST(BonePoses, MissingAndDestroyedBonesAreSurvived) {
    Engine engine(frames(0.25));
    engine.addSystem<AnimationSystem>();
    Batter b(engine);
    auto clip = AnimationClip::make("Clip", 1.0f, true);
    // A path that matches nothing must cost only its own track: the hips and hand keys of the same
    // clip still apply.
    clip->positionKey("Root/NoSuchBone", 0.0f, Vec3{1, 1, 1});
    clip->positionKey("J_Bip_C_Hips", 0.0f, Vec3{0, 3, 0});
    clip->positionKey("J_Bip_R_Hand", 0.0f, Vec3{0, 0, 2});
    auto ctl = AnimatorController::make();
    ctl->addState("Clip", clip);
    auto* anim = b.humanoid->addComponent<Animator>(ctl);
    engine.runFrames(2);
    // Two frames have run but the missing bone is logged once, so the message belongs to binding
    // and not to each frame's sampling.
    EXPECT_EQ(logLinesWith(engine, "Root/NoSuchBone"), 1);
    expectNear(b.hips->transform().localPosition(), Vec3{0, 3, 0});
    // Removes a bone the running clip is bound to. The hips must go on being animated, and b.hand
    // is not used from here on.
    engine.destroyImmediate(b.hand);
    engine.runFrames(3);
    EXPECT_EQ(logLinesWith(engine, "Root/NoSuchBone"), 1);
    expectNear(b.hips->transform().localPosition(), Vec3{0, 3, 0});

    // Rebinding (none, then the same controller) puts the bones back first and finds them anew.
    anim->setController(nullptr);
    // Checked without running a frame, so clearing the controller restores the rest pose at once.
    // A later binding then starts from (0,1,0) and not from the animated (0,3,0).
    expectNear(b.hips->transform().localPosition(), Vec3{0, 1, 0});
    // Made before the controller is set again, because a new bone of the same name is picked up by
    // that new binding.
    SceneObject* newHand = engine.createObject("J_Bip_R_Hand", b.hips);
    anim->setController(ctl);
    engine.frame();
    expectNear(newHand->transform().localPosition(), Vec3{0, 0, 2});
}

}  // namespace

namespace {

TEST(BonePoses, SceneBuiltAnimatorsFindBonesCreatedAfterThem) {
    Engine engine(frames(0.25));
    engine.addSystem<AnimationSystem>();
    auto clip = AnimationClip::make("Idle", 1.0f, true);
    clip->positionKey("Root/J_Bip_C_Head", 0.0f, Vec3{0, 1, 0}).positionKey("Root/J_Bip_C_Head", 1.0f, Vec3{0, 2, 0});
    auto ctl = AnimatorController::make();
    ctl->addState("Idle", clip);
    // The function keeps ctl by reference, so ctl has to live for as long as this scene may still
    // be loaded.
    engine.registerScene("StartingScene", [&](Engine& e) {
        SceneObject* h = e.createObject("Humanoid");
        h->addComponent<Animator>(ctl);  // before its bones exist, as scene code may write it
        SceneObject* root = e.createObject("Root", h);
        e.createObject("J_Bip_C_Head", root);
    });
    engine.registerScene("TitleScene", [](Engine& e) { e.createObject("Logo"); });
    engine.loadScene("StartingScene");
    engine.runFrames(2);
    SceneObject* head = engine.find("Humanoid/Root/J_Bip_C_Head");
    ASSERT_NE(head, nullptr);
    // Two frames of 0.25 s put the looping clip at 0.5 s, halfway between y = 1 and y = 2. A bone
    // missed at binding would still be at 0.
    EXPECT_NEAR(head->transform().localPosition().y, 1.5f, 1e-5f);
    EXPECT_EQ(engine.system<AnimationSystem>()->animatorCount(), 1u);
    engine.loadScene("TitleScene");
    engine.frame();
    // Loading the other scene removes the humanoid, and the system must drop its animator along
    // with it.
    EXPECT_EQ(engine.system<AnimationSystem>()->animatorCount(), 0u);
}

}  // namespace

namespace {

// Blend-shape weights by name, the way a face renderer offers them to animations.
class Weights : public Component, public AnimatedValues {
public:
    // The size is read from names_, since the parameter has been moved from by then. This relies
    // on names_ being declared before values_, as members are initialised in declaration order.
    // The zeros double as the rest values the fade returns to.
    explicit Weights(std::vector<std::string> names) : names_(std::move(names)), values_(names_.size(), 0.0f) {}
    int animatedChannel(std::string_view name) const override {
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (names_[i] == name) return static_cast<int>(i);
        // -1 means the component has no value of that name; otherwise the channel is the name's
        // index, the first one if a name repeats.
        return -1;
    }
    float animatedValue(int c) const override { return values_.at(static_cast<std::size_t>(c)); }
    void setAnimatedValue(int c, float v) override {
        values_.at(static_cast<std::size_t>(c)) = v;
        // Counts every call, even one that sets the same value, so the test can tell a held pose
        // from one rewritten each frame.
        ++writes;
    }
    // An unknown name gives -1, which becomes a huge index, so at() throws instead of reading a
    // wrong weight.
    float weight(const std::string& n) const { return values_.at(static_cast<std::size_t>(animatedChannel(n))); }
    int writes = 0;

private:
    std::vector<std::string> names_;
    std::vector<float> values_;
};

TEST(AnimatedChannels, ClipsKeyNamedValuesOfComponents) {
    Engine engine(frames(0.25));
    engine.addSystem<AnimationSystem>();
    SceneObject* h = engine.createObject("Humanoid");
    auto joy = AnimationClip::make("Joy", 1.0f);
    // Joy climbs to 100 in 0.5 s and holds for the rest of the 1 s clip, while Fun's single key
    // keeps it at 40 throughout. Sorrow has no key and must stay untouched.
    joy->floatKey("", "Joy", 0.0f, 0.0f).floatKey("", "Joy", 0.5f, 100.0f);
    joy->floatKey("", "Fun", 0.0f, 40.0f);
    auto ctl = AnimatorController::make();
    ctl->addBool("Joy");
    ctl->addState("Idle");
    ctl->addState("Joy", joy);
    ctl->addTransition("Idle", "Joy").whenTrue("Joy");
    ctl->addTransition("Joy", "Idle").whenFalse("Joy").duration(0.5f);
    auto* anim = h->addComponent<Animator>(ctl);

    // The face renderer comes after the animator was set up, as the stand-by renderer of the
    // face does; setting the controller anew binds to it.
    engine.frame();
    // Idle is still the current state, so the message shows that a clip's channels are looked up
    // before its state is ever played.
    EXPECT_EQ(animtest::logLinesWith(engine, "no animated value 'Joy'"), 1);
    auto* face = h->addComponent<Weights>(std::vector<std::string>{"Fun", "Joy", "Sorrow"});
    anim->setController(nullptr);
    anim->setController(ctl);

    anim->setBool("Joy", true);
    engine.runFrames(2);  // 0.5 s of Joy
    EXPECT_FLOAT_EQ(face->weight("Joy"), 100.0f);
    EXPECT_FLOAT_EQ(face->weight("Fun"), 40.0f);
    EXPECT_FLOAT_EQ(face->weight("Sorrow"), 0.0f);
    int writes = face->writes;
    // These frames take the clip from 0.5 s to 1.5 s, across its end at 1 s, with both values
    // constant all the way.
    engine.runFrames(4);  // held at the end: nothing rewritten
    EXPECT_EQ(face->writes, writes);

    anim->setBool("Joy", false);
    engine.frame();  // half of the crossfade back to the rest values
    // One frame is 0.25 s of the 0.5 s fade, so both weights are halfway to 0: 100 becomes 50 and
    // 40 becomes 20.
    EXPECT_FLOAT_EQ(face->weight("Joy"), 50.0f);
    EXPECT_FLOAT_EQ(face->weight("Fun"), 20.0f);
    // The first of these frames completes the fade; the second checks that the value then stays at
    // rest.
    engine.runFrames(2);
    EXPECT_FLOAT_EQ(face->weight("Joy"), 0.0f);

    engine.destroy(face);
    engine.runFrames(2);  // the target left: nothing to write, nothing breaks
}

}  // namespace
