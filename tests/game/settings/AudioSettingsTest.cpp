// The music and sound switches, the settings panel buttons, and music objects that outlive a
// scene without piling up.
#include "SettingsFixture.h"
#include "game/progress/StartButton.h"
#include "game/settings/Bgm.h"
#include "game/settings/ButtonBGM.h"
#include "game/settings/ButtonSE.h"
#include "game/settings/ButtonSetting.h"
#include "game/settings/DontDestroyBGM.h"
#include "game/settings/SettingButton.h"
#include "game/state/HomeValues.h"
#include "game/state/Music.h"
#include "game/state/StageChoice.h"

namespace {

using platform::Engine;
using settings_test::Game;

// The home screen's settings panel with its two toggles, and the scene's music.
void buildPanel(Engine& e, const char* clip = "menu", bool bgmCarriesBgm = false) {
    auto* canvas = e.createObject("Canvas");
    auto* panel = e.createObject("SettingPanel", canvas);
    auto* bgm = settings_test::wire<game::ButtonBGM>(settings_test::button(e, panel, "BGMButton"));
    bgm->onImage = "onImage";
    bgm->offImage = "offImage";
    auto* se = settings_test::wire<game::ButtonSE>(settings_test::button(e, panel, "SEButton"));
    se->onImage = "onImage";
    se->offImage = "offImage";
    // This button hangs on the canvas, not on the panel, so it can still be clicked while the
    // panel is closed.
    settings_test::wire<game::ButtonSetting>(settings_test::button(e, canvas, "SettingButton"));
    auto* music = settings_test::music(e, clip);
    // Without this component the music belongs to its scene alone. Tests about music carried
    // across loads therefore pass true.
    if (bgmCarriesBgm) music->addComponent<game::Bgm>();
}

TEST(AudioSettings, TogglesSwitchTheSharedValueThePictureTheMusicAndTheStoredKey) {
    Game g;
    g.scene("Home", [](Engine& e) { buildPanel(e); });
    g.load("Home");
    ASSERT_TRUE(g.click("Canvas/SettingButton"));  // the panel starts closed
    EXPECT_EQ(g.picture("Canvas/SettingPanel/BGMButton"), "onImage");
    EXPECT_EQ(g.picture("Canvas/SettingPanel/SEButton"), "onImage");

    ASSERT_TRUE(g.click("Canvas/SettingPanel/BGMButton"));
    ASSERT_TRUE(g.click("Canvas/SettingPanel/SEButton"));
    EXPECT_EQ(game::HomeValues::bgm, 0);
    EXPECT_EQ(game::HomeValues::se, 0);
    // The default of -1 is neither switch value, so a key that was never written fails the check
    // instead of passing as off.
    EXPECT_EQ(g.settings->getInt("bgm", -1), 0);
    EXPECT_EQ(g.settings->getInt("se", -1), 0);
    EXPECT_EQ(g.picture("Canvas/SettingPanel/BGMButton"), "offImage");
    EXPECT_EQ(g.picture("Canvas/SettingPanel/SEButton"), "offImage");
    // Switched-off music is read through roots, which also lists inactive objects. A path lookup
    // with find gives null for an inactive object.
    EXPECT_FALSE(g.roots("BGM").front()->activeSelf()) << "the music stops at once";

    // Two clicks bring everything back.
    ASSERT_TRUE(g.click("Canvas/SettingPanel/BGMButton"));
    ASSERT_TRUE(g.click("Canvas/SettingPanel/SEButton"));
    EXPECT_EQ(g.settings->getInt("bgm", -1), 1);
    EXPECT_EQ(g.settings->getInt("se", -1), 1);
    EXPECT_EQ(g.picture("Canvas/SettingPanel/BGMButton"), "onImage");
    EXPECT_TRUE(g.roots("BGM").front()->activeSelf());
    EXPECT_TRUE(g.roots("BGM").front()->getComponent<platform::AudioSource>()->isPlaying());
}

// Only 1 counts as on. A click on any other value stores 1 instead of flipping or negating it, so
// 2 and -1 both become 1 after one click.
TEST(AudioSettings, AValueOtherThanOneShowsOffAndTheNextClickTurnsItOn) {
    for (int value : {0, 2, -1}) {
        SCOPED_TRACE(value);
        Game g;
        // The values go straight into the shared state before the scene loads, since the pictures
        // must already show off when the panel is first opened.
        game::HomeValues::bgm = value;
        game::HomeValues::se = value;
        g.scene("Home", [](Engine& e) { buildPanel(e); });
        g.load("Home");
        ASSERT_TRUE(g.click("Canvas/SettingButton"));
        EXPECT_EQ(g.picture("Canvas/SettingPanel/BGMButton"), "offImage");
        EXPECT_EQ(g.picture("Canvas/SettingPanel/SEButton"), "offImage");
        ASSERT_TRUE(g.click("Canvas/SettingPanel/BGMButton"));
        ASSERT_TRUE(g.click("Canvas/SettingPanel/SEButton"));
        // The default here is -9 because -1 is one of the starting values, and the stored result
        // must not be confused with it.
        EXPECT_EQ(g.settings->getInt("bgm", -9), 1);
        EXPECT_EQ(g.settings->getInt("se", -9), 1);
        EXPECT_EQ(g.picture("Canvas/SettingPanel/BGMButton"), "onImage");
    }
}

TEST(AudioSettings, SettingsButtonDecidesByThePanelsStateAndSettingButtonByItsFlag) {
    Game g;
    g.scene("Home", [](Engine& e) {
        buildPanel(e);
        e.createObject("Panel");
        settings_test::wire<game::SettingButton>(settings_test::button(e, e.find("Canvas"), "MenuButton"));
    });
    g.load("Home");
    EXPECT_EQ(g.engine.find("Canvas/SettingPanel"), nullptr) << "closed at the start";
    EXPECT_EQ(g.engine.find("Panel"), nullptr);

    ASSERT_TRUE(g.click("Canvas/SettingButton"));
    ASSERT_NE(g.engine.find("Canvas/SettingPanel"), nullptr);
    // Closed some other way (a tap outside it): the next click opens it again.
    g.engine.find("Canvas/SettingPanel")->setActive(false);
    // A button that remembered its own last action would believe the panel is open and close it
    // now. This one looks at the panel itself, finds it inactive and opens it.
    ASSERT_TRUE(g.click("Canvas/SettingButton"));
    EXPECT_NE(g.engine.find("Canvas/SettingPanel"), nullptr);
    ASSERT_TRUE(g.click("Canvas/SettingButton"));
    EXPECT_EQ(g.engine.find("Canvas/SettingPanel"), nullptr);

    // A closed panel cannot be found by path, so the test takes it from the button's own reference
    // and keeps the pointer for both clicks.
    auto* panel = g.engine.find("Canvas")->child("MenuButton")->getComponent<game::SettingButton>()->panel.get();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(g.click("Canvas/MenuButton"));
    EXPECT_TRUE(panel->activeSelf());
    ASSERT_TRUE(g.click("Canvas/MenuButton"));
    EXPECT_FALSE(panel->activeSelf());
}

// Two menu screens sharing one music, and a screen with music of its own.
void menuScenes(Game& g) {
    // Home and Select use the same clip name, "menu", while Result uses "result". That difference
    // decides whether the running music is kept or replaced.
    g.scene("Home", [](Engine& e) { buildPanel(e, "menu", true); });
    g.scene("Select", [](Engine& e) {
        settings_test::music(e, "menu")->addComponent<game::Bgm>();
        settings_test::wire<game::StartButton>(settings_test::button(e, e.createObject("Canvas"), "StartButton"));
    });
    g.scene("Result", [](Engine& e) { settings_test::music(e, "result")->addComponent<game::Bgm>(); });
    g.standIn("MainScene");
}

TEST(AudioSettings, MusicOutlivesLoadsAndANewerCopyOfTheSameMusicGivesWay) {
    Game g;
    menuScenes(g);
    g.load("Home");
    // A handle rather than a plain pointer, because it compares equal to null once the object is
    // destroyed, which is checked after the change to the result music.
    platform::Handle<platform::SceneObject> first = g.roots("BGM").front();
    // Half a second of play moves the playhead clearly off zero. A copy restarted by a later load
    // would begin near 0 and fail the comparison with this value.
    g.engine.runSeconds(0.5);
    const double playhead = first->getComponent<platform::AudioSource>()->time();
    ASSERT_GT(playhead, 0.4);

    // Home, select, home, select: one music object all the way, never restarted.
    for (const char* scene : {"Select", "Home", "Select"}) {
        SCOPED_TRACE(scene);
        g.load(scene);
        // The scene brings its own copy of the music, so the count is taken after a frame, when
        // only one may be left.
        g.engine.frame();
        ASSERT_EQ(g.roots("BGM").size(), 1u);
        // A count of one would also hold if the new copy had replaced the old one. Comparing the
        // object itself shows that the older one stays.
        EXPECT_EQ(g.roots("BGM").front(), first.get());
        EXPECT_TRUE(first->activeInHierarchy());
        EXPECT_GT(first->getComponent<platform::AudioSource>()->time(), playhead);
        EXPECT_EQ(g.engine.find("BGM"), first.get()) << "path lookups find the one that plays";
    }

    // Other music: the new scene's replaces it.
    g.load("Result");
    g.engine.frame();
    ASSERT_EQ(g.roots("BGM").size(), 1u);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(g.roots("BGM").front()->getComponent<platform::AudioSource>()->clip->name(), "result");

    // The stage start button removes the music before the stage.
    g.load("Select");
    game::StageChoice::stageNum = 1;
    ASSERT_TRUE(g.click("Canvas/StartButton"));
    g.engine.frame();
    EXPECT_EQ(g.engine.activeSceneName(), "MainScene");
    EXPECT_TRUE(g.roots("BGM").empty());
}

// Here the arriving music has no Bgm component, so the component on the carried music has to
// settle the meeting. With the same clip one "menu" remains, and with a different clip the new
// scene's "other" takes over.
TEST(AudioSettings, AScenesOwnMusicWithoutBgmIsMetTheSameWay) {
    struct Case {
        const char* clip;
        const char* playing;  // the clip that plays in the new scene, once
    };
    for (const Case& c : {Case{"menu", "menu"}, Case{"other", "other"}}) {
        SCOPED_TRACE(c.clip);
        Game g;
        menuScenes(g);
        // Copied into a string that the scene builder captures by value, because the builder runs
        // later, when the scene is loaded.
        const std::string clip = c.clip;
        g.scene("Plain", [clip](Engine& e) { settings_test::music(e, clip); });
        g.load("Home");
        g.load("Plain");
        g.engine.frame();
        g.engine.frame();
        ASSERT_EQ(g.roots("BGM").size(), 1u);
        EXPECT_EQ(g.roots("BGM").front()->getComponent<platform::AudioSource>()->clip->name(), c.playing);
        EXPECT_TRUE(g.roots("BGM").front()->getComponent<platform::AudioSource>()->isPlaying());
    }
}

// The music is switched off after it has started and been carried, so the inactive object must
// still count as the survivor. Otherwise each load would add another silent copy.
TEST(AudioSettings, MusicOffKeepsEveryCopyQuietAndTheToggleWakesTheOneThatSurvived) {
    Game g;
    menuScenes(g);
    g.load("Home");
    ASSERT_TRUE(g.click("Canvas/SettingButton"));
    ASSERT_TRUE(g.click("Canvas/SettingPanel/BGMButton"));  // music off, the survivor stays inactive
    for (const char* scene : {"Select", "Home"}) {
        SCOPED_TRACE(scene);
        g.load(scene);
        g.engine.frame();
        ASSERT_EQ(g.roots("BGM").size(), 1u);
        EXPECT_FALSE(g.roots("BGM").front()->activeInHierarchy());
    }
    // The loop ends on Home because only that scene has the toggle, and its newly built panel
    // starts closed and has to be opened first.
    ASSERT_TRUE(g.click("Canvas/SettingButton"));
    ASSERT_TRUE(g.click("Canvas/SettingPanel/BGMButton"));
    ASSERT_EQ(g.roots("BGM").size(), 1u);
    EXPECT_TRUE(g.roots("BGM").front()->activeInHierarchy());
    EXPECT_TRUE(g.roots("BGM").front()->getComponent<platform::AudioSource>()->isPlaying());
}

TEST(AudioSettings, StoredMusicOffSilencesAMusicObjectFromItsFirstFrameAndItIsNotKept) {
    Game g;
    // Stored before any scene loads, so the music never starts. Unlike music switched off while
    // playing, it is not carried over: the next scene, which has none of its own, ends up without
    // a BGM object.
    g.settings->setInt("bgm", 0);
    menuScenes(g);
    g.load("Select");
    ASSERT_EQ(g.roots("BGM").size(), 1u);
    EXPECT_FALSE(g.roots("BGM").front()->activeSelf());
    EXPECT_FALSE(g.roots("BGM").front()->getComponent<platform::AudioSource>()->isPlaying());
    g.standIn("Elsewhere");
    g.load("Elsewhere");
    EXPECT_TRUE(g.roots("BGM").empty());
    // The shared rule the drivers apply finds it as well.
    g.load("Select");
    // Forces the object on against the stored 0, so that ApplySwitch has something to correct.
    g.roots("BGM").front()->setActive(true);
    game::Music::ApplySwitch(g.engine);
    EXPECT_FALSE(g.roots("BGM").front()->activeSelf());
}

TEST(AudioSettings, DontDestroyBgmSurvivesWithoutCopiesUntilHomeOrStageOne) {
    // Each way out gets its own Game, since leaving destroys the music that the page changes are
    // about.
    for (const char* leaveTo : {"StartingScene", "MainScene"}) {
        SCOPED_TRACE(leaveTo);
        Game g;
        // Each profile page makes its music anew when it starts.
        for (const char* page : {"ProfileScene", "ProfileScene2"})
            g.scene(page, [](Engine& e) {
                settings_test::music(e, "profile", "ProfileBGM(Clone)")->addComponent<game::DontDestroyBGM>();
            });
        g.standIn("StartingScene");
        g.standIn("MainScene");
        g.load("ProfileScene");
        platform::Handle<platform::SceneObject> first = g.roots("ProfileBGM(Clone)").front();
        // Three page changes each build another copy under the same name. The count and the
        // comparison with the first object show that the newcomer is the one dropped each time.
        for (const char* page : {"ProfileScene2", "ProfileScene", "ProfileScene2"}) {
            g.load(page);
            g.engine.frame();
            ASSERT_EQ(g.roots("ProfileBGM(Clone)").size(), 1u) << page;
            EXPECT_EQ(g.roots("ProfileBGM(Clone)").front(), first.get());
        }
        // Both exits must end the music, although the same object has just survived three loads
        // between the profile pages.
        g.load(leaveTo);
        g.engine.frame();
        EXPECT_TRUE(g.roots("ProfileBGM(Clone)").empty());
    }
}

// The two kinds of music have different names and different components. Loading the profile page
// must still leave one playing, with the carried menu music gone and the profile music running.
TEST(AudioSettings, MenuMusicGivesWayToTheProfilesOwnMusic) {
    Game g;
    menuScenes(g);
    g.scene("ProfileScene", [](Engine& e) {
        settings_test::music(e, "profile", "ProfileBGM(Clone)")->addComponent<game::DontDestroyBGM>();
    });
    g.load("Home");
    g.load("ProfileScene");
    g.engine.frame();
    EXPECT_TRUE(g.roots("BGM").empty()) << "one music at a time";
    EXPECT_TRUE(g.roots("ProfileBGM(Clone)").front()->getComponent<platform::AudioSource>()->isPlaying());
}

}  // namespace
