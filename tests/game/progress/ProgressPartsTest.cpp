// The rules of the result screen and stage select on their own: grade bands, crush rate
// text, the stored-bests panel, and behaviours in small scenes without stored settings.
#include <climits>

#include "game/progress/PanelHighscore.h"
#include "game/progress/ResultFrontImage.h"
#include "game/progress/ResultGameManager.h"
#include "game/state/StageTable.h"
#include "game/state/StoredSettings.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "tests/game/progress/ProgressFixture.h"

namespace {

// The bands are checked at the last value below and the first value at each threshold, because an
// off-by-one there would change a player's picture. Stages 1 and 4 step at 10000 and 20000, stages
// 2, 3 and 6 at 5000 and 10000, stage 5 at 4500 and 9000. Outside stages 1 to 6 the grade is 0,
// whatever the points.
TEST(ResultGrade, BandsPerStageWithTheirBoundaries) {
    struct Case {
        int stage, point, grade;
    };
    const Case cases[] = {
        {1, INT_MIN, 1}, {1, 0, 1},     {1, 9999, 1},  {1, 10000, 2}, {1, 19999, 2}, {1, 20000, 3},
        {1, INT_MAX, 3}, {2, 4999, 1},  {2, 5000, 2},  {2, 9999, 2},  {2, 10000, 3}, {3, 4999, 1},
        {3, 5000, 2},    {3, 10000, 3}, {4, 9999, 1},  {4, 10000, 2}, {4, 19999, 2}, {4, 20000, 3},
        {5, 4499, 1},    {5, 4500, 2},  {5, 8999, 2},  {5, 9000, 3},  {6, 4999, 1},  {6, 5000, 2},
        {6, 9999, 2},    {6, 10000, 3}, {0, 50000, 0}, {7, 50000, 0}, {8, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::ResultFrontImage::Grade(c.stage, c.point), c.grade) << c.stage << " " << c.point;
}

// The rate is crush / target * 100 rounded to a whole number: 3 of 7 is 42.86 and gives "43", and
// the half in 1 of 8 (12.5) goes up to "13". It is not capped at 100, so 50 of 4 gives "1250", and
// a target of 0 gives "0" instead of a division by zero.
TEST(ResultCrushRate, WholePercentWithoutDecimalsOrGrouping) {
    struct Case {
        int crush, target;
        const char* text;
    };
    const Case cases[] = {
        {3, 7, "43"},    {1, 3, "33"},           {2, 3, "67"}, {0, 7, "0"}, {7, 7, "100"},  {1, 8, "13"},
        {50, 4, "1250"}, {123456, 7, "1763657"}, {0, 0, "0"},  {5, 0, "0"}, {-1, 3, "-33"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::ResultGameManager::CrushRateText(c.crush, c.target), c.text) << c.crush << "/" << c.target;
}

TEST(StageTableTexts, LabelsAndUnlockRule) {
    EXPECT_EQ(game::StageTable::NumberText(1), "STAGE 1");
    EXPECT_EQ(game::StageTable::NumberText(7), "STAGE 7");
    EXPECT_EQ(game::StageTable::NumberText(8), "EXTRA STAGE");
    EXPECT_EQ(game::StageTable::NameText(8), "STARGATE");
    EXPECT_EQ(game::StageTable::NameText(0), "");
    EXPECT_EQ(game::StageTable::NameText(9), "");

    // The settings read through to this store, so values written after they are constructed still
    // count.
    platform::SettingsStore store(platform::SettingsStore::InMemory{});
    game::StoredSettings settings(&store);
    store.setInt("stage1", 1);
    store.setInt("stage2", 0);
    store.setInt("stage3", 5);
    // Indexed by stage number 0 to 9. Stage 1 needs nothing; a later stage opens once the one
    // before it has a positive counter. So stage1 = 1 opens 2, stage2 = 0 keeps 3 shut, stage3 = 5
    // opens 4, and the absent counters keep the rest shut.
    const bool expected[] = {false, true, true, false, true, false, false, false, false, false};
    for (int k = 0; k <= 9; ++k) EXPECT_EQ(game::StageTable::Unlocked(settings, k), expected[k]) << k;
}

// A canvas with the panel's labels, and one label missing.
void buildPanel(platform::Engine& e) {
    auto* canvas = e.createObject("Canvas");
    canvas->addComponent<platform::Canvas>();
    auto* panel = e.createObject("Panel", canvas);
    panel->addComponent<platform::RectTransform>();
    // Stops at 5 although six stages are ranked, which leaves the sixth label missing. The "?"
    // shows that a later "0 score" was really written.
    for (int n = 1; n <= 5; ++n) {
        auto* o = e.createObject("Stage" + std::to_string(n) + "Text", panel);
        o->addComponent<platform::RectTransform>();
        o->addComponent<platform::Label>("?");
    }
    // This is a second object called "Panel", at the root and apart from the one under the canvas;
    // the lookup by plain name in the test below expects this one.
    e.createObject("Panel")->addComponent<game::PanelHighscore>();
}

// Stage 1's best is under "highscore" without a number, the others carry theirs. A stage without a
// stored best reads as 0, and negative values are printed as they are.
TEST(PanelHighscoreTest, ListsTheStoredBestsAndSkipsMissingLabels) {
    progresstest::Game g(false);
    g.settings->setInt("highscore", 12345);
    g.settings->setInt("highscore3", -7);
    g.settings->setInt("highscore6", 99);
    g.engine.registerScene("PanelScene", buildPanel);
    g.load("PanelScene");
    EXPECT_EQ(g.text("Canvas/Panel/Stage1Text"), "12345 score");
    EXPECT_EQ(g.text("Canvas/Panel/Stage2Text"), "0 score");
    EXPECT_EQ(g.text("Canvas/Panel/Stage3Text"), "-7 score");
    EXPECT_EQ(g.text("Canvas/Panel/Stage5Text"), "0 score");
    // The list keeps a slot for the missing sixth label: slot 0 is filled, slot 5 stays empty, and
    // the stored "highscore6" is skipped.
    auto* panel = g.engine.find("Panel")->getComponent<game::PanelHighscore>();
    ASSERT_EQ(panel->stageScores.size(), 6u) << "one label for each ranked stage";
    EXPECT_TRUE(panel->stageScores[0]);
    EXPECT_FALSE(panel->stageScores[5]);
}

TEST(ResultWithoutSystems, ABareSceneRevealsWithDefaultsAndDoesNotCrash) {
    // No stored settings, no input: the play counts as a first play and nothing is kept.
    platform::StaticFields::resetAll();
    platform::Engine engine;
    engine.registerScene("Bare", [](platform::Engine& e) {
        auto* canvas = e.createObject("Canvas");
        canvas->addComponent<platform::Canvas>();
        e.createObject("NumTMP", canvas)->addComponent<platform::Label>();
        e.createObject("TitleButton2", canvas);
        e.createObject("ResultGameManager")->addComponent<game::ResultGameManager>();
    });
    // Set after the static fields are reset and before the scene loads, so that the result reads
    // 321.
    game::GameManager::point = 321;
    engine.loadScene("Bare");
    engine.frame();
    // A null lookup stands for a hidden object here: the scene builder did create the button, and
    // the same lookup finds it after the reveal.
    EXPECT_EQ(engine.find("Canvas/TitleButton2"), nullptr);
    engine.runSeconds(4.5);
    EXPECT_EQ(engine.find("Canvas/NumTMP")->getComponent<platform::Label>()->text(), "321");
    EXPECT_NE(engine.find("Canvas/TitleButton2"), nullptr);
    platform::StaticFields::resetAll();
}

}  // namespace
