// The ranking screen as a player uses it, against both transports: every stage through the
// drop-down and every page through the section buttons, with the rows, rank pictures and
// button looks each shows; a page chosen while the fetch runs; reopening the screen. And when
// the server is away or answers nonsense: the screen stays usable and says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/online/QuickRanking.h"
#include "game/online/RankingOutbox.h"
#include "game/online/ScoreBoard.h"
#include "game/stage/GameManager.h"
#include "game/state/HomeValues.h"
#include "game/state/Music.h"
#include "game/state/StageChoice.h"
#include "tests/game/online/OnlineFixture.h"

namespace {

using onlinetest::Backend;
using onlinetest::Game;
using onlinetest::Transport;

const std::string kPanel = "Canvas/Scroll View/Viewport/Content/Panel";
constexpr const char* kCaption = "Canvas/StatusText";

std::string cell(int row, const char* text) {
    return kPanel + std::to_string(row) + "/" + text;
}
std::string section(int page) {
    return game::ScoreBoard::SectionPath(page);
}

// How many records each stage's class gets; stage 1 is full.
constexpr int kRecords[] = {100, 45, 3, 21, 1, 0};

std::string nameOf(int stage, int rank) {
    char tag[8];
    std::snprintf(tag, sizeof tag, "%06d", stage * 1000 + rank);
    return "S" + std::to_string(stage) + "R" + std::to_string(rank) + "(ID:" + tag + ")";
}
int scoreOf(int stage, int rank) {
    return stage * 100000 - rank * 10;
}

void seed(Backend& b) {
    for (int stage = 1; stage <= 6; ++stage)
        for (int rank = 1; rank <= kRecords[stage - 1]; ++rank)
            b.create(std::string(game::QuickRanking::ClassName(stage)), nameOf(stage, rank), scoreOf(stage, rank));
}

// The rows of `page` of `stage` show exactly the ranks that page covers, or stay empty.
void expectPage(const Game& g, int stage, int page) {
    SCOPED_TRACE("stage " + std::to_string(stage) + " page " + std::to_string(page));
    for (int row = 1; row <= 20; ++row) {
        SCOPED_TRACE(row);
        const int rank = 20 * (page - 1) + row;
        if (rank > kRecords[stage - 1]) {
            for (const char* t : {"Text", "Text2", "Text3", "Text4"}) EXPECT_EQ(g.text(cell(row, t)), "") << t;
            continue;
        }
        const auto texts =
            game::QuickRanking::Texts(game::RankingData(rank, nameOf(stage, rank), scoreOf(stage, rank), ""));
        EXPECT_EQ(g.text(cell(row, "Text")), page == 1 && rank <= 3 ? "" : std::to_string(rank));
        EXPECT_EQ(g.text(cell(row, "Text2")), texts.name);
        EXPECT_EQ(g.text(cell(row, "Text3")), texts.id);
        EXPECT_EQ(g.text(cell(row, "Text4")), texts.score);
    }
    const char* page1[] = {"RankGold", "RankSilver", "RankBronze"};
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(g.picture(kPanel + std::to_string(row) + "/Image"), page == 1 ? page1[row - 1] : "RankPlain");
    for (int p = 1; p <= 5; ++p) EXPECT_EQ(g.picture(section(p)), p == page ? "SectionOn" : "SectionOff") << p;
    // An empty page says so.
    const bool empty = 20 * (page - 1) + 1 > kRecords[stage - 1];
    EXPECT_EQ(g.shown(kCaption), empty);
    if (empty) {
        EXPECT_EQ(g.text(kCaption), "このページにはまだ記録がありません\nNo records on this page yet");
    }
}

class RankingSceneTest : public testing::TestWithParam<Transport> {
protected:
    void SetUp() override { ASSERT_TRUE(backend.ready()) << (backend.server ? backend.server->output() : ""); }
    Backend backend{GetParam()};
};

TEST_P(RankingSceneTest, TheStageChoiceAndTheSectionButtonsWalkEveryStageAndPage) {
    seed(backend);
    Game g(backend);
    g.load("RankingScene");
    g.frames(2);
    EXPECT_EQ(game::ScoreBoard::stageNum.get(), 1);
    EXPECT_EQ(game::ScoreBoard::rankingNum.get(), 1);
    EXPECT_FALSE(g.shown(kCaption));
    expectPage(g, 1, 1);
    // The full class's last page: ranks 81 to 100.
    ASSERT_TRUE(g.click(section(5)));
    EXPECT_EQ(g.text(cell(1, "Text")), "81");
    EXPECT_EQ(g.text(cell(20, "Text")), "100");
    for (int stage = 1; stage <= 6; ++stage) {
        // Away from page 1 and scrolled, so the stage choice has something to put back.
        ASSERT_TRUE(g.click(section(3)));
        g.engine.find("Canvas/Scroll View/Viewport/Content")->transform().setLocalPosition({0, 300, 0});
        ASSERT_TRUE(g.choose("Canvas/Dropdown", stage == 1 ? 5 : stage - 1));
        if (stage == 1) {
            ASSERT_TRUE(g.choose("Canvas/Dropdown", 0));
        }
        g.frames(2);
        EXPECT_EQ(game::ScoreBoard::stageNum.get(), stage);
        EXPECT_EQ(g.engine.find("Canvas/Scroll View/Viewport/Content")->transform().localPosition().y, 0.0f);
        expectPage(g, stage, 1);
        for (int page : {2, 3, 4, 5, 1}) {
            ASSERT_TRUE(g.click(section(page)));
            EXPECT_EQ(game::ScoreBoard::rankingNum.get(), page);
            expectPage(g, stage, page);
        }
    }
}

TEST_P(RankingSceneTest, APageChosenWhileTheFetchRunsAndEveryPageAfterShowTheirRows) {
    seed(backend);
    Game g(backend);
    ASSERT_TRUE(g.engine.loadScene("RankingScene"));
    g.frame();  // the screen starts and asks; nothing has answered yet
    // The press comes in the frame's input step, the fetch's answer after it.
    ASSERT_TRUE(g.click(section(3)));
    expectPage(g, 1, 3);
    for (int page : {1, 5, 2, 4}) {
        ASSERT_TRUE(g.click(section(page)));
        expectPage(g, 1, page);
    }
}

TEST_P(RankingSceneTest, PageChangesRenderWithoutAFetchAndReopeningStartsOnStageOnePageOne) {
    seed(backend);
    Game g(backend);
    g.load("RankingScene");
    g.frames(2);
    ASSERT_TRUE(g.choose("Canvas/Dropdown", 1));
    g.frames(2);
    // A record added now is not seen by page changes, only by the next fetch.
    backend.create("Ranking2", "Late(ID:late00)", 999999);
    ASSERT_TRUE(g.click(section(2)));
    ASSERT_TRUE(g.click(section(1)));
    expectPage(g, 2, 1);
    ASSERT_TRUE(g.click("Canvas/HomeButton"));
    g.frame();
    ASSERT_EQ(g.engine.activeSceneName(), "StartingScene");
    ASSERT_TRUE(g.click("Canvas/RankingButton"));
    g.frames(3);
    ASSERT_EQ(g.engine.activeSceneName(), "RankingScene");
    EXPECT_EQ(game::ScoreBoard::stageNum.get(), 1);
    EXPECT_EQ(game::ScoreBoard::rankingNum.get(), 1);
    expectPage(g, 1, 1);
}

TEST_P(RankingSceneTest, TheScreenFindsItsClientWhenItStartsFirst) {
    seed(backend);
    Game g(backend);
    g.load("RankingScene");
    g.frames(2);
    // The client object comes after the board in the scene; with no client registered, the
    // board and the buttons still find the scene's own.
    game::QuickRanking::Instance = nullptr;
    ASSERT_TRUE(g.click(section(2)));
    expectPage(g, 1, 2);
    game::QuickRanking::Instance = nullptr;
    ASSERT_TRUE(g.choose("Canvas/Dropdown", 1));
    g.frames(2);
    expectPage(g, 2, 1);
    // A second client while one is live removes itself.
    game::QuickRanking* live = game::QuickRanking::Instance.get();
    ASSERT_NE(live, nullptr);
    platform::ObjectRef second = g.engine.createObject("QuickRanking");
    second->addComponent<game::QuickRanking>();
    g.frame();
    EXPECT_FALSE(second);
    EXPECT_EQ(game::QuickRanking::Instance.get(), live);
}

TEST_P(RankingSceneTest, ThePlayersOwnRowIsLitAndTheirPlaceShownWhenThePageHasItNot) {
    seed(backend);
    backend.create("Ranking4", "Me(ID:me0000)", 1);  // below everyone of stage 4
    const std::string own = "Canvas/OwnRankText";
    Game g(backend);
    game::HomeValues::playerName = "S1R27";  // the player is stage 1's 27th
    game::HomeValues::id = "(ID:001027)";
    g.load("RankingScene");
    g.frames(3);
    auto lit = [&](int row) {
        return g.engine.findComponent<platform::Image>(kPanel + std::to_string(row))->color() ==
               game::ScoreBoard::kOwnRow;
    };
    auto litRows = [&] {
        std::vector<int> rows;
        for (int row = 1; row <= 20; ++row)
            if (lit(row)) rows.push_back(row);
        return rows;
    };
    // Page 1 does not show the player: the line says where they stand, of how many.
    EXPECT_TRUE(litRows().empty());
    ASSERT_TRUE(g.shown(own)) << g.log();
    EXPECT_EQ(g.text(own), "あなた: 100人中 27位（99730）\nYou: #27 of 100 (99730)");
    // Page 2 does: the row is lit and the line gives way.
    ASSERT_TRUE(g.click(section(2)));
    EXPECT_EQ(litRows(), std::vector<int>{7});
    EXPECT_EQ(g.text(cell(7, "Text2")), "S1R27");
    EXPECT_FALSE(g.shown(own));
    ASSERT_TRUE(g.click(section(3)));
    EXPECT_TRUE(litRows().empty()) << "the lit row is put back as it was";
    EXPECT_TRUE(g.shown(own));
    // A stage without the player's record: neither.
    ASSERT_TRUE(g.choose("Canvas/Dropdown", 2));
    g.frames(3);
    EXPECT_TRUE(litRows().empty());
    EXPECT_FALSE(g.shown(own));
    // Below the best 100 the place still comes, from the whole class.
    game::HomeValues::playerName = "Me";
    game::HomeValues::id = "(ID:me0000)";
    ASSERT_TRUE(g.choose("Canvas/Dropdown", 3));
    g.frames(3);
    EXPECT_EQ(g.text(own), "あなた: 22人中 22位（1）\nYou: #22 of 22 (1)");
    // The web page of the ranking is a server's: marked for this player on the stage shown.
    if (GetParam() == Transport::Embedded) {
        EXPECT_FALSE(g.shown("Canvas/WebButton")) << "no web page without a server";
        return;
    }
    ASSERT_TRUE(g.click("Canvas/WebButton"));
    EXPECT_EQ(g.engine.app().openedUrls(), std::vector<std::string>{backend.url() + "/?stage=4&id=me0000"});
}

TEST_P(RankingSceneTest, TheMusicFollowsItsSwitch) {
    for (int bgm : {0, 1}) {
        SCOPED_TRACE(bgm);
        Game g(backend);
        g.settings->setInt("bgm", bgm);
        g.load("RankingScene");
        platform::SceneObject* music = game::Music::Find(g.engine);
        ASSERT_NE(music, nullptr);
        EXPECT_EQ(music->activeSelf(), bgm == 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, RankingSceneTest, testing::Values(Transport::Embedded, Transport::Http),
                         onlinetest::transportName);

// --- The server away, or answering nonsense ---------------------------------------------------

TEST(RankingOffline, WithNothingListeningTheScreensStayUsableSayTheRankingIsOfflineAndKeepNothing) {
    Backend backend(Transport::Embedded);  // only its data directory: the game is given a dead port
    bbtest::DeadPort dead;
    Game g(backend, dead.url());
    g.load("RankingScene");
    g.frames(3);
    g.runFor(25);  // two retries of the offline screen
    ASSERT_EQ(g.engine.activeSceneName(), "RankingScene");
    ASSERT_TRUE(g.shown(kCaption));
    EXPECT_EQ(g.text(kCaption), "ランキングはオフラインです\nThe ranking is offline");
    EXPECT_EQ(g.text(cell(1, "Text2")), "") << "the rows keep the screen's own texts";
    // Every control still answers.
    ASSERT_TRUE(g.choose("Canvas/Dropdown", 3));
    EXPECT_EQ(game::ScoreBoard::stageNum.get(), 4);
    ASSERT_TRUE(g.click(section(4)));
    EXPECT_EQ(g.picture(section(4)), "SectionOn");
    g.runFor(1);
    EXPECT_TRUE(g.shown(kCaption));
    EXPECT_EQ(g.logged("ネットワーク接続がありません。"), 1) << g.log();
    EXPECT_NE(g.log().find("the ranking is offline"), std::string::npos) << g.log();
    // A best not sent yet says so at the bottom, on its stage.
    game::HomeValues::playerName = "Aoi";
    game::HomeValues::id = "(ID:a1b2c3)";
    game::RankingOutbox::Remember(game::StoredSettings(g.engine), {"Ranking4", "Aoi(ID:a1b2c3)", 8800});
    g.frame();
    EXPECT_EQ(g.text("Canvas/OwnRankText"), "あなたのベスト 8800 は未送信です\nYour best 8800: not sent yet");

    // The result screen reveals, counts and offers its ways on, and submits nothing.
    g.settings->setInt("firstplay", 0);
    game::HomeValues::playerName = "Aoi";
    game::HomeValues::id = "(ID:a1b2c3)";
    game::StageChoice::stageNum = 1;
    game::GameManager::point = 5000;
    ASSERT_TRUE(g.engine.loadScene("ResultScene"));
    g.runFor(4.5);
    EXPECT_EQ(g.text("Canvas/NumTMP"), "5000");
    EXPECT_EQ(g.settings->getInt("highscore", 0), 5000);
    EXPECT_TRUE(g.shown("Canvas/TitleButton"));
    EXPECT_FALSE(g.shown("Canvas/RankinImage"));
    EXPECT_EQ(g.text("Canvas/RankText"), std::string(game::QuickRanking::kNotSentYet));
    ASSERT_TRUE(g.click("Canvas/TitleButton"));
    g.engine.frame();
    EXPECT_EQ(g.engine.activeSceneName(), "StartingScene");
    // Of the ranking the device keeps only the bests it could not send, in its stored settings.
    for (const auto& f : std::filesystem::directory_iterator(backend.dataDir.path))
        EXPECT_EQ(f.path().filename().string().find("backend"), std::string::npos)
            << "nothing else of the ranking on the device: " << f.path();
    EXPECT_EQ(game::RankingOutbox::UnsentScore(game::StoredSettings(g.engine), "Ranking", "Aoi(ID:a1b2c3)"), 5000);
}

TEST(RankingOffline, TheRowsFillInOnceTheServerIsBack) {
    Backend backend(Transport::Embedded);
    bbtest::DeadPort dead;
    Game g(backend, dead.url());
    g.load("RankingScene");
    g.frames(3);
    ASSERT_TRUE(g.shown(kCaption));
    dead.release();
    bbtest::RankingServer server(BB_SERVER_BINARY, {}, dead.port());
    ASSERT_TRUE(server.running()) << server.output();
    // Someone else's record, so there is a row to see.
    {
        bbtest::TempDir other;
        platform::backend::ClientConfig config;
        config.serverUrl = server.url();
        config.dataDir = other.path.string();
        platform::backend::Client client(config);
        platform::backend::Record r;
        r.className = "Ranking";
        r.set("Name", "Rin(ID:rin000)");
        r.set("Score", 7000);
        client.save(r, nullptr);
        client.waitUntilIdle();
    }
    for (int i = 0; i < 60 * 25 && g.shown(kCaption); ++i) g.frame();
    EXPECT_FALSE(g.shown(kCaption)) << g.log();
    EXPECT_EQ(g.text(cell(1, "Text2")), "Rin");
    EXPECT_EQ(g.text(cell(1, "Text4")), "7000  score");
}

TEST(RankingOffline, AnAnswerTheGameCannotReadLeavesTheRowsAndSaysSo) {
    const char* answers[] = {
        "this is not JSON", "[1, 2, 3]", R"({"results": "none"})", R"({"results": [7]})",
        R"({"results": [{"objectId": 12, "fields": {}}]})", R"({"count": "many"})",
        // Wrong types inside a record.
        R"({"results": [{"objectId": "abc", "className": 7, "fields": {"Name": "a", "Score": 1}}]})",
        R"({"results": [{"objectId": "abc", "fields": {"Name": ["a"], "Score": "12"}}]})",
        R"({"results": [{"objectId": "abc", "fields": {"Name": "a", "Score": 1.5}}]})"};
    for (const char* answer : answers) {
        SCOPED_TRACE(answer);
        Backend backend(Transport::Embedded);
        bbtest::FixedReplyServer nonsense(200, answer);
        Game g(backend, nonsense.url());
        g.load("RankingScene");
        g.frames(3);
        ASSERT_EQ(g.engine.activeSceneName(), "RankingScene");
        ASSERT_TRUE(g.shown(kCaption));
        EXPECT_EQ(g.text(kCaption), "ランキングを読み込めませんでした\nThe ranking could not be loaded");
        EXPECT_EQ(g.text(cell(1, "Text2")), "");
        ASSERT_TRUE(g.click(section(2)));
        EXPECT_EQ(g.picture(section(2)), "SectionOn");
        // A result's submission ends there too, and the screen goes on.
        g.settings->setInt("firstplay", 0);
        game::HomeValues::playerName = "Aoi";
        game::StageChoice::stageNum = 2;
        game::GameManager::point = 100;
        ASSERT_TRUE(g.engine.loadScene("ResultScene"));
        g.frames(3);
        g.runFor(4);
        EXPECT_EQ(g.text("Canvas/NumTMP"), "100");
        EXPECT_FALSE(g.shown("Canvas/RankinImage"));
        EXPECT_NE(g.log().find("the score was not submitted"), std::string::npos) << g.log();
    }
}

}  // namespace
