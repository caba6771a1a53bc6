// Escape on the desktop, as a back key on the screens around the stages: home from a screen
// with a home button, once that button is shown; Android keeps its own back-key rules.
#include <gtest/gtest.h>

#include "tests/game/home/HomeFixture.h"

namespace {

using hometest::Game;

TEST(EscapeKey, GoesHomeFromTheScreensWithAHomeButton) {
    struct Case {
        const char* scene;
        double at;          // seconds into the scene
        const char* after;  // where Escape leads
    } cases[] = {
        {"StageSelectScene", 0.5, "StartingScene"},
        {"ProfileScene", 0.5, "StartingScene"},
        {"ProfileScene2", 0.5, "StartingScene"},
        {"ResultScene", 0.5, "ResultScene"},  // its way home is not shown yet
        {"ResultScene", 3.5, "StartingScene"},
        {"TitleScene", 0.5, "TitleScene"},  // no home button: it asks whether to quit (BootScreensTest)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " at " + std::to_string(c.at));
        Game g;
        g.settings->setInt("firstplay", 0);
        g.load(c.scene);
        g.runUntil(c.at);
        g.key(platform::Key::Back);
        g.engine.frame();
        EXPECT_EQ(g.engine.activeSceneName(), c.after);
        EXPECT_FALSE(g.engine.app().quitRequested());
    }
}

TEST(EscapeKey, OnAndroidTheScreensKeepTheirBackKeyRule) {
    for (const char* scene : {"StageSelectScene", "ResultScene", "ProfileScene"}) {
        SCOPED_TRACE(scene);
        Game g;
        g.engine.app().setPlatformName("Android");
        g.load(scene);
        g.runUntil(3.5);
        g.key(platform::Key::Back);
        g.engine.frame();
        EXPECT_TRUE(g.engine.app().quitRequested());
        EXPECT_EQ(g.engine.activeSceneName(), scene);
    }
}

}  // namespace
