// The keys on the batting controls in stage 1, headless: Space swings, Return asks for the
// pitch, Up and Down step the power slider, Escape opens and closes the retire question, each
// only when its control takes the pointer.
#include <memory>
#include <vector>

#include "StageFixture.h"
#include "game/stage/KeyboardControls.h"
#include "platform/input/InputSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"

namespace {

using game::KeyboardControls;
using platform::Key;

// Presses keys as a script's "key NAME" does: down and up within the next frame.
class Keys : public platform::InputSource {
public:
    std::vector<Key> next;
    void poll(platform::Engine&, std::vector<platform::InputEvent>& out) override {
        for (Key k : next) {
            out.push_back(platform::InputEvent::keyDown(k));
            out.push_back(platform::InputEvent::keyUp(k));
        }
        next.clear();
    }
};

struct KeyStage {
    Keys* keys = nullptr;
    std::unique_ptr<platform::Engine> owned;

    // `playedBefore`: not the player's very first play, so RETIRE comes up with the controls.
    explicit KeyStage(const char* scene = "MainScene", bool playedBefore = false) {
        auto k = std::make_unique<Keys>();
        keys = k.get();
        owned = platform::EngineSetup::headless()
                    .with(platform::Systems::Input | platform::Systems::Ui | platform::Systems::Physics |
                          platform::Systems::Animation | platform::Systems::Audio | platform::Systems::Settings)
                    .inputSource(std::move(k))
                    .build();
        scenes::registerAll(*owned);
        if (playedBefore) owned->system<platform::SettingsStore>()->setInt("firstplay", 0);
        owned->loadScene(scene);
        owned->frame();
    }
    platform::Engine& engine() { return *owned; }
    void press(Key k) {
        keys->next.push_back(k);
        engine().frame();
    }
    bool active(const char* path) {
        auto* o = engine().find(path);
        return o && o->activeInHierarchy();
    }
    // Found through the driver: hidden during the intro, it is out of reach of a path.
    platform::Slider& slider() { return *driver().hitSlider.get(); }
    game::GameManager& driver() { return *engine().findComponent<game::GameManager>("GameManager"); }
    platform::Animator& batter() { return *engine().find("Humanoid")->getComponent<platform::Animator>(); }
    bool controlsUp() {
        for (int i = 0; i < 60 * 30 && !active(KeyboardControls::kGoButton); ++i) engine().frame();
        return active(KeyboardControls::kGoButton);
    }
    bool click(const char* path) {
        auto* b = engine().findComponent<platform::Button>(path);
        return b && b->press();
    }
};

class KeyboardControlsTest : public stage_test::StaticsGuard {};

TEST_F(KeyboardControlsTest, UpAndDownStepThroughTheSlidersFourSteps) {
    struct Case {
        float from, up, down;
    };
    // The steps themselves, and values between them (the slider's gaps, a drag between steps).
    const Case cases[] = {
        {0.0f, 0.333f, 0.0f},   {0.333f, 0.666f, 0.0f}, {0.666f, 1.0f, 0.333f}, {1.0f, 1.0f, 0.666f},
        {0.166f, 0.333f, 0.0f}, {0.5f, 0.666f, 0.333f}, {0.833f, 1.0f, 0.666f}, {0.3335f, 0.666f, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(KeyboardControls::stepUp(c.from), c.up) << c.from;
        EXPECT_FLOAT_EQ(KeyboardControls::stepDown(c.from), c.down) << c.from;
    }
}

TEST_F(KeyboardControlsTest, KeysActOnTheControlsOnlyWhenTheyAreUp) {
    KeyStage s;
    // The intro: the controls are hidden, and so every key is refused as a click would be.
    ASSERT_FALSE(s.active(KeyboardControls::kGoButton));
    const float before = s.slider().value();
    for (Key k : {Key::Up, Key::Return, Key::Space}) s.press(k);
    EXPECT_FLOAT_EQ(s.slider().value(), before);
    EXPECT_FALSE(s.driver().throwFlag);
    EXPECT_FALSE(s.batter().getBool("Swing"));

    ASSERT_TRUE(s.controlsUp());
    // Up three times from the bottom reaches the top step, and a fourth stays there.
    s.slider().setValue(0);
    for (float want : {0.333f, 0.666f, 1.0f, 1.0f}) {
        s.press(Key::Up);
        EXPECT_FLOAT_EQ(s.slider().value(), want);
    }
    s.press(Key::Down);
    EXPECT_FLOAT_EQ(s.slider().value(), 0.666f);
    s.press(Key::Up);

    // Return is Go's click: the pitch is asked for and Go hides until the ball is back.
    s.press(Key::Return);
    EXPECT_FALSE(s.active(KeyboardControls::kGoButton));
    s.engine().frame();
    EXPECT_TRUE(s.engine().find("Humanoid2")->getComponent<platform::Animator>()->getBool("Pit"));

    // Space is the swing button's click: a 0.4 s swing from the stance.
    ASSERT_TRUE(s.batter().isInState("Idle"));
    s.press(Key::Space);
    EXPECT_TRUE(s.batter().getBool("Swing"));
    // The swing ends on its own timer, whatever keys come meanwhile.
    for (int i = 0; i < 10; ++i) s.press(Key::Space);
    for (int i = 0; i < 30; ++i) s.engine().frame();
    EXPECT_FALSE(s.batter().getBool("Swing"));
}

TEST_F(KeyboardControlsTest, EscapeOpensTheRetireQuestionAsRetireDoesAndClosesItAsNoDoes) {
    for (const char* scene : {"MainScene", "MainSceneExtra"}) {
        SCOPED_TRACE(scene);
        platform::StaticFields::resetAll();
        KeyStage s(scene, true);
        // Hidden RETIRE (the intro) takes no key either.
        if (!s.active(KeyboardControls::kRetireButton)) {
            s.press(Key::Back);
            EXPECT_FALSE(s.active(KeyboardControls::kRetirePanel));
        }
        ASSERT_TRUE(s.controlsUp());
        ASSERT_TRUE(s.active(KeyboardControls::kRetireButton));

        s.press(Key::Back);
        ASSERT_TRUE(s.active(KeyboardControls::kRetirePanel));
        EXPECT_EQ(s.engine().activeSceneName(), scene);
        s.press(Key::Back);
        EXPECT_FALSE(s.active(KeyboardControls::kRetirePanel)) << "Escape again is NO";

        // The same question RETIRE's click asks, and Escape answers it as NO's click does.
        ASSERT_TRUE(s.click(KeyboardControls::kRetireButton));
        ASSERT_TRUE(s.active(KeyboardControls::kRetirePanel));
        s.press(Key::Back);
        EXPECT_FALSE(s.active(KeyboardControls::kRetirePanel));

        // Leaving still takes the question's YES.
        s.press(Key::Back);
        ASSERT_TRUE(s.click("Canvas/RetirePanel/RetireYesButton"));
        s.engine().frame();
        EXPECT_EQ(s.engine().activeSceneName(), "StageSelectScene");
        EXPECT_FALSE(s.engine().app().quitRequested());
    }
}

TEST_F(KeyboardControlsTest, EscapeDoesNothingInTheVeryFirstPlayWhichShowsNoRetire) {
    KeyStage s;
    ASSERT_TRUE(s.controlsUp());
    ASSERT_FALSE(s.active(KeyboardControls::kRetireButton));
    s.press(Key::Back);
    s.engine().frame();
    EXPECT_FALSE(s.active(KeyboardControls::kRetirePanel));
    EXPECT_EQ(s.engine().activeSceneName(), "MainScene");
    EXPECT_FALSE(s.engine().app().quitRequested());
}

TEST_F(KeyboardControlsTest, OnAndroidEscapeInAStageIsTheBackKeyThatQuitsStoringTheHat) {
    KeyStage s("MainScene", true);
    s.engine().app().setPlatformName("Android");
    ASSERT_TRUE(s.controlsUp());
    s.press(Key::Back);
    EXPECT_TRUE(s.engine().app().quitRequested());
    EXPECT_FALSE(s.active(KeyboardControls::kRetirePanel));
    EXPECT_TRUE(s.engine().system<platform::SettingsStore>()->hasKey("hat"));
}

}  // namespace
