// The batter, the bat, the swing button, the power slider and the small buttons.
#include <algorithm>

#include "StageFixture.h"
#include "game/stage/Bat.h"
#include "game/stage/ButtonAction.h"
#include "game/stage/DownBUtton.h"
#include "game/stage/Hemanoid.h"
#include "game/stage/PowerSlider.h"
#include "game/stage/SoundSwing.h"
#include "game/stage/SwingButton.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "scenes/characters/Characters.h"

namespace {

// Tests of the batter run on BatterStage, a scene with the heroine, a swing button, the driver and
// the intro camera, while the widget tests use a bare engine with only the component they need.
// Handlers such as OnClick are called directly, then simulated frames are stepped and animator
// flags, animator states or collider values are read. The swing is accepted only from Idle, so the
// tests that need a swing first wait out the intro with toIdle. Sound tests install a generated
// clip and ask the audio system whether it is playing.
class Batter : public stage_test::StaticsGuard {};

// Matches by clip name alone, so each sound test gives its generated clip a name of its own.
bool playing(platform::Engine& e, const std::string& clip) {
    auto* audio = e.system<platform::AudioSystem>();
    auto now = audio->playingNow();
    return std::any_of(now.begin(), now.end(), [&](const auto& v) { return v.clip == clip; });
}

// The heroine with her real rig and controller, and a swing button beside her.
struct BatterStage : stage_test::StageEngine {
    explicit BatterStage(const std::function<void(platform::SettingsStore&)>& prepare = {}) {
        // Settings are written before the scene loads, so its components find them however early
        // they read them.
        if (prepare) prepare(*settings);
        engine.registerScene("Batter", [](platform::Engine& e) {
            scenes::buildHeroine(e);
            e.createObject("SwingButton")->addComponent<game::SwingButton>();
            auto* gm = e.createObject("GameManager")->addComponent<game::GameManager>();
            (void)gm;
            e.createObject("StartingCamera")->addComponent<platform::Camera>();
        });
        load("Batter");
    }
    platform::Animator& anim() const { return *animatorOf("Humanoid"); }
    game::SwingButton& swing() const { return *find("SwingButton")->getComponent<game::SwingButton>(); }
    platform::CapsuleCollider& capsule() const {
        return *find("Humanoid")->findDescendant("Bat")->getComponent<platform::CapsuleCollider>();
    }
    // Allows 240 frames, 4 s, while the intro takes about 2.45 s. A failed ASSERT returns from
    // this helper only, so the calling test carries on.
    void toIdle() {
        ASSERT_TRUE(runUntil([&] { return anim().isInState("Idle"); }, 60 * 4));
    }
};

TEST_F(Batter, PowerSliderSnapsToItsFourSteps) {
    struct Case {
        float in, out;
    };
    // The inputs sit on both sides of each threshold. Between two steps lies a narrow band that
    // passes values through unchanged: 0.165 drops to 0, 0.166 and 0.168 stay as they are, and
    // 0.17 rises to 0.333.
    const Case cases[] = {{0.0f, 0.0f},     {0.1f, 0.0f},     {0.165f, 0.0f},   {0.166f, 0.166f},
                          {0.168f, 0.168f}, {0.17f, 0.333f},  {0.333f, 0.333f}, {0.49800003f, 0.333f},
                          {0.5f, 0.5f},     {0.502f, 0.666f}, {0.6f, 0.666f},   {0.83100003f, 0.666f},
                          {0.833f, 0.833f}, {0.9f, 1.0f},     {1.0f, 1.0f}};
    platform::Engine e;
    auto* o = e.createObject("Slider");
    auto* slider = o->addComponent<platform::Slider>();
    platform::Handle<game::PowerSlider> power(o->addComponent<game::PowerSlider>());
    // MoveBar takes no argument and corrects the slider itself, so the event's value is dropped
    // here.
    slider->onValueChanged.addListener([power](float) { power->MoveBar(); });
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(game::PowerSlider::Snap(c.in), c.out) << c.in;
        // Moves the slider away from the input first, so that setValue is a real change. After
        // 0.17, for example, it rests at 0.333, which is also the next input but one.
        slider->setValueWithoutNotify(c.in == 0.5f ? 0.0f : 0.5f);
        slider->setValue(c.in);
        EXPECT_FLOAT_EQ(slider->value(), c.out) << "through the slider's event, " << c.in;
    }
}

TEST_F(Batter, IntroRaisesOkThenStartingEndsTheIntroCamera) {
    BatterStage s;
    auto& anim = s.anim();
    EXPECT_TRUE(anim.isInState("Ready"));
    s.engine.runSeconds(0.45);
    EXPECT_FALSE(anim.getBool("Ok"));
    s.engine.runSeconds(0.1);
    EXPECT_TRUE(anim.getBool("Ok")) << "0.5 s after the start";
    auto* cam = s.find("StartingCamera")->getComponent<platform::Camera>();
    EXPECT_TRUE(cam->enabled());
    ASSERT_TRUE(s.runUntil([&] { return !cam->enabled(); }, 60 * 4));
    EXPECT_FALSE(anim.getBool("Ready"));
    EXPECT_NEAR(s.engine.time().time, 0.5 + 1.95, 0.1) << "the greeting hands over near its end";
    // Ready is already cleared when the camera goes off, but the animator needs one more frame to
    // take the transition to Idle.
    s.engine.frame();
    EXPECT_TRUE(anim.isInState("Idle"));
}

TEST_F(Batter, ShoutPlaysOnlyWithSoundOn) {
    for (int se : {1, 0}) {
        BatterStage s([se](platform::SettingsStore& st) { st.setInt("se", se); });
        auto* h = s.find("Humanoid")->getComponent<game::Hemanoid>();
        // Half a second of sound outlasts the single frame run before the check, so it cannot have
        // ended unnoticed.
        h->sound1 = platform::AudioClip::generate("TestShout", 0.5, [](double) { return 0.1f; });
        h->Shout();
        s.engine.frame();
        EXPECT_EQ(playing(s.engine, "TestShout"), se == 1) << "se=" << se;
    }
}

TEST_F(Batter, SwingLastsFourTenthsAndStartsOnlyFromIdle) {
    BatterStage s;
    auto& anim = s.anim();
    s.swing().OnClick();
    EXPECT_FALSE(anim.getBool("Swing")) << "no swing during the intro";
    s.toIdle();
    s.swing().OnClick();
    EXPECT_TRUE(anim.getBool("Swing"));
    s.engine.frame();
    EXPECT_TRUE(anim.isInState("Swing"));
    s.engine.runSeconds(0.2);
    s.swing().OnClick();  // ignored: neither restarted nor lengthened
    // One frame and 0.2 s have passed since the first click, so this stops 1 ms short of 0.4 s.
    // Had the second click restarted the swing, the flag would still be set at the check after the
    // next frame.
    s.engine.runSeconds(0.4 - 0.2 - 1.0 / 60 - 0.001);
    EXPECT_TRUE(anim.getBool("Swing"));
    s.engine.runFrames(1);
    EXPECT_FALSE(anim.getBool("Swing")) << "0.4 s after the click";
    s.engine.frame();
    EXPECT_TRUE(anim.isInState("Idle"));
}

TEST_F(Batter, BatIsLiveExactlyWhileSwinging) {
    BatterStage s;
    s.toIdle();
    s.engine.frame();
    EXPECT_FALSE(s.capsule().enabled());
    s.swing().OnClick();
    s.engine.frame();
    EXPECT_TRUE(s.capsule().enabled());
    // Bumping into a ball kills it until the next frame's update.
    platform::Collision hit;
    auto* ball = s.engine.createObject("Sphere(Clone)");
    hit.sceneObject = ball;
    // The contact is delivered by hand with only the struck object filled in, so the result does
    // not depend on the physics bringing bat and ball together.
    s.find("Humanoid")->findDescendant("Bat")->getComponent<game::Bat>()->onContact(hit);
    EXPECT_FALSE(s.capsule().enabled());
    s.engine.frame();
    EXPECT_TRUE(s.capsule().enabled());
    s.engine.runSeconds(0.45);
    EXPECT_FALSE(s.capsule().enabled());
    // The swing's own event switches it on too.
    s.find("Humanoid")->findDescendant("Bat")->getComponent<game::Bat>()->ElaseCollider();
    // The swing is over and no frame has run since the call, so the per-frame update cannot be
    // what enabled the capsule.
    EXPECT_TRUE(s.capsule().enabled());
}

TEST_F(Batter, SwingSweepsTheBatAcrossThePitchLine) {
    BatterStage s;
    s.toIdle();
    auto* bat = s.find("Humanoid")->findDescendant("Bat");
    // Yaw in degrees: 0 along +z and 90 along +x. The sweep from 170 down to 10 stays clear of the
    // jump at 180, so plain comparisons work.
    auto heading = [&] {
        platform::Vec3 f = bat->transform().forward();
        return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
    };
    EXPECT_NEAR(heading(), 170.0f, 0.5f) << "at rest behind her";
    platform::Vec3 pivot = bat->transform().position();
    EXPECT_NEAR(pivot.y, 0.6f, 1e-3f);
    EXPECT_NEAR(pivot.z, 0.8f, 1e-3f);
    s.swing().OnClick();
    s.engine.runSeconds(0.15);
    // The bat turns 160 degrees within 0.35 s, more than 7 degrees a frame on average, so the
    // tolerance has to absorb a frame of timing.
    EXPECT_NEAR(heading(), 90.0f, 12.0f) << "across the pitch line half-way";
    s.engine.runSeconds(0.2);
    EXPECT_NEAR(heading(), 10.0f, 0.5f) << "in front at the end";
}

TEST_F(Batter, RandomActionSetsOnePoseForATenth) {
    BatterStage s;
    s.toIdle();
    auto* action = s.find("SwingButton")->addComponent<game::ButtonAction>();
    // No frame runs between adding the component and clicking it, so start is called by hand.
    action->start();
    action->OnClick();
    auto& anim = s.anim();
    // Each flag adds 0 or 1, so a sum of 1 proves that exactly one pose was chosen, whichever one
    // chance picked.
    int set = anim.getBool("Jump") + anim.getBool("Pose") + anim.getBool("Pitching");
    EXPECT_EQ(set, 1);
    s.engine.runSeconds(0.12);
    EXPECT_FALSE(anim.getBool("Jump") || anim.getBool("Pose") || anim.getBool("Pitching"));
}

TEST_F(Batter, PressFeedbackResizesTheButton) {
    platform::Engine e;
    auto* o = e.createObject("GoButton");
    auto* rect = o->addComponent<platform::RectTransform>();
    auto* b = o->addComponent<game::DownBUtton>();
    b->OnPushDown();
    EXPECT_FLOAT_EQ(rect->sizeDelta().x, 228);
    EXPECT_FLOAT_EQ(rect->sizeDelta().y, 50);
    b->OnPointerExit();
    EXPECT_FLOAT_EQ(rect->sizeDelta().x, 235);
    EXPECT_FLOAT_EQ(rect->sizeDelta().y, 58);
    // Pressing again shrinks the button to 50 high, so the release is seen to restore 58 rather
    // than merely leave it.
    b->OnPushDown();
    b->OnPushUp();
    EXPECT_FLOAT_EQ(rect->sizeDelta().y, 58);
}

}  // namespace

namespace {

TEST_F(Batter, LeftArrowPlaysTheSwingSoundWithSoundOn) {
    for (int se : {1, 0}) {
        stage_test::StageEngine s;
        s.settings->setInt("se", se);
        s.engine.system<platform::InputSystem>()->setSource(
            std::make_unique<platform::ScriptedInput>(platform::Script::parse("0.1 key left\n")));
        s.engine.registerScene("Keys", [](platform::Engine& e) {
            auto* o = e.createObject("SwingSound");
            // With automatic playback off, any sound heard must come from the key.
            o->addComponent<platform::AudioSource>()->playOnAwake = false;
            o->addComponent<game::SoundSwing>()->sound1 =
                platform::AudioClip::generate("TestSwing", 1.0, [](double) { return 0.1f; });
        });
        s.load("Keys");
        // Three frames are 0.05 s, before the scripted key at 0.1 s. The 30 frames allowed below
        // reach well past it, and with sound off all of them run without a match.
        s.engine.runFrames(3);
        EXPECT_FALSE(playing(s.engine, "TestSwing")) << "nothing before the key";
        bool heard = s.runUntil([&] { return playing(s.engine, "TestSwing"); }, 30);
        EXPECT_EQ(heard, se == 1) << "se=" << se;
    }
}

}  // namespace
