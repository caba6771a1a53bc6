// A new best from a scripted play reaches the online ranking, against the embedded backend and
// against a real blast-batter-server: a player decides a name on a fresh data directory, plays
// stage 1 to its result (docs/play-script-example.txt), and the ranking screen shows the name,
// its tag and the points in its first row, as does the server's web page; the same play again
// is no new best, submits nothing and adds no row.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "game/online/OnlineBackend.h"
#include "game/progress/StageSelectManager.h"
#include "game/stage/AutoPlayer.h"
#include "game/stage/GameManager.h"
#include "game/state/Boot.h"
#include "platform/backend/Client.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Script.h"
#include "platform/settings/SettingsStore.h"
#include "platform/setup/EngineSetup.h"
#include "platform/ui/Label.h"
#include "scenes/kit/SceneRegistry.h"
#include "tests/server/TestHttp.h"
#include "tests/support/BackendServers.h"

namespace {

namespace pb = platform::backend;

// The game as the app starts it headless, on one data directory and backend, playing a
// script from `scene`. Headless frames wait for the backend before they deliver, so the
// submission's steps land in the frames after the result screen opens, on every run alike.
struct Launch {
    Launch(const std::filesystem::path& dir, const std::string& backend, platform::Script script, const char* scene)
        : owned(platform::EngineSetup::headless().dataDir(dir).backend(backend).script(std::move(script)).build()),
          engine(*owned),
          client(game::OnlineBackend::Of(engine)) {
        platform::StaticFields::resetAll();
        scenes::registerAll(engine);
        game::Boot::Run(engine);
        engine.loadScene(scene);
    }
    ~Launch() { platform::StaticFields::resetAll(); }

    void frame() { engine.frame(); }
    bool runUntilScene(const char* scene, double seconds) {
        while (engine.activeSceneName() != scene && engine.time().time < seconds) frame();
        return engine.activeSceneName() == scene;
    }
    void runFor(double seconds) {
        const double end = engine.time().time + seconds;
        while (engine.time().time < end) frame();
    }
    // The ranking screen's first row: rank, name, tag, score.
    std::vector<std::string> firstRow() {
        engine.loadScene("RankingScene");
        runFor(0.2);
        std::vector<std::string> row;
        for (const char* t : {"Text", "Text2", "Text3", "Text4"}) {
            auto* l =
                engine.findComponent<platform::Label>(std::string("Canvas/Scroll View/Viewport/Content/Panel1/") + t);
            row.push_back(l ? l->text() : "<missing>");
        }
        return row;
    }
    std::vector<pb::Record> records(const std::string& className = "Ranking") {
        std::vector<pb::Record> out;
        client->find(pb::Query(className).orderBy("Score", true), [&out](const pb::Result<std::vector<pb::Record>>& r) {
            if (r) out = r.value();
        });
        client->waitUntilIdle();
        client->deliverCompletions();
        return out;
    }
    int logged(const std::string& line) const {
        int n = 0;
        for (const auto& l : engine.log().entries()) n += l.message == line;
        return n;
    }

    std::unique_ptr<platform::Engine> owned;
    platform::Engine& engine;
    pb::Client* client;
};

class RankingPlay : public testing::TestWithParam<bool> {};

TEST_P(RankingPlay, ANewBestReachesTheRankingOnceAndTheRankingScreenShowsItsRow) {
    const bool http = GetParam();
    std::unique_ptr<bbtest::RankingServer> server;
    if (http) {
        server = std::make_unique<bbtest::RankingServer>(BB_SERVER_BINARY);
        ASSERT_TRUE(server->running()) << server->output();
    }
    const std::string url = server ? server->url() : std::string();
    bbtest::TempDir dir("bb-ranking-play");

    // First launch: the name panel; the name is decided and stored with its tag.
    std::string stored;
    {
        Launch home(dir.path, url,
                    platform::Script::parse("1 type Canvas/Panel/Panel/InputField Aoi\n"
                                            "1.5 click Canvas/Panel/Panel/DecideButton\n"),
                    "StartingScene");
        ASSERT_TRUE(home.runUntilScene("ProfileScene", 5));
        stored = home.engine.system<platform::SettingsStore>()->getString("name", "");
    }
    std::smatch tag;
    ASSERT_TRUE(std::regex_match(stored, tag, std::regex(R"(Aoi(\(ID:[0-9a-z]{6}\)))"))) << stored;

    const platform::Script play = platform::Script::load(std::string(BB_SOURCE_DIR) + "/docs/play-script-example.txt");
    ASSERT_TRUE(play.errors.empty());
    int points = 0;
    std::string id;
    {
        Launch g(dir.path, url, play, "StageSelectScene");
        ASSERT_TRUE(g.runUntilScene("ResultScene", 120));
        g.runFor(4.5);
        points = game::GameManager::point;
        ASSERT_GT(points, 0);
        EXPECT_TRUE(g.engine.find("Canvas/RankinImage")) << "ranked in";
        const auto rows = g.records();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(*rows[0].getString("Name"), stored);
        EXPECT_EQ(rows[0].getInt("Score"), points);
        id = rows[0].objectId;
        std::string score = std::to_string(points);
        score.resize(std::max<std::size_t>(6, score.size()), ' ');
        EXPECT_EQ(g.firstRow(), (std::vector<std::string>{"", "Aoi", tag[1].str(), score + "score"}));
    }
    {
        Launch again(dir.path, url, play, "StageSelectScene");
        ASSERT_TRUE(again.runUntilScene("ResultScene", 120));
        again.runFor(4.5);
        ASSERT_EQ(game::GameManager::point.get(), points) << "the same play, the same points";
        EXPECT_FALSE(again.engine.find("Canvas/RankinImage"));
        EXPECT_EQ(again.logged("シュピーン"), 0);
        const auto rows = again.records();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].objectId, id);
        EXPECT_EQ(rows[0].getInt("Score"), points);
    }
    if (server) {
        // The web page shows the same row.
        const auto page = bbtest::httpRequest(server->port(), "GET", "/ranking?stage=1&page=1");
        ASSERT_EQ(page.status, 200);
        EXPECT_NE(page.body.find("<td class=\"rank\">1</td><td class=\"name\">Aoi</td><td class=\"tag\">" +
                                 tag[1].str() + "</td><td class=\"score\">" + std::to_string(points) + "</td>"),
                  std::string::npos)
            << page.body;
    }
}

// A stage's scene loaded directly (`--scene MainScene6`) plays, scores and ranks as that stage:
// its best, its play counter and its ranking class, not stage 1's, whatever stage was chosen
// last (at start, stage 1).
TEST(DirectStage, AStageSceneLoadedDirectlyScoresAndRanksAsItsOwnStage) {
    bbtest::TempDir dir("bb-direct-stage");
    const std::string name = "Aoi(ID:abc123)";
    {
        // A player who has a name and has played before (a first play always ranks in stage 1).
        Launch before(dir.path, "", platform::Script{}, "StartingScene");
        auto* settings = before.engine.system<platform::SettingsStore>();
        settings->setString("name", name);
        settings->setInt("firstplay", 0);
    }
    Launch g(dir.path, "", platform::Script{}, "MainScene6");
    game::AutoPlayer::attach(g.engine, {});
    ASSERT_EQ(game::StageSelectManager::stageNum.get(), 1) << "the stage chosen when the game starts";
    ASSERT_TRUE(g.runUntilScene("ResultScene", 200));
    g.runFor(4.5);

    EXPECT_EQ(game::StageSelectManager::stageNum.get(), 6);
    const int points = game::GameManager::point;
    ASSERT_GT(points, 0);
    auto* settings = g.engine.system<platform::SettingsStore>();
    EXPECT_EQ(settings->getInt("highscore6", -1), points);
    EXPECT_EQ(settings->getInt("highscore", 0), 0);
    EXPECT_EQ(settings->getInt("stage6", 0), 1);
    EXPECT_EQ(settings->getInt("stage1", 0), 0);
    const auto sixth = g.records("Ranking6");
    ASSERT_EQ(sixth.size(), 1u);
    EXPECT_EQ(*sixth[0].getString("Name"), name);
    EXPECT_EQ(sixth[0].getInt("Score"), points);
    EXPECT_TRUE(g.records("Ranking").empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, RankingPlay, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Server" : "Embedded"; });

}  // namespace
