// A stage is one world file and one table row. This file adds a ninth stage to the game with
// nothing but its row, its world and the pictures of its place, all here: a practice yard after
// the extra stage, ranked in a class of its own. A player who has played the eight steps to it in
// the stage select, plays it with the bot to its result, and finds their best in its ranking.
// Built as a test executable of its own, so the other tests keep the game's eight stages.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/online/OnlineBackend.h"
#include "game/progress/StageSelectManager.h"
#include "game/stage/AutoPlayer.h"
#include "game/stage/GameManager.h"
#include "game/state/Boot.h"
#include "game/state/Scenes.h"
#include "game/state/StageTable.h"
#include "platform/backend/Client.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/input/Script.h"
#include "platform/render/PictureRegistry.h"
#include "platform/settings/SettingsStore.h"
#include "platform/setup/EngineSetup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "scenes/kit/SceneRegistry.h"
#include "scenes/pictures/PictureKit.h"
#include "scenes/stages/StageBuilder.h"
#include "scenes/stages/WorldProps.h"
#include "tests/support/TempDir.h"

namespace {

namespace pb = platform::backend;
using platform::Vec3;

// --- The ninth stage: its row, its world, its pictures --------------------------------------------

constexpr const char* kScene = "PracticeYard";

const game::StageTable::Registration kRow({
    .number = 9,
    .scene = kScene,
    .numberText = "STAGE 9",
    .nameText = "YARD",
    .japaneseName = "練習場",
    .picture = "StageYard",
    .resultPicture = "ResultBack9",
    .plays = "stage9",
    .rankingClass = "Ranking9",
    .best = "highscore9",
    .medals = {1000, 2000},
    .afterPlay = game::Scenes::Result,
    .cutin = game::StageTable::Cutin::Landing,
    .camera = {{0, 20, -30}, true, game::StageTable::CameraHold::Follow},
    .music = "bgmStage",
});

// A field with a row of sheds down the line the sweet-spot home runs fly (x = 0.8), where they
// come down 145 to 250 out, and a few more to the sides.
scenes::StageWorld practiceYard() {
    scenes::StageWorld w;
    w.look = {.skyTop = {0.3f, 0.5f, 0.8f, 1},
              .skyBottom = {0.7f, 0.85f, 1, 1},
              .fog = {0.7f, 0.8f, 0.9f, 1},
              .fogDensity = 0.001f,
              .ground = {0.4f, 0.65f, 0.3f, 1}};
    w.build = [](platform::Engine& e, scenes::StageParts&) {
        platform::SceneObject* yard = e.createObject("Yard");
        int n = 0;
        for (float z = 140; z <= 260; z += 12)
            for (float x : {-12.0f, 0.8f, 12.0f})
                scenes::props::block(e, yard, "civilian_shed_" + std::to_string(n++), {x, 0, z}, {8, 5, 8},
                                     scenes::props::rgb(0xb0674a));
    };
    return w;
}
const scenes::StageRegistration kWorld(kScene, practiceYard);

void drawYard(platform::PictureCanvas& c) {
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    c.verticalGradient(0, h * 0.6f, scenes::pictures::rgb(0x4a90d9), scenes::pictures::rgb(0xcfe8ff));
    c.rect(0, h * 0.6f, w, h * 0.4f, scenes::pictures::rgb(0x5f9e3f));
    for (int i = 0; i < 5; ++i)
        c.rect(w * (0.1f + 0.17f * static_cast<float>(i)), h * 0.5f, w * 0.1f, h * 0.1f,
               scenes::pictures::rgb(0xb0674a));
}
const scenes::pictures::PlacePictures kPictures("StageYard", "ResultBack9", drawYard);

// --- The game, as the app starts it headless ------------------------------------------------------

struct Launch {
    Launch(const std::filesystem::path& dir, platform::Script script, const char* scene)
        : owned(platform::EngineSetup::headless().dataDir(dir).script(std::move(script)).build()), engine(*owned) {
        platform::StaticFields::resetAll();
        scenes::registerAll(engine);
        game::Boot::Run(engine);
        engine.loadScene(scene);
        engine.frame();
    }
    ~Launch() { platform::StaticFields::resetAll(); }

    bool runUntilScene(const char* scene, double seconds) {
        while (engine.activeSceneName() != scene && engine.time().time < seconds) engine.frame();
        return engine.activeSceneName() == scene;
    }
    void runUntil(double time) {
        while (engine.time().time < time) engine.frame();
    }
    std::string text(const std::string& path) const {
        auto* l = engine.findComponent<platform::Label>(path);
        return l ? l->text() : "<missing " + path + ">";
    }
    std::string picture(const std::string& path) const {
        auto* i = engine.findComponent<platform::Image>(path);
        return i ? i->picture() : "<missing " + path + ">";
    }
    int stored(const char* key) const { return engine.system<platform::SettingsStore>()->getInt(key, -1); }
    std::vector<pb::Record> records(const std::string& className) {
        pb::Client* client = game::OnlineBackend::Of(engine);
        std::vector<pb::Record> out;
        client->find(pb::Query(className).orderBy("Score", true), [&out](const pb::Result<std::vector<pb::Record>>& r) {
            if (r) out = r.value();
        });
        client->waitUntilIdle();
        client->deliverCompletions();
        return out;
    }

    std::unique_ptr<platform::Engine> owned;
    platform::Engine& engine;
};

TEST(NinthStage, ARowAndAWorldMakeAStageThatIsPlayedFromTheStageSelectToItsResultAndRanked) {
    ASSERT_EQ(game::StageTable::rows().size(), 9u);
    bbtest::TempDir dir("bb-ninth-stage");
    const std::string name = "Kyu(ID:abc123)";

    // A new player's first launch lays out the ninth stage's keys with the others'; then the
    // player has a name and has played stages 1 to 8 once each.
    {
        Launch home(dir.path, platform::Script{}, "StartingScene");
        EXPECT_EQ(home.stored("stage9"), 0);
        EXPECT_EQ(home.stored("highscore9"), 0);
        auto* settings = home.engine.system<platform::SettingsStore>();
        settings->setString("name", name);
        settings->setInt("firstplay", 0);
        for (int k = 1; k <= 8; ++k) settings->setInt("stage" + std::to_string(k), 1);
    }

    int points = 0;
    {
        // Eight steps right from stage 1, then START.
        std::string steps;
        for (int i = 0; i < 8; ++i) steps += std::to_string(0.5 + 0.1 * i) + " click Canvas/Button (1)\n";
        steps += "2 click Canvas/StartButton\n";
        Launch g(dir.path, platform::Script::parse(steps), "StageSelectScene");
        g.runUntil(1.5);
        EXPECT_EQ(game::StageSelectManager::stageNum.get(), 9);
        EXPECT_EQ(g.text("Canvas/StageTMP"), "STAGE 9");
        EXPECT_EQ(g.text("Canvas/StageNameTMP"), "YARD");
        EXPECT_EQ(g.text("Canvas/StageNameJapanese"), "練習場");
        EXPECT_EQ(g.picture("Canvas/StageImage"), "StageYard");
        const platform::Picture* drawn = platform::PictureRegistry::global().find("StageYard");
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->width, 512);
        ASSERT_NE(platform::PictureRegistry::global().find("ResultBack9"), nullptr);
        EXPECT_EQ(g.engine.find("Canvas/Button (1)"), nullptr) << "no stage after the last";
        EXPECT_NE(g.engine.find("Canvas/Button"), nullptr);

        game::AutoPlayer::attach(g.engine, {.window = "sweet", .power = 1.0f});
        ASSERT_TRUE(g.runUntilScene(kScene, 3));
        EXPECT_GT(game::GameManager::targetNum.get(), 0);
        ASSERT_TRUE(g.runUntilScene("ResultScene", 200));
        g.runUntil(g.engine.time().time + 4.5);

        points = game::GameManager::point;
        ASSERT_GT(points, 0);
        EXPECT_GT(game::GameManager::crushNum.get(), 0) << "the home runs came down among the sheds";
        EXPECT_EQ(g.text("Canvas/NumTMP"), std::to_string(points));
        EXPECT_EQ(g.text("Canvas/HighScoreTMP"), std::to_string(points));
        EXPECT_EQ(g.stored("highscore9"), points);
        EXPECT_EQ(g.stored("stage9"), 1);
        EXPECT_EQ(g.stored("highscore"), 0) << "no other stage's best";
        // The ending has been seen (the extra stage's "stage8", which opened the yard), so the
        // background is any stage's, the yard's among them.
        const std::string back = g.picture("Canvas/BackImage");
        bool known = false;
        for (const game::StageTable::Row& stage : game::StageTable::rows())
            known = known || back == stage.resultPicture;
        EXPECT_TRUE(known) << back;
        EXPECT_EQ(g.picture("Canvas/FrontImage"), points >= 2000 ? "ResultGradeHigh" : "ResultGradeMiddle");
        EXPECT_NE(g.engine.find("Canvas/StartButton"), nullptr) << "RETRY";

        const auto ranked = g.records("Ranking9");
        ASSERT_EQ(ranked.size(), 1u);
        EXPECT_EQ(*ranked[0].getString("Name"), name);
        EXPECT_EQ(ranked[0].getInt("Score"), points);
        EXPECT_TRUE(g.records("Ranking").empty());
        EXPECT_NE(g.text("Canvas/RankText").find("#1 of 1"), std::string::npos) << g.text("Canvas/RankText");
    }

    // The ranking screen offers the ninth stage after the six, and shows the player's row there.
    Launch ranking(dir.path, platform::Script::parse("0.5 dropdown Canvas/Dropdown 6\n"), "RankingScene");
    auto* choice = ranking.engine.findComponent<platform::Dropdown>("Canvas/Dropdown");
    ASSERT_NE(choice, nullptr);
    ASSERT_EQ(choice->options().size(), 7u);
    EXPECT_EQ(choice->options().back(), "STAGE 9  YARD");
    ranking.runUntil(1.0);
    const std::string row = "Canvas/Scroll View/Viewport/Content/Panel1/";
    EXPECT_EQ(ranking.text(row + "Text2"), "Kyu");
    EXPECT_EQ(ranking.text(row + "Text3"), "(ID:abc123)");
    EXPECT_EQ(ranking.text(row + "Text4").rfind(std::to_string(points), 0), 0u) << ranking.text(row + "Text4");
    EXPECT_EQ(ranking.text(row.substr(0, row.size() - 2) + "2/Text2"), "") << "one record";
}

}  // namespace
