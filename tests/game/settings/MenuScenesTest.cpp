// The real menu scenes with the settings pieces in them: the privacy notice, the stage
// select's home button and music, the result's home buttons, the settings panel of the kit.
#include <string>

#include "SettingsFixture.h"
#include "game/settings/AspectCamera.h"
#include "game/state/HomeValues.h"
#include "platform/engine/Engine.h"
#include "platform/render/Screen.h"
#include "platform/ui/Label.h"
#include "scenes/kit/SceneKit.h"
#include "scenes/kit/SceneRegistry.h"
#include "scenes/menus/MenuKit.h"

namespace {

using platform::Engine;
using settings_test::Game;

// Adds physics and animation to the fixture's systems, since registerAll brings in the real
// scenes, the batting stage among them. The plain "StartingScene" comes last and gives the home
// buttons a target that is checked by its name alone.
struct Menus : Game {
    Menus() : Game(platform::Systems::Physics | platform::Systems::Animation) {
        scenes::registerAll(engine);
        standIn("StartingScene");
    }
    std::string allText() const {
        std::string out;
        // Labels under an inactive object are left out, so a text counts only if it is shown. The
        // line break after each label keeps a phrase from matching across two of them.
        engine.forEachObject([&](platform::SceneObject* o) {
            if (auto* l = o->getComponent<platform::Label>(); l && o->activeInHierarchy()) out += l->text() + "\n";
        });
        return out;
    }
};

TEST(MenuScenes, PrivacyNoticeSaysWhatIsKeptWhatIsSentAndLeadsHome) {
    Menus g;
    g.load("PrivacyScene");
    const std::string text = g.allText();
    for (const char* said : {"PRIVACY", "プライバシー", "data folder", "best points per stage", "ID tag", "costume",
                             "music and sound switches", "--backend", "user name and password", "No tracking",
                             "no advertising identifiers", "保存", "送ります", "広告ID", "own house ads",
                             "send nothing anywhere", "どこにも何も送りません"})
        EXPECT_NE(text.find(said), std::string::npos) << said;
    ASSERT_TRUE(g.click("Canvas/HomeButton"));
    g.engine.frame();
    EXPECT_EQ(g.engine.activeSceneName(), "StartingScene");
}

TEST(MenuScenes, StageSelectAndResultGoHomeAndTheMenuMusicPlaysOn) {
    Menus g;
    g.load("StageSelectScene");
    // A Handle compares equal to nullptr once its object is destroyed, so the same variable can
    // show that the music survived the way home and, further down, that the result scene removed
    // it.
    platform::Handle<platform::SceneObject> music = g.roots("BGM").front();
    ASSERT_TRUE(g.click("Canvas/HomeButton"));
    g.engine.frame();
    EXPECT_EQ(g.engine.activeSceneName(), "StartingScene");
    ASSERT_NE(music, nullptr) << "the menus' music goes on at home";
    EXPECT_TRUE(music->getComponent<platform::AudioSource>()->isPlaying());
    g.load("StageSelectScene");
    EXPECT_EQ(g.roots("BGM").size(), 1u);

    // The result has music of its own, and its home buttons lead home.
    g.settings->setInt("firstplay", 0);
    g.load("ResultScene");
    g.engine.frame();
    ASSERT_EQ(g.roots("BGM").size(), 1u);
    EXPECT_EQ(music, nullptr);
    g.engine.runSeconds(3.2);
    ASSERT_TRUE(g.click("Canvas/TitleButton"));
    g.engine.frame();
    EXPECT_EQ(g.engine.activeSceneName(), "StartingScene");
}

TEST(MenuScenes, TheKitsSettingsPanelTogglesAndTheStageKeepsItsAspect) {
    Menus g;
    g.scene("Home", [](Engine& e) {
        scenes::menu::settingPanel(e, scenes::kit::canvas(e), {540, 1100});
        scenes::menu::menuMusic(e, "bgmMenu");
    });
    // Set before the load, because the two pictures are checked as soon as the panel has been
    // built.
    game::HomeValues::se = 0;
    g.load("Home");
    EXPECT_EQ(g.picture("Canvas/SettingPanel/BGMButton"), "onImage");
    EXPECT_EQ(g.picture("Canvas/SettingPanel/SEButton"), "offImage");
    ASSERT_TRUE(g.click("Canvas/SettingPanel/BGMButton"));
    // The default of -1 tells a stored 0 from a switch that was never written.
    EXPECT_EQ(g.settings->getInt("bgm", -1), 0);
    EXPECT_FALSE(g.roots("BGM").front()->activeSelf());

    // On a square screen a camera that fills it has an aspect of 1, so 9 / 16 = 0.5625 can only
    // come from a narrowed view.
    platform::Screen::setSize(1280, 1280);
    g.load("MainScene");
    for (const char* cam : {"Main Camera", "StartingCamera"}) {
        auto* c = g.engine.findComponent<platform::Camera>(cam);
        ASSERT_NE(c, nullptr) << cam;
        EXPECT_NEAR(c->aspect(), 9.0f / 16, 1e-4f) << cam;
    }
    EXPECT_FALSE(g.roots("Background Color Camera").empty());
    // The size is set through a static call and is not tied to this Game, so the portrait size is
    // put back for the tests that follow.
    platform::Screen::setSize(1080, 1920);
}

#if !BB_DEBUG_TOOLS
TEST(MenuScenes, AReleaseBuildHasNoDebugButton) {
    Menus g;
    g.scene("Home", [](Engine& e) {
        // Checked while the scene is built, so it runs only when "Home" is loaded.
        EXPECT_EQ(scenes::menu::debugButton(e, scenes::kit::canvas(e), {540, 100}), nullptr);
    });
    g.load("Home");
    EXPECT_EQ(g.engine.find("Canvas/DebugButton"), nullptr);
}
#endif

}  // namespace
