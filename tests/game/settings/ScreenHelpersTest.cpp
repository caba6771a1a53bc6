// The screen helpers: navigation buttons, the fade to the credits, the pulsing label, frame
// rate, the touch-through button, the fixed-aspect camera, the turning cameras, the menu
// toggle and the debug-only shortcuts.
#include <cmath>

#include "SettingsFixture.h"
#include "game/settings/AspectCamera.h"
#include "game/settings/BlackInOut.h"
#include "game/settings/ButtonDebug.h"
#include "game/settings/ButtonHome.h"
#include "game/settings/ButtonReturn.h"
#include "game/settings/ButtonTitle.h"
#include "game/settings/Camera_Tracking.h"
#include "game/settings/DisableButton.h"
#include "game/settings/PrivacyButton.h"
#include "game/settings/RotateCamera.h"
#include "game/settings/SetFPS.h"
#include "game/settings/SkyBoxCamera.h"
#include "game/settings/TextFlash.h"
#include "game/settings/UIIgnoreHit.h"
#include "game/state/CreditsFlags.h"
#include "game/state/StageChoice.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace {

using platform::Engine;
using settings_test::Game;

// One button "Canvas/Button" carrying T.
template <class T>
void oneButton(Game& g, const std::string& scene) {
    // Only registers the scene; the caller loads it. The instances have the same signature
    // whatever T is, which lets the table below hold them as plain function pointers.
    g.scene(scene,
            [](Engine& e) { settings_test::wire<T>(settings_test::button(e, e.createObject("Canvas"), "Button")); });
}

TEST(ScreenHelpers, NavigationButtonsLoadTheirScenesOrStayWhenTheBuildLacksThem) {
    struct Case {
        const char* from;
        void (*build)(Game&, const std::string&);
        const char* to;
    };
    const Case cases[] = {
        {"Privacy", oneButton<game::PrivacyButton>, "PrivacyScene"},
        {"Home", oneButton<game::ButtonHome>, "StartingScene"},
        {"Title", oneButton<game::ButtonTitle>, "StartingScene"},
        {"Credits", oneButton<game::ButtonReturn>, "StartingScene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        {
            // First a build without the target: the press must leave the player where they are and
            // put the missing scene's name in the log. A fresh Game follows, so neither run sees
            // the other's scenes or log.
            Game g;
            c.build(g, c.from);
            g.load(c.from);
            ASSERT_TRUE(g.click("Canvas/Button"));
            EXPECT_EQ(g.engine.activeSceneName(), c.from) << "no such scene in this build";
            EXPECT_TRUE(g.engine.log().contains(std::string("\"") + c.to + "\" is not in this build"));
        }
        Game g;
        c.build(g, c.from);
        g.standIn(c.to);
        g.load(c.from);
        ASSERT_TRUE(g.click("Canvas/Button"));
        g.engine.frame();
        EXPECT_EQ(g.engine.activeSceneName(), c.to);
    }
}

TEST(ScreenHelpers, ReturnButtonLeavesTheCreditsByTheirScene) {
    struct Case {
        const char* scene;
        bool withMusic;
        const char* after;
        bool endFlag;
        bool musicAfter;
    };
    // In "EndRoll2" the press only raises endFlag. No credits behaviour is in this small scene to
    // act on it, so the scene and its music stay.
    const Case cases[] = {
        {"EndRoll", true, "StartingScene", false, false},  // the credits' music stays behind
        {"EndRoll", false, "StartingScene", false, false},
        {"EndRoll2", true, "EndRoll2", true, true},         // the credits leave by themselves
        {"Elsewhere", true, "StartingScene", false, true},  // only the credits remove it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + (c.withMusic ? " with music" : ""));
        Game g;
        const bool withMusic = c.withMusic;
        g.scene(c.scene, [withMusic](Engine& e) {
            settings_test::wire<game::ButtonReturn>(settings_test::button(e, e.createObject("Canvas"), "Button"));
            // The credits' music survives loads.
            if (withMusic) e.dontDestroyOnLoad(settings_test::music(e, "credits"));
        });
        g.standIn("StartingScene");
        g.load(c.scene);
        ASSERT_TRUE(g.click("Canvas/Button"));
        g.engine.frame();
        EXPECT_EQ(g.engine.activeSceneName(), c.after);
        EXPECT_EQ(game::CreditsFlags::endFlag.get(), c.endFlag);
        // The music was kept across loads, so its absence at home means that the button removed it
        // and not that it went with its scene.
        EXPECT_EQ(!g.roots("BGM").empty(), c.musicAfter);
    }
}

TEST(ScreenHelpers, DebugButtonAndRotatingCameraSetTheStageBeforeTheyLoadIt) {
    Game g;
    g.scene("Orbit", [](Engine& e) {
        // The camera stands 5 units from the pitcher on the -z side, at atan2(0, -5) = 180
        // degrees, the same direction as the -180 from which the expected angle starts. Its height
        // of 2 plays no part in the checks, which use x and z only.
        e.createObject("Humanoid2")->transform().setPosition({0, 0, 5});
        auto* cam = e.createObject("Camera");
        cam->transform().setPosition({0, 2, 0});
        cam->addComponent<game::RotateCamera>();
    });
    g.standIn("MainScene");
    game::StageChoice::stageNum = 4;  // chosen earlier
    g.load("Orbit");
    auto* cam = g.engine.find("Camera");
    g.engine.runSeconds(1.0);
    // A second at 72 degrees a second (and the first frame's turn) around the pitcher, at its distance.
    const platform::Vec3 p = cam->transform().position();
    EXPECT_NEAR(std::hypot(p.x, p.z - 5), 5.0f, 1e-3f);
    // -180 + 72 + 1.2 = -106.8 degrees. The tolerance of 0.5 is smaller than one frame's 1.2, so
    // one turn too many or too few fails.
    EXPECT_NEAR(std::atan2(p.x, p.z - 5) * 180 / platform::kPi, -180 + 72 + 72.0f / 60, 0.5f);
    EXPECT_EQ(game::StageChoice::stageNum, 4);
    // A full turn takes 360 / 72 = 5 s, so the load must have come by 5.1 s.
    g.engine.runSeconds(4.1);
    EXPECT_EQ(g.engine.activeSceneName(), "MainScene");
    EXPECT_EQ(game::StageChoice::stageNum, 1);
    int loads = 0;
    for (const auto& l : g.engine.log().entries()) loads += l.message == "loading 'MainScene'";
    EXPECT_EQ(loads, 1) << "asked every frame, loaded once";

#if BB_DEBUG_TOOLS
    Game d;
    oneButton<game::ButtonDebug>(d, "Home");
    d.load("Home");
    game::StageChoice::stageNum = 3;
    ASSERT_TRUE(d.click("Canvas/Button"));
    EXPECT_EQ(game::StageChoice::stageNum, 3) << "no extra stage in this build: nothing changes";
    // Registering the scene while the engine runs is enough: the same button, pressed again, now
    // finds it.
    d.standIn("MainSceneExtra");
    ASSERT_TRUE(d.click("Canvas/Button"));
    d.engine.frame();
    EXPECT_EQ(d.engine.activeSceneName(), "MainSceneExtra");
    EXPECT_EQ(game::StageChoice::stageNum, 8);
#endif
}

TEST(ScreenHelpers, FadeInFromBlackOutToBlackAndTheCreditsTenSecondsLater) {
    Game g;
    g.scene("Closing", [](Engine& e) {
        auto* fade = e.createObject("Fade");
        fade->addComponent<platform::Image>();
        fade->addComponent<game::BlackInOut>();
    });
    const int collects = g.engine.app().collectCalls(), unloads = g.engine.app().unloadCalls();
    g.load("Closing");
    EXPECT_EQ(g.engine.app().collectCalls(), collects + 1);
    EXPECT_EQ(g.engine.app().unloadCalls(), unloads + 1);
    auto* image = g.engine.findComponent<platform::Image>("Fade");
    // Runs frames until the scene has been up for that long and returns the alpha then. The clock
    // only moves forward, so a time already past returns the current alpha without a frame.
    auto alphaAt = [&](double seconds) {
        while (g.engine.time().timeSinceSceneLoad < seconds) g.engine.frame();
        return image->color().a;
    };
    EXPECT_GT(alphaAt(0.2), 0.85f);
    // The black clears by 0.5 a second: 1 at the start, 0.5 after 1 s, 0 at 2 s. From 6 s it
    // returns at the same rate, so it is half way at 7 s and full at 8 s.
    EXPECT_NEAR(alphaAt(1.0), 0.5f, 0.02f);
    EXPECT_NEAR(alphaAt(1.98), 0.02f, 0.03f);
    EXPECT_NEAR(alphaAt(4.0), alphaAt(2.5), 1e-6f) << "held between 2 s and 6 s";
    EXPECT_NEAR(alphaAt(7.0), 0.5f, 0.03f);
    EXPECT_NEAR(alphaAt(9.5), 1.0f, 0.02f);
    EXPECT_EQ(image->color().r, 0.0f);
    EXPECT_EQ(g.engine.activeSceneName(), "Closing");

    // "EndRoll" is not in this build: said once, and the screen stays black.
    alphaAt(12.0);
    EXPECT_EQ(g.engine.activeSceneName(), "Closing");
    int said = 0;
    for (const auto& l : g.engine.log().entries())
        said += l.message.find("\"EndRoll\" is not in this build") != std::string::npos;
    // Some 120 frames pass between 10 s and 12 s, so a message repeated per frame would fill the
    // log.
    EXPECT_EQ(said, 1);

    Game h;
    // "Fade" has no Image here, so the way to the credits must not depend on one.
    h.scene("Closing", [](Engine& e) { e.createObject("Fade")->addComponent<game::BlackInOut>(); });
    h.standIn("EndRoll");
    h.load("Closing");
    // Stops two frames short of ten seconds, and the three frames after it pass them. A timer off
    // by 0.1 s, which is six frames, fails one of the two checks.
    h.engine.runSeconds(10.0 - 2.0 / 60);
    EXPECT_EQ(h.engine.activeSceneName(), "Closing");
    h.engine.runFrames(3);
    EXPECT_EQ(h.engine.activeSceneName(), "EndRoll");
}

TEST(ScreenHelpers, TextFlashPulsesWhiteBetweenAThirdAndFull) {
    Game g;
    g.scene("Title", [](Engine& e) {
        // Starts red, so the white checked below can only come from TextFlash.
        e.createObject("Tap")->addComponent<platform::Label>("TAP")->setColor({1, 0, 0, 1});
    });
    g.load("Title");
    auto* label = g.engine.findComponent<platform::Label>("Tap");
    g.engine.find("Tap")->addComponent<game::TextFlash>();
    // The change in one frame, 0.01. The pulse may pass a limit by that much before it turns,
    // hence the step in the bounds on low and high.
    const float step = 0.6f / 60;
    float low = 1, high = 0;
    int turns = 0;
    bool falling = true;
    float last = 1;
    for (int i = 0; i < 60 * 10; ++i) {
        g.engine.frame();
        const platform::Color c = label->color();
        ASSERT_EQ(c.r, 1.0f);
        ASSERT_EQ(c.g, 1.0f);
        ASSERT_EQ(c.b, 1.0f);
        low = std::min(low, c.a), high = std::max(high, c.a);
        // A turn is a move against the direction held in falling. With falling true, 0.30 to 0.31
        // counts and flips it, then 0.31 to 0.32 does not. Equal values are left out, since "not
        // greater" would otherwise read as falling.
        if ((c.a > last) == falling && c.a != last) ++turns, falling = !falling;
        last = c.a;
    }
    EXPECT_GE(low, 0.3f - step - 1e-4f);
    EXPECT_LE(high, 1.0f + step + 1e-4f);
    // The bounds above would also pass for a label that never changes; these two demand that
    // nearly the whole range is used.
    EXPECT_LT(low, 0.32f);
    EXPECT_GT(high, 0.98f);
    // Down and up take 0.7 / 0.6 s each: about 8.6 turns in 10 s.
    EXPECT_GE(turns, 8);
    EXPECT_LE(turns, 9);
}

TEST(ScreenHelpers, AspectCameraCentresTheViewWithBarsFromOneBackgroundCamera) {
    struct Case {
        int w, h;
        // Position and size as shares of the screen. For 1080 x 2340 the height is (16 / 9) /
        // (2340 / 1080) = 0.8205 and y is half the rest, 0.0897. For 1536 x 2048 the width is
        // (2048 / 1536) / (16 / 9) = 0.75 and x is 0.125.
        platform::ViewportRect view;
    };
    const Case cases[] = {
        {1080, 1920, {0, 0, 1, 1}},                   // exactly 9 : 16
        {1080, 2340, {0, 0.0897436f, 1, 0.820513f}},  // a tall phone: bars above and below
        {1536, 2048, {0.125f, 0, 0.75f, 1}},          // a 3 : 4 tablet: bars at the sides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // Both are height over width, the inverse of Camera::aspect(), with the target first and
        // the screen second.
        const float t = 16.0f / 9, s = static_cast<float>(c.h) / static_cast<float>(c.w);
        const platform::ViewportRect v = game::AspectCamera::Viewport(t, s);
        EXPECT_NEAR(v.x, c.view.x, 1e-5f);
        EXPECT_NEAR(v.y, c.view.y, 1e-5f);
        EXPECT_NEAR(v.width, c.view.width, 1e-5f);
        EXPECT_NEAR(v.height, c.view.height, 1e-5f);
    }

    Game g;
    g.scene("Stage", [](Engine& e) {
        for (const char* name : {"Main Camera", "Face Camera"}) {
            auto* o = e.createObject(name);
            o->addComponent<platform::Camera>();
            o->addComponent<game::AspectCamera>()->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
        }
    });
    g.standIn("Elsewhere");
    platform::Screen::setSize(1080, 2340);
    g.load("Stage");
    ASSERT_EQ(g.roots("Background Color Camera").size(), 1u) << "two AspectCameras, one background";
    auto* back = g.roots("Background Color Camera").front()->getComponent<platform::Camera>();
    EXPECT_EQ(back->depth, -99);
    EXPECT_TRUE(back->backgroundOnly);
    // An empty culling mask selects no layer, so this camera paints its colour and none of the
    // scene's objects.
    EXPECT_EQ(back->cullingMask, 0u);
    EXPECT_EQ(back->clearColor, (platform::Color{0.1f, 0.2f, 0.3f, 1}));
    auto* cam = g.engine.findComponent<platform::Camera>("Main Camera");
    EXPECT_NEAR(cam->viewport.height, 0.820513f, 1e-5f);
    EXPECT_NEAR(cam->aspect(), 9.0f / 16, 1e-4f);

    // The window changes shape: the view follows in the next frame.
    platform::Screen::setSize(1536, 2048);
    g.engine.frame();
    EXPECT_NEAR(cam->viewport.width, 0.75f, 1e-5f);
    EXPECT_NEAR(cam->aspect(), 9.0f / 16, 1e-4f);

    // Gone with its scene; the next scene makes its own.
    g.load("Elsewhere");
    EXPECT_TRUE(g.roots("Background Color Camera").empty());
    // This static member outlives the scenes. If it still seemed set here, the next scene could
    // take the destroyed camera for a live one and go without bars.
    EXPECT_EQ(game::AspectCamera::_backgroundCamera, nullptr);
    g.load("Stage");
    EXPECT_EQ(g.roots("Background Color Camera").size(), 1u);
    platform::Screen::setSize(1080, 1920);
}

TEST(ScreenHelpers, SmallHelpersSkyFrameRateTouchThroughAndMenuToggle) {
    Game g;
    g.scene("Menu", [](Engine& e) {
        e.createObject("Sky")->addComponent<game::SkyBoxCamera>();
        e.createObject("Driver")->addComponent<game::SetFPS>();
        auto* canvas = e.createObject("Canvas");
        canvas->addComponent<platform::Canvas>();
        canvas->addComponent<platform::RectTransform>()->fillParent();
        // Under the touch-through button lies a plain one.
        auto* below = e.createObject("Below", canvas);
        below->addComponent<platform::RectTransform>()->place({540, 960}, {400, 400});
        below->addComponent<platform::Image>("ButtonBase");
        below->addComponent<platform::Button>();
        auto* over = e.createObject("Over", canvas);
        over->addComponent<platform::RectTransform>()->place({540, 960}, {400, 400});
        over->addComponent<platform::Image>("ButtonBase");
        over->addComponent<game::UIIgnoreHit>();
        auto* ads = settings_test::button(e, canvas, "DisableAdsButton");
        auto* menu = settings_test::button(e, canvas, "MenuButton");
        auto* toggle = menu->addComponent<game::DisableButton>();
        toggle->disableAdsButton = ads->getComponent<platform::Button>();
        platform::Handle<game::DisableButton> target = toggle;
        menu->getComponent<platform::Button>()->onClick.addListener([target] { target->MenuOpen(); });
    });
    // A rate other than 60 beforehand, so the 60 must come from SetFPS.
    g.engine.setTargetFrameRate(30);
    g.load("Menu");
    EXPECT_EQ(g.engine.time().targetFrameRate, 60);

    auto* sky = g.engine.find("Sky");
    // 99 and not 100, since load has already run the first frame.
    g.engine.runFrames(99);
    EXPECT_NEAR(sky->transform().eulerAngles().x, 1.0f, 1e-3f) << "0.01 degrees a frame, 100 frames";

    auto* hit = platform::UiSystem::controlAt(g.engine, {540, 960});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->sceneObject().name(), "Below") << "the touch goes through";
    auto* uiOver = g.engine.find("Canvas/Over");
    // Of the two buttons placed at this point only "Over" is left, so it alone could still be hit
    // there.
    g.engine.find("Canvas/Below")->setActive(false);
    EXPECT_FALSE(platform::UiSystem::isPointerOverControl(g.engine, {540, 960})) << uiOver->name() << " never counts";

    // find passes over inactive objects, so nullptr means hidden here, not destroyed: the press
    // brings the button back.
    EXPECT_EQ(g.engine.find("Canvas/DisableAdsButton"), nullptr);
    ASSERT_TRUE(g.click("Canvas/MenuButton"));
    EXPECT_NE(g.engine.find("Canvas/DisableAdsButton"), nullptr);
    ASSERT_TRUE(g.click("Canvas/MenuButton"));
    EXPECT_EQ(g.engine.find("Canvas/DisableAdsButton"), nullptr);
}

#if BB_DEBUG_TOOLS
TEST(ScreenHelpers, FreeCameraFliesWithTheArrowsAndThePointer) {
    Game g;
    g.scene("Look", [](Engine& e) { e.createObject("Cam")->addComponent<game::Camera_Tracking>()->speed = 6; });
    g.load("Look");
    auto* cam = g.engine.find("Cam");
    g.input->add(platform::InputEvent::keyDown(platform::Key::Right));
    // The key stays down until keyUp: 60 frames at 6 / 60 = 0.1 a frame make 6 units. The
    // tolerance of 0.15 leaves room for one frame more.
    g.engine.runFrames(60);
    g.input->add(platform::InputEvent::keyUp(platform::Key::Right));
    g.engine.frame();
    EXPECT_NEAR(cam->transform().position().x, 6.0f, 0.15f);
    // Moving the pointer turns it: a tenth of a degree per canvas unit.
    g.input->add(platform::InputEvent::pointerMove({100, 0}));
    g.engine.frame();
    EXPECT_NEAR(cam->transform().eulerAngles().y, 10.0f, 1e-3f);
    // Undoes the 10 degree turn, so that forward is +z again. The press comes at the point where
    // the pointer already is and does not turn the camera.
    cam->transform().setEulerAngles({0, 0, 0});
    g.input->add(platform::InputEvent::pointerDown({100, 0}));
    g.engine.runFrames(30);
    g.input->add(platform::InputEvent::pointerUp({100, 0}));
    g.engine.frame();
    EXPECT_NEAR(cam->transform().position().z, 3.0f, 0.15f) << "held half a second: forward at 6 a second";
}
#endif

}  // namespace
