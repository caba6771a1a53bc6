// The menu loop around a real stage 1: stage select, a play that runs out of time, the result
// screen, and the replay from it, on the engine's full set of headless systems.
#include "game/home/StartingGameManager.h"
#include "tests/game/progress/ProgressFixture.h"

namespace {

struct FullGame : progresstest::Game {
    FullGame()
        : Game(false, platform::Systems::Ui | platform::Systems::Physics | platform::Systems::Animation |
                          platform::Systems::Audio) {}
    // Frames until `scene` is active, at most `seconds` of game time.
    bool runUntilScene(const char* scene, double seconds) {
        const double end = engine.time().time + seconds;
        while (engine.activeSceneName() != scene && engine.time().time < end) engine.frame();
        return engine.activeSceneName() == scene;
    }
};

TEST(PlayLoop, StageSelectToStageOneToResultAndReplay) {
    FullGame g;
    ASSERT_TRUE(g.engine.hasScene("MainScene"));
    g.load("StageSelectScene");
    EXPECT_FALSE(g.shown("Canvas/Button (1)"));  // nothing played yet
    ASSERT_TRUE(g.click("Canvas/StartButton"));
    ASSERT_TRUE(g.runUntilScene("MainScene", 1));

    // Unattended, the play ends when its time runs out and hands over to the result.
    ASSERT_TRUE(g.runUntilScene("ResultScene", 190));
    const int point = game::GameManager::point;
    g.engine.runSeconds(4.5);
    EXPECT_EQ(g.text("Canvas/NumTMP"), std::to_string(point));
    EXPECT_EQ(g.text("Canvas/DistanceTMP"), std::to_string(static_cast<int>(game::GameManager::highDistance)));
    EXPECT_EQ(g.stored("stage1"), 1);
    EXPECT_EQ(g.stored("firstplay"), 0);
    EXPECT_EQ(g.stored("highscore", 0), point);
    EXPECT_TRUE(g.shown("Canvas/TitleButton2"));
    EXPECT_FALSE(g.shown("Canvas/StartButton"));

    // The second play is a later one: the result offers the replay, which starts stage 1 again.
    ASSERT_TRUE(g.engine.loadScene("StageSelectScene"));
    g.engine.frame();
    EXPECT_TRUE(g.shown("Canvas/Button (1)"));  // stage 2 is open now
    ASSERT_TRUE(g.click("Canvas/StartButton"));
    ASSERT_TRUE(g.runUntilScene("ResultScene", 190));
    g.engine.runSeconds(3.5);
    EXPECT_EQ(g.stored("stage1"), 2);
    ASSERT_TRUE(g.click("Canvas/StartButton"));
    g.engine.frame();
    EXPECT_EQ(g.engine.activeSceneName(), "MainScene");
    EXPECT_EQ(game::StageSelectManager::stageNum, 1);
}

}  // namespace
