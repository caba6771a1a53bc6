// Every panel of the game's own words reads in Japanese and English, as the run report lists
// its labels: the retire question, the result screen, the stage select, the costume room's
// hint and its question, the account screens' outcomes and who is logged in, the quit
// question. The words the game has always used stay exactly as they were, with the other
// language beside or under them, and every question is answered "はい YES" or "いいえ NO".
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/state/PlayRecord.h"
#include "game/state/StageChoice.h"
#include "game/state/StageTable.h"
#include "game/state/StoredSettings.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiReport.h"
#include "scenes/kit/SceneKit.h"
#include "scenes/kit/SceneRegistry.h"
#include "tests/support/GameFixture.h"
#include "tests/support/Languages.h"

namespace {

// The game's headless systems but the backend: the account screens answer as with no service.
struct Game : bbtest::GameFixture {
    Game() : GameFixture(platform::EngineSetup::headless().with(~platform::Systems::Backend)) {
        scenes::registerAll(engine);
    }
    // The labels the run report lists now, by path.
    std::map<std::string, std::string> labels() const {
        std::map<std::string, std::string> out;
        for (auto& [path, text] : platform::activeLabelTexts(engine)) out[path] = text;
        return out;
    }
    void set(const game::StoredSettings::IntKey& key, int v) { game::StoredSettings(engine).set(key, v); }
};

struct Panel {
    const char* what;
    std::function<void(Game&)> open;
    // Groups of labels a player reads together: the group holds both languages.
    std::vector<std::vector<std::string>> together;
    // Labels that keep the game's own words exactly.
    std::map<std::string, std::string> exactly;
};

std::vector<Panel> panels() {
    using game::StoredSettings;
    return {
        {"the retire question",
         [](Game& g) {
             g.set(StoredSettings::firstplay, 0);
             g.load("MainScene");
             ASSERT_TRUE(g.runUntil([&] { return g.shown("Canvas/RetireButton"); }, 6));
             ASSERT_TRUE(g.click("Canvas/RetireButton"));
         },
         {{"Canvas/RetirePanel/Text", "Canvas/RetirePanel/TextEnglish"},
          {"Canvas/RetirePanel/RetireYesButton/Text"},
          {"Canvas/RetirePanel/RetireNoButton/Text"},
          {"Canvas/RetireButton/Text"},
          {"Canvas/TimeCaption"},
          {"Canvas/DistanceCaption"},
          {"Canvas/BallsCaption"},
          {"Canvas/CrushCaption"},
          {"Canvas/Slider/PowerCaption"}},
         {{"Canvas/RetirePanel/Text", "リタイアしますか？"}}},
        {"the result, a first play of stage 3",
         [](Game& g) {
             g.set(StoredSettings::firstplay, 0);
             game::StageChoice::stageNum = 3;
             game::PlayRecord::point = 7000;
             g.load("ResultScene");
             g.runUntil(4.5);
         },
         {{"Canvas/ResultTitle"},
          {"Canvas/DistanceText"},
          {"Canvas/HomerunText"},
          {"Canvas/CrushText"},
          {"Canvas/CrushRateText"},
          {"Canvas/PointsText"},
          {"Canvas/HighScoreText"},
          {"Canvas/GradeWords/Medal"},
          {"Canvas/GradeWords/Band"},
          {"Canvas/NewImage/Text"},
          {"Canvas/StartButton/Text"},
          {"Canvas/StageButton/Text"},
          {"Canvas/TitleButton/Text"}},
         {{"Canvas/GradeWords/Medal", "銀メダル  SILVER"},
          {"Canvas/GradeWords/Band", "5000点以上 / 5,000 points or more"},
          {"Canvas/NumTMP", "7000"},
          {"Canvas/PerTMP", "%"}}},
        {"the stage select, stepped to stage 2",
         [](Game& g) {
             g.set(game::StageTable::row(1).playsKey(), 1);
             g.load("StageSelectScene");
             ASSERT_TRUE(g.click("Canvas/Button (1)"));
             g.engine.frame();
         },
         {{"Canvas/TitleText", "Canvas/TitleJapanese"},
          {"Canvas/StageNameTMP", "Canvas/StageNameJapanese"},
          {"Canvas/StartButton/Text"},
          {"Canvas/HomeButton/Text"}},
         {{"Canvas/StageTMP", "STAGE 2"},
          {"Canvas/StageNameTMP", "BAYAREA"},
          {"Canvas/StageNameJapanese", "湾岸エリア"}}},
        {"the costume room, asking for a locked uniform",
         [](Game& g) {
             g.set(game::StageTable::row(3).playsKey(), 1);
             g.load("FittingScene");
             ASSERT_TRUE(g.click("Canvas/Scroll View/Viewport/Content/LockButton8"));
         },
         {{"Canvas/StickHint"},
          {"Canvas/TitleText", "Canvas/TitleEnglish"},
          {"Canvas/LockPanel/Window/QuestionTextJa", "Canvas/LockPanel/Window/QuestionText"},
          {"Canvas/LockPanel/YesButton/Text"},
          {"Canvas/LockPanel/NoButton/Text"}},
         {}},
        {"the log-in screen, its log-in and sign-up refused",
         [](Game& g) {
             g.load("Loginsignin");
             ASSERT_TRUE(g.click("Canvas/LogInButton"));
             ASSERT_EQ(g.text("Canvas/Debug_TextEnglish"), "Log-in failed");
             ASSERT_TRUE(g.click("Canvas/SignUpButton"));
         },
         {{"Canvas/Debug_Text", "Canvas/Debug_TextEnglish"},
          {"Canvas/CurrentUser_Words"},
          {"Canvas/TitleText"},
          {"Canvas/HomeButton/Text"}},
         {{"Canvas/CurrentUser_Text", "CurrentUser: nothing"},
          {"Canvas/CurrentUser_Words", "ログインしていません / Not logged in"},
          {"Canvas/Debug_TextEnglish", "Sign-up failed"}}},
        {"the log-out screen, its log-out refused",
         [](Game& g) {
             g.load("LogOut");
             ASSERT_TRUE(g.click("Canvas/LogOutButton"));
         },
         {{"Canvas/Debug_Text", "Canvas/Debug_TextEnglish"}, {"Canvas/CurrentUser_Words"}},
         {{"Canvas/CurrentUser_Text", "CurrentUser: nothing"}, {"Canvas/Debug_TextEnglish", "Log-out failed"}}},
        {"the quit question",
         [](Game& g) {
             g.load("TitleScene");
             g.key(platform::Key::Back);
         },
         {{"Canvas/QuitPanel/Card/Text", "Canvas/QuitPanel/Card/TextEnglish"},
          {"Canvas/QuitPanel/Card/QuitYesButton/Text"},
          {"Canvas/QuitPanel/Card/QuitNoButton/Text"}},
         {{"Canvas/QuitPanel/Card/Text", "ゲームを終了しますか？"}}},
    };
}

TEST(BilingualTexts, EveryPanelReadsInJapaneseAndEnglishAndKeepsItsOwnWords) {
    for (const Panel& p : panels()) {
        SCOPED_TRACE(p.what);
        Game g;
        p.open(g);
        if (testing::Test::HasFatalFailure()) return;
        const auto labels = g.labels();
        for (const auto& group : p.together) {
            std::string read;
            for (const std::string& path : group) {
                ASSERT_TRUE(labels.count(path)) << path << " is not on the screen";
                read += labels.at(path) + "\n";
            }
            EXPECT_TRUE(bbtest::bothLanguages(read)) << group.front() << ": " << read;
        }
        for (const auto& [path, text] : p.exactly) {
            ASSERT_TRUE(labels.count(path)) << path;
            EXPECT_EQ(labels.at(path), text) << path;
        }
        // One way of answering: every yes and no on the screen, in the same words.
        for (const auto& [path, text] : labels) {
            const bool yes = text.find("YES") != std::string::npos;
            const bool no = text.rfind("NO", 0) == 0 || text.find(" NO") != std::string::npos;
            EXPECT_TRUE(!yes || text == scenes::kit::kYes) << path << ": " << text;
            EXPECT_TRUE(!no || text == scenes::kit::kNo) << path << ": " << text;
        }
    }
}

// The crush rate's percent sign is a label of its own: it stands where the other values end,
// in their column, right after the rate.
TEST(BilingualTexts, TheResultsPercentSignSitsInTheValuesColumn) {
    Game g;
    g.load("ResultScene");
    auto rect = [&](const char* path) {
        return g.engine.find(path)->getComponent<platform::RectTransform>()->worldRect();
    };
    g.runUntil(2.5);
    const platform::Rect rate = rect("Canvas/CrushPerNumTMP"), percent = rect("Canvas/PerTMP"),
                         distance = rect("Canvas/DistanceTMP");
    EXPECT_FLOAT_EQ(percent.x, rate.xMax()) << "right after the number";
    // A "%" is about 0.6 of its font size wide: it ends within a few units of the column's edge.
    EXPECT_NEAR(rate.xMax() + 0.6f * 76, distance.xMax(), 8);
}

}  // namespace
