// The ending's behaviours on small scenes: the count of the ending and its explosions, the
// camera that circles and dives (and always goes on), the tilting credit camera with its
// pictures, the black and the music, the name captions, both credits' timetables, and the
// ending's music across the scenes.
#include <cmath>
#include <string>

#include "game/settings/Bgm.h"
#include "game/settings/ButtonReturn.h"
#include "game/special/DontDestroyEndingBgm.h"
#include "game/special/EndRoll.h"
#include "game/special/EndRoll2.h"
#include "game/special/MainCameraCredit.h"
#include "game/special/MainCameraEnd.h"
#include "game/special/NameCaptions.h"
#include "game/special/StageEndGameManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "tests/game/settings/SettingsFixture.h"

namespace {

using platform::Engine;
using platform::SceneObject;
using platform::Vec3;
using settings_test::Game;

// Runs until the active scene is `scene` or `limit` seconds of game time have passed; the
// game time at which it got there (or -1).
double runUntil(Game& g, const std::string& scene, double limit) {
    // The limit counts from the call, while the return value is the engine's own clock, which also
    // holds the time before it. For a duration, subtract a time taken earlier, as the
    // return-button test does. A frame runs before the scene is looked at, so a scene active at
    // the call is noticed one frame late.
    const double until = g.engine.time().time + limit;
    while (g.engine.time().time < until) {
        g.engine.frame();
        if (g.engine.activeSceneName() == scene) return g.engine.time().time;
    }
    return -1;
}

double sceneTime(const Game& g) {
    return g.engine.time().timeSinceSceneLoad;
}

// Runs until the scene has been up for `seconds` (its clock counts from the load).
void runTo(Game& g, double seconds) {
    while (sceneTime(g) < seconds - 1e-9) g.engine.frame();
}

// Instances of a prefab carry its name with "(Clone)" behind it. Looks at root objects only and
// leaves out those about to be destroyed.
int clones(const Game& g, const std::string& name) {
    int n = 0;
    for (auto* r : g.engine.roots()) n += r->name() == name + "(Clone)" && !r->pendingDestroy();
    return n;
}

// --- MainSceneEnd -----------------------------------------------------------------------------

TEST(Ending, TheEndingIsCountedEachTimeAndBurstsFourTimesAroundTheGoalWithItsSound) {
    for (const int se : {1, 0}) {
        SCOPED_TRACE(se);
        Game g;
        // The prefab is a bare object that nothing here removes, so the number of clones is the
        // number of bursts so far.
        g.engine.registerPrefab("SuperExplosion", [](Engine& e) { return e.createObject("SuperExplosion"); });
        g.scene("MainSceneEnd", [](Engine& e) {
            e.createObject("Cube")->transform().setPosition({5, 4, -3});
            auto* driver = e.createObject("GameManager");
            // Goal and driver differ in height, 4 against 9, so that a burst's y tells which of
            // the two it was placed by.
            driver->transform().setPosition({0, 9, 0});
            // Off, so a playing source shows that the behaviour started the sound.
            driver->addComponent<platform::AudioSource>()->playOnAwake = false;
            driver->addComponent<game::StageEndGameManager>()->sound = settings_test::tune("boom");
            settings_test::music(e, "ending");
        });
        g.settings->setInt("se", se);
        g.load("MainSceneEnd");
        EXPECT_EQ(g.settings->getInt("stage8", -1), 1);
        ASSERT_EQ(clones(g, "SuperExplosion"), 1) << "the first burst, in the first frame";
        const auto* first = g.roots("SuperExplosion(Clone)").front();
        const Vec3 p = first->transform().position();
        // The bursts are scattered up to 10 units from the goal on x and z, so the checks take a
        // range: x from -5 to 15, z from -13 to 7.
        EXPECT_LE(std::abs(p.x - 5), 10.0f);
        EXPECT_EQ(p.y, 4.0f) << "at the goal's height";
        EXPECT_LE(std::abs(p.z + 3), 10.0f);
        auto* sound = g.engine.findComponent<platform::AudioSource>("GameManager");
        EXPECT_EQ(sound->isPlaying(), se == 1);

        runTo(g, 1.4);
        EXPECT_EQ(clones(g, "SuperExplosion"), 3);
        runTo(g, 1.6);
        ASSERT_EQ(clones(g, "SuperExplosion"), 4);
        for (auto* burst : g.roots("SuperExplosion(Clone)")) {
            if (burst == first) continue;
            const Vec3 b = burst->transform().position();
            EXPECT_EQ(b.y, 9.0f) << "the later bursts at the driver's height";
            EXPECT_LE(std::abs(b.x - 5), 10.0f);
            EXPECT_LE(std::abs(b.z + 3), 10.0f);
        }
        g.engine.runSeconds(3);
        EXPECT_EQ(clones(g, "SuperExplosion"), 4) << "nothing more";

        // The same settings store is kept over the reload, so the count goes from 1 to 2 and is
        // not written as a plain flag.
        g.load("MainSceneEnd");
        EXPECT_EQ(g.settings->getInt("stage8", -1), 2) << "reaching the ending twice";
    }

    // With the music switched off the scene's music object is off from the first frame.
    Game g;
    // No prefab is registered and "GameManager" has no AudioSource, so this run also shows that
    // the ending comes up without them and logs the missing prefab.
    g.scene("MainSceneEnd", [](Engine& e) {
        e.createObject("Cube");
        e.createObject("GameManager")->addComponent<game::StageEndGameManager>();
        settings_test::music(e, "ending");
    });
    g.settings->setInt("bgm", 0);
    g.load("MainSceneEnd");
    ASSERT_EQ(g.roots("BGM").size(), 1u);
    EXPECT_FALSE(g.roots("BGM").front()->activeSelf());
    EXPECT_TRUE(g.engine.log().contains("no resource \"SuperExplosion\""));
}

// A scene with the goal at the origin's height 4 and the ending camera where `place` puts it.
void endCameraScene(Game& g, const std::function<void(Engine&, SceneObject* camera, SceneObject* cube)>& place) {
    g.scene("MainSceneEnd", [place](Engine& e) {
        auto* cube = e.createObject("Cube");
        cube->transform().setPosition({0, 4, 0});
        auto* camera = e.createObject("Main Camera");
        place(e, camera, cube);
        // Added after place has run, so the behaviour finds the camera where the case wants it, or
        // the goal already gone.
        camera->addComponent<game::MainCameraEnd>();
    });
    g.standIn("MainSceneEnd2");
}

TEST(Ending, TheCameraCirclesTheGoalSinkingThenDivesAtItAndGoesOn) {
    Game g;
    endCameraScene(g, [](Engine&, SceneObject* cam, SceneObject*) {
        cam->transform().setPosition({43.3f, 30, 25});  // 50 out, 60 degrees round from +z
        cam->transform().lookAt({0, 4, 0});
    });
    g.load("MainSceneEnd");
    SceneObject* cam = g.engine.find("Main Camera");
    // At 10 degrees a second, 6 s take the camera from 60 to 120 degrees round, where x is about
    // 50 * sin 120 = 43. The circle ends at 180 degrees, where x reaches 0.
    runTo(g, 6);
    const Vec3 p = cam->transform().position();
    EXPECT_LE(p.y, 2.0f) << "sunk to the goal's level";
    EXPECT_GT(p.y, 1.8f);
    EXPECT_GT(p.x, 0.0f) << "still circling";
    const Vec3 look = (Vec3{0, 4, 0} - p).normalized();
    EXPECT_GT(Vec3::dot(cam->transform().forward(), look), 0.999f) << "looking at the goal";
    // 120 degrees of circle at 10 a second, then a dive of some 60 units at 100 a second.
    const double arrived = runUntil(g, "MainSceneEnd2", 20);
    EXPECT_GT(arrived, 12.0);
    EXPECT_LT(arrived, 13.2);
    EXPECT_FALSE(g.engine.log().contains("going on to the ending"));
}

// Keeps its object 10 units ahead of the camera, as if the goal flew off as fast as it dives.
class KeepAhead : public platform::Behaviour {
public:
    // Placed anew from the camera's position in each update, so a dive along +z never closes the
    // gap and just the time limit can end it.
    void update() override {
        if (camera) sceneObject().transform().setPosition(camera->transform().position() + Vec3{0, 0, 10});
    }
    platform::ObjectRef camera;
};

TEST(Ending, TheCameraGoesOnWhenItsDiveMissesTheGoalOrTakesTooLong) {
    struct Case {
        const char* what;
        std::function<void(Engine&, SceneObject*, SceneObject*)> place;
        double within;  // seconds
        const char* said;
    };
    // Where a case moves the camera, it puts it at negative x, past the end of the circle, so the
    // dive begins at once. The short limits leave no time for circling: 0.1 s at 10 degrees a
    // second would be 1 degree.
    const Case cases[] = {
        {"already past the goal, facing away: the dive goes nowhere",
         [](Engine&, SceneObject* cam, SceneObject*) {
             // The goal is behind the camera at z 0 while the dive heads for lower z, so the miss
             // is known at once.
             cam->transform().setPosition({-5, 2, -40});
             cam->transform().lookAt({-5, 2, -100});
         },
         0.1, "the dive missed the goal"},
        {"diving past the goal, 10 units wide of it",
         [](Engine&, SceneObject* cam, SceneObject*) {
             // Level with the goal and heading along +z at x -10. At 100 units a second it is
             // beside the goal after 50 / 100 = 0.5 s, so the miss must be noticed within 0.6 s.
             cam->transform().setPosition({-10, 4, -50});
             cam->transform().lookAt({-10, 4, 50});
         },
         0.6, "the dive missed the goal"},
        {"a goal that keeps its distance: the dive never arrives",
         [](Engine&, SceneObject* cam, SceneObject* cube) {
             // No lookAt is needed: an unrotated camera faces +z, the side on which KeepAhead puts
             // the goal.
             cam->transform().setPosition({-1, 4, -20});
             cube->addComponent<KeepAhead>()->camera = cam;
         },
         game::MainCameraEnd::kGiveUpSeconds + 0.1, "the goal was not reached in time"},
        {"no goal at all", [](Engine& e, SceneObject*, SceneObject* cube) { e.destroyImmediate(cube); }, 0.1,
         "no goal \"Cube\" in the scene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game g;
        endCameraScene(g, c.place);
        g.load("MainSceneEnd");
        const double at = runUntil(g, "MainSceneEnd2", c.within);
        EXPECT_GE(at, 0) << "still in MainSceneEnd";
        EXPECT_TRUE(g.engine.log().contains(c.said)) << g.engine.log().entries().back().message;
    }
}

// --- MainSceneEnd2 ----------------------------------------------------------------------------

TEST(Ending, TheCreditCameraTiltsABoundedWayToFiveDegreesAboveTheHorizon) {
    // The tilt is 355 - eulerX: 351 gives 4 and 270 gives 85. For 200 that would be 155, which is
    // cut to 90. From 355 up, and from 0 to 89, it is 0.
    struct Case {
        float eulerX;
        float tilt;
    };
    // Looking up (x above 270) it tilts down to 355; looking level or down it does not tilt
    // (on, it would turn over the top); never by more than a quarter turn.
    const Case cases[] = {{351, 4}, {325, 30}, {270, 85}, {355, 0}, {359, 0}, {0, 0}, {10, 0}, {89, 0}, {200, 90}};
    for (const Case& c : cases) EXPECT_NEAR(game::MainCameraCredit::TiltFor(c.eulerX), c.tilt, 1e-3f) << c.eulerX;
}

struct Credit {
    explicit Credit(float eulerX, bool withMusic = true) {
        g.scene("MainSceneEnd2", [eulerX, withMusic](Engine& e) {
            auto* cam = e.createObject("Main Camera");
            cam->transform().setEulerAngles({eulerX, 180, 0});
            cam->addComponent<game::MainCameraCredit>();
            auto* canvas = e.createObject("Canvas");
            canvas->addComponent<platform::Canvas>();
            for (const char* name : {"Image", "Image2", "Black"})
                e.createObject(name, canvas)->addComponent<platform::Image>()->setColor({1, 1, 1, 0});
            // From 0.6 at 0.5 a second the music takes 0.6 / 0.5 = 1.2 s to fade, the time the
            // tests add after the black.
            if (withMusic) settings_test::music(e, "ending")->getComponent<platform::AudioSource>()->setVolume(0.6f);
        });
        g.standIn("EndRoll2");
    }
    float alpha(const char* path) { return g.engine.findComponent<platform::Image>(path)->color().a; }
    // Taken from the forward vector and not from the Euler angle, so there is no jump between 0
    // and 360: 355 reads as -5. Negative is above the horizon, since asin(-f.y) turns an upward
    // forward into a negative angle.
    float pitch() {
        const Vec3 f = g.engine.find("Main Camera")->transform().forward();
        return std::asin(-f.y) * 180 / platform::kPi;
    }
    Game g;
};

TEST(Ending, AfterTheTiltThePicturesFadeInThenBlackThenTheMusicThenTheCredits) {
    // From 351 the tilt is 4 degrees and lasts 1 s. The times below are written as 1.0 plus the
    // time since it ended.
    Credit c(351);
    c.g.load("MainSceneEnd2");
    runTo(c.g, 1.0);
    EXPECT_NEAR(c.pitch(), -5, 0.01f) << "tilted for a second";
    EXPECT_EQ(c.alpha("Canvas/Image"), 0.0f) << "nothing while it tilts";
    runTo(c.g, 1.0 + 1.0);
    EXPECT_NEAR(c.alpha("Canvas/Image"), 0.5f, 0.02f);
    EXPECT_EQ(c.alpha("Canvas/Image"), c.alpha("Canvas/Image2"));
    runTo(c.g, 1.0 + 3.0);
    EXPECT_NEAR(c.alpha("Canvas/Image"), 0.8f, 0.01f) << "0.8 after 1.6 s, then held";
    runTo(c.g, 1.0 + 10.0);
    EXPECT_EQ(c.alpha("Canvas/Black"), 0.0f);
    runTo(c.g, 1.0 + 12.5);
    EXPECT_NEAR(c.alpha("Canvas/Black"), 0.5f, 0.01f) << "darkening over 5 s from 10 s after the tilt";
    EXPECT_EQ(c.g.engine.findComponent<platform::Image>("Canvas/Black")->color().r, 0.0f);
    runTo(c.g, 1.0 + 15.2);
    auto* music = c.g.engine.findComponent<platform::AudioSource>("BGM");
    // The black is complete 15 s after the tilt; 0.2 s later the volume is 0.6 - 0.5 * 0.2 = 0.5.
    EXPECT_NEAR(music->volume(), 0.5f, 0.01f) << "the music fades at 0.5 a second once it is black";
    EXPECT_NEAR(runUntil(c.g, "EndRoll2", 5), 1.0 + 15.0 + 1.2, 0.1);

    // With the music off: "BGM" is switched off, and the credits come as soon as it is black.
    Credit off(351);
    off.g.settings->setInt("bgm", 0);
    off.g.load("MainSceneEnd2");
    EXPECT_FALSE(off.g.roots("BGM").front()->activeSelf());
    // 16 s and not 17.2: a music object that is switched off is not waited for.
    EXPECT_NEAR(runUntil(off.g, "EndRoll2", 30), 1.0 + 15.0, 0.1);
}

TEST(Ending, ACreditCameraThatStartsLookingDownDoesNotTiltRoundTheSky) {
    // TiltFor(10) is 0, so the second of tilt falls away and the times count from the load. The
    // false leaves out the music object altogether, unlike the case above where it is switched
    // off.
    Credit c(10, false);
    c.g.load("MainSceneEnd2");
    runTo(c.g, 1.0);
    EXPECT_NEAR(c.pitch(), 10, 0.01f);
    EXPECT_NEAR(c.alpha("Canvas/Image"), 0.5f, 0.02f) << "the pictures come at once";
    EXPECT_NEAR(runUntil(c.g, "EndRoll2", 30), 15.0, 0.1) << "no music: the credits once it is black";
}

// --- The credits ------------------------------------------------------------------------------

// A credits scene: the six captions transparent, the panel with its top at `panelTop`, the
// texts and picture of the full credits, the return button, music at 0.6.
void creditsScene(Game& g, const std::string& name, float panelTop, bool full) {
    g.scene(name, [panelTop, full, name](Engine& e) {
        auto* canvas = e.createObject("Canvas");
        canvas->addComponent<platform::Canvas>();
        for (std::string_view path : game::NameCaptions::kPaths) {
            // The paths start with the canvas's name; the part after the slash is the object's own
            // name, which is created under the canvas.
            const std::string n(path.substr(path.find('/') + 1));
            e.createObject(n, canvas)->addComponent<platform::Label>(n)->setColor({1, 1, 1, 0});
        }
        auto* panel = e.createObject("Panel", canvas);
        auto* rt = panel->addComponent<platform::RectTransform>();
        // Anchored to the bottom centre, so panelTop can be read back as the panel's position().y,
        // as the scroll test does with 6500.
        rt->setAnchors({0.5f, 0}, {0.5f, 0});
        rt->setAnchoredPosition({0, panelTop});
        if (full) {
            for (const char* n : {"ThankYouText", "WarningJPText", "WarningText"})
                e.createObject(n, canvas)->addComponent<platform::Label>(n)->setColor({1, 1, 1, 0});
            e.createObject("CharaImage", canvas)->addComponent<platform::Image>()->setColor({1, 1, 1, 0});
        }
        settings_test::wire<game::ButtonReturn>(settings_test::button(e, canvas, "ReturnButton"));
        settings_test::music(e, "ending")->getComponent<platform::AudioSource>()->setVolume(0.6f);
        if (full)
            e.createObject(name)->addComponent<game::EndRoll2>();
        else
            e.createObject(name)->addComponent<game::EndRoll>();
    });
    g.standIn("StartingScene");
}

float labelAlpha(const Game& g, const std::string& path) {
    return g.engine.findComponent<platform::Label>(path)->color().a;
}

TEST(Credits, ThePairsOfNameCaptionsFadeInAndOutOnTheirWindowsTheThirdFasterInTheShortCredits) {
    struct Case {
        const char* scene;
        bool full;
        double thirdFull;  // when the third pair is fully shown
    };
    for (const Case& c : {Case{"EndRoll", false, 17.0}, Case{"EndRoll2", true, 18.0}}) {
        SCOPED_TRACE(c.scene);
        Game g;
        // With the panel 100000 below zero the scroll cannot reach its end within the 25 s
        // watched, so the scene stays up while the captions are checked.
        creditsScene(g, c.scene, -100000, c.full);
        g.load(c.scene);
        runTo(g, 1.0);
        EXPECT_NEAR(labelAlpha(g, "Canvas/NameText"), 0.5f, 0.02f);
        EXPECT_EQ(labelAlpha(g, "Canvas/NameText"), labelAlpha(g, "Canvas/NameText_2")) << "a pair shares one opacity";
        EXPECT_EQ(labelAlpha(g, "Canvas/NameText2"), 0.0f) << "untouched before its window";
        runTo(g, 3.0);
        EXPECT_NEAR(labelAlpha(g, "Canvas/NameText"), 1.0f, 0.02f);
        runTo(g, 6.5);
        // Exactly 0 and not nearly 0: a fade that stops just short would leave a trace of the
        // names on the screen.
        EXPECT_EQ(labelAlpha(g, "Canvas/NameText"), 0.0f) << "gone, not faintly over what follows";
        runTo(g, 10.0);
        EXPECT_NEAR(labelAlpha(g, "Canvas/NameText2_2"), 1.0f, 0.02f);
        runTo(g, 15.5);
        EXPECT_EQ(labelAlpha(g, "Canvas/NameText2"), 0.0f);
        // This check and the next bracket the moment of full opacity: still under 0.95 at 0.3 s
        // before it, full 0.05 s after it. The short credits' 17 s and the full credits' 18 s
        // therefore cannot be mixed up.
        runTo(g, c.thirdFull - 0.3);
        EXPECT_LT(labelAlpha(g, "Canvas/NameText3"), 0.95f);
        runTo(g, c.thirdFull + 0.05);
        EXPECT_NEAR(labelAlpha(g, "Canvas/NameText3"), 1.0f, 0.02f);
        EXPECT_EQ(labelAlpha(g, "Canvas/NameText3"), labelAlpha(g, "Canvas/NameText3_2"));
        runTo(g, 25.0);
        EXPECT_EQ(labelAlpha(g, "Canvas/NameText3_2"), 0.0f);
        EXPECT_EQ(g.engine.findComponent<platform::Label>("Canvas/NameText3")->color().r, 1.0f) << "drawn white";
    }
}

TEST(Credits, TheShortCreditsGoHomeWhenThePanelHasScrolledAndTheMusicHasFaded) {
    // The panel's top 500 short of the end: 25 s of captions, 5 s of scroll, 1.2 s of music.
    Game g;
    // 500 units at 100 a second give the 5 s of scroll. With the panel's end at y 7000 it starts
    // at 6500.
    creditsScene(g, "EndRoll", game::EndRoll::kPanelEnd - 500, false);
    g.load("EndRoll");
    runTo(g, 25.0);
    auto* panel = g.engine.find("Canvas/Panel");
    EXPECT_EQ(panel->transform().position().y, 6500.0f) << "still until 25 s";
    runTo(g, 27.5);
    // 2.5 s of scroll make 250 units: 6500 + 250 = 6750. The tolerance of 2 is a little more than
    // one frame's 1.67.
    EXPECT_NEAR(panel->transform().position().y, 6750.0f, 2.0f) << "100 units a second";
    // An ObjectRef turns equal to nullptr when its object is destroyed, which is how the removal
    // is seen after the scene has changed.
    platform::ObjectRef music = g.roots("BGM").front();
    const double home = runUntil(g, "StartingScene", 10);
    EXPECT_NEAR(home, 25 + 5 + 1.2, 0.1);
    EXPECT_EQ(music, nullptr) << "the music is removed, not carried home";
    EXPECT_TRUE(g.engine.log().contains("credits panel at y 7000", "EndRoll"));

    // With the music off it goes home in the first frame the panel is there.
    Game off;
    creditsScene(off, "EndRoll", game::EndRoll::kPanelEnd - 500, false);
    off.settings->setInt("bgm", 0);
    off.load("EndRoll");
    EXPECT_NEAR(runUntil(off, "StartingScene", 40), 25 + 5, 0.05);
}

TEST(Credits, TheFullCreditsThankWarnShowThePictureAndLeaveOnlyByTheReturnButton) {
    // The panel arrives 1 s after the captions: 26 s.
    Game g;
    // 150 units in the 1 s from 25 s to 26 s: this panel scrolls at 150 a second, faster than the
    // short credits' 100.
    creditsScene(g, "EndRoll2", game::EndRoll2::kPanelEnd - 150, true);
    // A flag left at true would look like a press of the return button, so the credits must clear
    // it as they start.
    game::CreditsFlags::endFlag = true;  // left over from an earlier credits
    g.load("EndRoll2");
    EXPECT_FALSE(game::EndRoll2::endFlag.get()) << "cleared as the credits start";
    // The thanks and the coming of the warnings are written as 26.0, the panel's arrival, plus the
    // time since. The later steps, from 199 s on, are plain scene time.
    runTo(g, 26.0 + 2.1);
    EXPECT_NEAR(labelAlpha(g, "Canvas/ThankYouText"), 1.0f, 0.02f);
    runTo(g, 26.0 + 15.1);
    EXPECT_NEAR(labelAlpha(g, "Canvas/ThankYouText"), 0.0f, 0.02f);
    EXPECT_EQ(labelAlpha(g, "Canvas/WarningText"), 0.0f);
    runTo(g, 26.0 + 22.1);
    EXPECT_NEAR(labelAlpha(g, "Canvas/WarningJPText"), 1.0f, 0.02f);
    EXPECT_EQ(labelAlpha(g, "Canvas/WarningJPText"), labelAlpha(g, "Canvas/WarningText"));
    const platform::Color red = g.engine.findComponent<platform::Label>("Canvas/WarningText")->color();
    EXPECT_EQ(red.r, 1.0f);
    EXPECT_LT(red.g, 0.3f) << "the English warning is red";
    EXPECT_EQ(g.engine.findComponent<platform::Label>("Canvas/WarningJPText")->color().g, 1.0f) << "the Japanese white";
    runTo(g, 199.0);
    EXPECT_NEAR(labelAlpha(g, "Canvas/WarningText"), 1.0f, 0.02f) << "held until 200 s";
    runTo(g, 202.5);
    EXPECT_NEAR(labelAlpha(g, "Canvas/WarningText"), 0.0f, 0.02f);
    EXPECT_EQ(g.engine.findComponent<platform::Image>("Canvas/CharaImage")->color().a, 0.0f);
    runTo(g, 210.5);
    EXPECT_NEAR(g.engine.findComponent<platform::Image>("Canvas/CharaImage")->color().a, 1.0f, 0.02f);
    runTo(g, 215.0);
    EXPECT_EQ(g.engine.activeSceneName(), "EndRoll2") << "the credits do not leave by themselves";

    // The return button at 215 s: the picture fades for 2 s, the music goes, then home.
    platform::ObjectRef music = g.roots("BGM").front();
    ASSERT_TRUE(g.click("Canvas/ReturnButton"));
    EXPECT_TRUE(game::CreditsFlags::endFlag.get());
    const double pressed = g.engine.time().time;
    const double home = runUntil(g, "StartingScene", 5);
    EXPECT_NEAR(home - pressed, 2.0, 0.05);
    EXPECT_EQ(music, nullptr) << "the credits' music does not follow the player home";

    // At 100 s the picture is not shown yet: home in the next frame.
    Game early;
    creditsScene(early, "EndRoll2", game::EndRoll2::kPanelEnd - 150, true);
    early.load("EndRoll2");
    runTo(early, 100.0);
    ASSERT_TRUE(early.click("Canvas/ReturnButton"));
    early.engine.frame();
    EXPECT_EQ(early.engine.activeSceneName(), "StartingScene");
}

// --- The ending's music -----------------------------------------------------------------------

TEST(Credits, TheEndingMusicPlaysOnThroughTheEndingAndTheCreditsOwnTakesOver) {
    // The scene builders below hold this lambda by reference. It is declared before both Games, so
    // it outlives the builders their engines keep.
    auto endingMusic = [](Engine& e, const char* clip) {
        settings_test::music(e, clip)->addComponent<game::DontDestroyEndingBgm>();
    };
    Game g;
    g.scene("StageSelectScene", [](Engine& e) { settings_test::music(e, "menu")->addComponent<game::Bgm>(); });
    g.scene("MainSceneEnd", [&](Engine& e) { endingMusic(e, "ending"); });
    // Brings no music of its own, so a "BGM" found here must have come over from the ending.
    g.scene("MainSceneEnd2", [](Engine& e) { e.createObject("Camera"); });
    g.scene("EndRoll2", [&](Engine& e) { endingMusic(e, "credits"); });
    g.load("StageSelectScene");
    g.load("MainSceneEnd");
    ASSERT_EQ(g.roots("BGM").size(), 1u) << "the menus' music that had survived gave way";
    platform::ObjectRef ending = g.roots("BGM").front();
    g.engine.runSeconds(2);
    g.load("MainSceneEnd2");
    ASSERT_EQ(g.roots("BGM").size(), 1u);
    // The same object, not a new one with the same clip, so the music does not start again.
    EXPECT_EQ(g.roots("BGM").front(), ending.get()) << "one piece plays on";
    EXPECT_TRUE(ending->getComponent<platform::AudioSource>()->isPlaying());
    g.load("EndRoll2");
    g.engine.frame();
    ASSERT_EQ(g.roots("BGM").size(), 1u);
    EXPECT_EQ(ending, nullptr) << "the credits' own music took over";
    EXPECT_EQ(g.roots("BGM").front()->getComponent<platform::AudioSource>()->clip->name(), "credits");
    // A scene outside the ending loaded while it plays: it leaves in that scene's first frame.
    g.load("StageSelectScene");
    ASSERT_EQ(g.roots("BGM").size(), 1u);
    EXPECT_EQ(g.roots("BGM").front()->getComponent<platform::AudioSource>()->clip->name(), "menu");

    // With the music off the ending's music object is off and stays with its scene.
    Game off;
    off.scene("MainSceneEnd", [&](Engine& e) { endingMusic(e, "ending"); });
    off.standIn("MainSceneEnd2");
    off.settings->setInt("bgm", 0);
    off.load("MainSceneEnd");
    EXPECT_FALSE(off.roots("BGM").front()->activeSelf());
    off.load("MainSceneEnd2");
    // A music object that is off must not be carried over: it goes with MainSceneEnd, so the next
    // scene has no "BGM", not even an inactive one, which roots would list.
    EXPECT_TRUE(off.roots("BGM").empty());
}

}  // namespace
