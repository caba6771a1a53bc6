// The ranking client as the result screen drives it, against the embedded backend and against
// a real blast-batter-server: a newcomer's record and its place, the owner's better score in
// place, a name another device holds (and the account that proves it is the player's), the best
// 100 and its tie, what is never submitted, a submission that ends after its screen is gone, and
// the best that could not be sent: kept, shown as not sent yet, sent once.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/online/QuickRanking.h"
#include "game/online/RankingOutbox.h"
#include "game/stage/GameManager.h"
#include "game/state/HomeValues.h"
#include "game/state/StageChoice.h"
#include "tests/game/online/OnlineFixture.h"

namespace {

using onlinetest::Backend;
using onlinetest::Game;
using onlinetest::Transport;

constexpr const char* kName = "Aoi";
constexpr const char* kTag = "(ID:a1b2c3)";
const std::string kRankingName = std::string(kName) + kTag;

// A later play of `stage` with `point` points over a stored best of `best`; the result screen
// opens, and its submission runs to its end.
void result(Game& g, int stage, int point, int best = 0, const std::string& name = kName,
            const std::string& tag = kTag) {
    g.settings->setInt("firstplay", 0);
    g.settings->setInt(stage == 1 ? "highscore" : "highscore" + std::to_string(stage), best);
    game::HomeValues::playerName = name;
    game::HomeValues::id = tag;
    game::StageChoice::stageNum = stage;
    game::GameManager::point = point;
    g.load("ResultScene");
    g.frames(12);
}

// The result screen's line of where the best stands (shown with the high score, read before).
std::string rankLine(Game& g) {
    platform::SceneObject* canvas = g.engine.find("Canvas");
    platform::SceneObject* line = canvas ? canvas->child("RankText") : nullptr;
    auto* label = line ? line->getComponent<platform::Label>() : nullptr;
    return label ? label->text() : "<no rank line>";
}

// The client of the open result screen, handed a score directly (the screen itself hands over
// only a new best).
void submit(Game& g, int score, int* ended = nullptr) {
    game::QuickRanking* client = game::QuickRanking::Live(g.engine);
    ASSERT_NE(client, nullptr);
    client->SaveRanking(kRankingName, score, [ended] {
        if (ended) ++*ended;
    });
    g.frames(12);
}

class QuickRankingTest : public testing::TestWithParam<Transport> {
protected:
    void SetUp() override { ASSERT_TRUE(backend.ready()) << (backend.server ? backend.server->output() : ""); }
    Backend backend{GetParam()};
};

TEST_P(QuickRankingTest, ANewcomersBestIsStoredWithItsNameAndScoreAndShowsTheBadge) {
    Game g(backend);
    result(g, 3, 4200);
    const auto rows = backend.records("Ranking3");
    ASSERT_EQ(rows.size(), 1u) << g.log();
    EXPECT_EQ(rows[0].fields.size(), 2u) << "a record holds exactly its name and its score";
    EXPECT_EQ(*rows[0].getString("Name"), kRankingName);
    EXPECT_EQ(rows[0].getInt("Score"), 4200);
    EXPECT_TRUE(g.shown("Canvas/RankinImage"));
    EXPECT_EQ(g.logged("シュピーン"), 1);
    EXPECT_EQ(g.logged("どうだ！！"), 1);
    EXPECT_EQ(g.logged("件数 : 1"), 1);
    EXPECT_EQ(g.logged("よっしゃー！！"), 0);
    EXPECT_TRUE(backend.records("Ranking").empty()) << "stage 3's class only";
}

TEST_P(QuickRankingTest, TheVeryFirstPlayGoesToStageOnesClass) {
    Game g(backend);
    g.settings->setInt("firstplay", 1);
    game::HomeValues::playerName = kName;
    game::HomeValues::id = kTag;
    game::StageChoice::stageNum = 4;
    game::GameManager::point = 800;
    g.load("ResultScene");
    g.frames(12);
    ASSERT_EQ(backend.records("Ranking").size(), 1u) << g.log();
    EXPECT_TRUE(backend.records("Ranking4").empty());
}

TEST_P(QuickRankingTest, TheOwnersBetterScoreReplacesTheirRecordInPlace) {
    std::string id;
    {
        Game g(backend);
        result(g, 1, 5000);
        ASSERT_EQ(backend.records("Ranking").size(), 1u) << g.log();
        id = backend.records("Ranking")[0].objectId;
    }
    struct Case {
        int score, stored;
        bool badge;
    };
    for (const Case& c : {Case{5000, 5000, false}, Case{4999, 5000, false}, Case{5001, 5001, true}}) {
        SCOPED_TRACE(c.score);
        Game g(backend);  // the same device, a later launch
        result(g, 1, 0, 0);
        int ended = 0;
        submit(g, c.score, &ended);
        EXPECT_EQ(ended, 1);
        const auto rows = backend.records("Ranking");
        ASSERT_EQ(rows.size(), 1u) << g.log();
        EXPECT_EQ(rows[0].objectId, id) << "changed in place, never deleted and made again";
        EXPECT_EQ(rows[0].getInt("Score"), c.stored);
        EXPECT_EQ(g.shown("Canvas/RankinImage"), c.badge);
        EXPECT_EQ(g.logged("シュピーン"), 0) << "no newcomer";
    }
}

TEST_P(QuickRankingTest, AfterAReinstallTheNameIsTheOldDevicesUntilTheAccountProvesItIsThePlayers) {
    std::string id;
    {
        Game g(backend);
        result(g, 2, 3000);
        ASSERT_EQ(backend.records("Ranking2").size(), 1u) << g.log();
        id = backend.records("Ranking2")[0].objectId;
        // The player signs up on this device: what it made is the account's from now on.
        bool signedUp = false;
        g.client->signUp("aoi-player", "aois-password", [&](const auto& r) { signedUp = r.ok(); });
        g.frames(3);
        ASSERT_TRUE(signedUp) << g.log();
    }
    backend.forgetIdentity();  // a reinstall, with the name restored: the log-in is gone too
    {
        Game g(backend);
        result(g, 2, 3500);
        g.runFor(4.5);
        const auto rows = backend.records("Ranking2");
        ASSERT_EQ(rows.size(), 1u) << "one name, one row: " << g.log();
        EXPECT_EQ(rows[0].objectId, id);
        EXPECT_EQ(rows[0].getInt("Score"), 3000) << "the old device's record is not touched";
        EXPECT_FALSE(g.shown("Canvas/RankinImage"));
        EXPECT_EQ(g.text("Canvas/RankText"),
                  "この名前は別のプレイヤーが使っています\nThis name is taken: decide a new one");
        EXPECT_TRUE(game::RankingOutbox::Unsent(game::StoredSettings(g.engine)).empty()) << "refused for good";
        // Logged in on the new device, the account proves the record is the player's.
        bool loggedIn = false;
        g.client->logIn("aoi-player", "aois-password", [&](const auto& r) { loggedIn = r.ok(); });
        g.frames(3);
        ASSERT_TRUE(loggedIn) << g.log();
    }
    Game g(backend);
    result(g, 2, 3600);
    const auto rows = backend.records("Ranking2");
    ASSERT_EQ(rows.size(), 1u) << g.log();
    EXPECT_EQ(rows[0].objectId, id);
    EXPECT_EQ(rows[0].getInt("Score"), 3600);
    EXPECT_TRUE(g.shown("Canvas/RankinImage"));
    EXPECT_EQ(rankLine(g), "ランキング 1人中 1位\nRanking #1 of 1");
}

TEST_P(QuickRankingTest, ANewcomerIsKeptWhereverItStandsAndOnlyTheBest100ShowTheBadge) {
    struct Case {
        const char* label;
        int better, equal, lower;  // other players' records around the score 1000
        bool badge;
        const char* line;
    };
    const Case cases[] = {
        {"99 better, one lower", 99, 0, 1, true, "ランキング 101人中 100位\nRanking #100 of 101"},
        {"100 better", 100, 0, 0, false, "ランキング 101人中 101位\nRanking #101 of 101"},
        // The hundredth place is taken by an older equal score, which stays ahead.
        {"99 better, an equal one at 100", 99, 1, 0, false, "ランキング 101人中 101位\nRanking #101 of 101"},
        {"1,000 better", 1000, 0, 0, false, "ランキング 1,001人中 1,001位\nRanking #1,001 of 1,001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Backend b(GetParam());
        ASSERT_TRUE(b.ready());
        for (int i = 0; i < c.better; ++i) b.create("Ranking5", "Rin(ID:" + std::to_string(100000 + i) + ")", 1001 + i);
        for (int i = 0; i < c.equal; ++i) b.create("Ranking5", "Sora(ID:eq0000)", 1000);
        for (int i = 0; i < c.lower; ++i) b.create("Ranking5", "Mei(ID:lo0000)", 500);
        Game g(b);
        result(g, 5, 1000);
        int ours = 0;
        const auto rows = b.records("Ranking5");  // the best 1,000
        for (const auto& r : rows) ours += *r.getString("Name") == kRankingName;
        EXPECT_EQ(ours, c.better + c.equal < 1000 ? 1 : 0) << g.log();
        EXPECT_EQ(g.shown("Canvas/RankinImage"), c.badge);
        EXPECT_EQ(rankLine(g), c.line);
        EXPECT_EQ(rows.size(), static_cast<std::size_t>(std::min(1000, c.better + c.equal + c.lower + 1)));
        EXPECT_EQ(g.logged("件数 : " + std::to_string(c.better + c.equal + c.lower + 1)), 1) << g.log();
    }
}

TEST_P(QuickRankingTest, NoNameNoPointsOrANameTheServerRefusesStoreNothing) {
    struct Case {
        const char* label;
        std::string name, tag;
        int point;
        const char* logLine;
    };
    const Case cases[] = {
        {"no name yet", "", "", 900, "no player name yet, so the score is not submitted"},
        {"no points", kName, kTag, 0, nullptr},
        {"a name of 70 characters", std::string(59, 'n'), kTag, 900,
         "the score was not submitted: The field \"Name\" must be 1 to 64 characters of valid UTF-8 text "
         "without control characters."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Backend b(GetParam());
        ASSERT_TRUE(b.ready());
        Game g(b);
        result(g, 1, c.point, -1, c.name, c.tag);
        EXPECT_TRUE(b.records("Ranking").empty()) << g.log();
        EXPECT_FALSE(g.shown("Canvas/RankinImage"));
        EXPECT_TRUE(game::RankingOutbox::Unsent(game::StoredSettings(g.engine)).empty()) << "nothing kept to resend";
        if (c.logLine) {
            EXPECT_EQ(g.logged(c.logLine), 1) << g.log();
        }
    }
}

TEST_P(QuickRankingTest, ASubmissionThatEndsAfterItsScreenIsGoneTouchesNothingOfTheNextOne) {
    Game g(backend);
    result(g, 6, 0);
    int ended = 0;
    game::QuickRanking::Live(g.engine)->SaveRanking(kRankingName, 700, [&ended] { ++ended; });
    // The player is on the next result screen before the backend has answered.
    ASSERT_TRUE(g.engine.loadScene("ResultScene"));
    g.frames(12);
    ASSERT_EQ(g.engine.activeSceneName(), "ResultScene");
    EXPECT_EQ(ended, 1) << "the submission ran to its end";
    ASSERT_EQ(backend.records("Ranking6").size(), 1u) << g.log();
    EXPECT_FALSE(g.shown("Canvas/RankinImage")) << "the badge of another screen";
}

TEST_P(QuickRankingTest, ABestWhoseAnswerNeverCameIsSentAgainAndNotDoubled) {
    {
        Game g(backend);
        result(g, 4, 0);  // nothing to submit yet
        // The result hands over its best between two frames: the request is on its way, the
        // backend takes it ...
        game::QuickRanking::Live(g.engine)->SaveRanking(kRankingName, 6100, nullptr);
        g.client->waitUntilIdle();
    }  // ... and the game is closed before its answer is delivered
    ASSERT_EQ(backend.records("Ranking4").size(), 1u) << "the request itself went through";
    {
        Game g(backend);
        const auto unsent = game::RankingOutbox::Unsent(game::StoredSettings(g.engine));
        ASSERT_EQ(unsent.size(), 1u) << "kept before it was sent, and the answer that would clear it never came";
        EXPECT_EQ(unsent[0].className, "Ranking4");
        EXPECT_EQ(unsent[0].name, kRankingName);
        EXPECT_EQ(unsent[0].score, 6100);
        // The next start sends it again: the ranking already holds it, and says so.
        g.load("StartingScene");
        g.frames(5);
        EXPECT_TRUE(game::RankingOutbox::Unsent(game::StoredSettings(g.engine)).empty()) << g.log();
    }
    const auto rows = backend.records("Ranking4");
    ASSERT_EQ(rows.size(), 1u) << "never twice";
    EXPECT_EQ(rows[0].getInt("Score"), 6100);
}

INSTANTIATE_TEST_SUITE_P(Transports, QuickRankingTest, testing::Values(Transport::Embedded, Transport::Http),
                         onlinetest::transportName);

// The records of a class on the server at `url`, as any other device reads them.
std::vector<platform::backend::Record> serverRecords(const std::string& url, const std::string& cls) {
    bbtest::TempDir dir;
    platform::backend::ClientConfig config;
    config.serverUrl = url;
    config.dataDir = dir.path.string();
    platform::backend::Client reader(config);
    std::vector<platform::backend::Record> out;
    reader.find(platform::backend::Query(cls).orderBy("Score", true).limitTo(1000),
                [&out](const auto& r) { out = r.ok() ? r.value() : std::vector<platform::backend::Record>{}; });
    reader.waitUntilIdle();
    reader.deliverCompletions();
    return out;
}

TEST(UnsentBest, ABestThatCannotBeSentIsKeptShownAsNotSentYetAndSentOnceTheRankingIsBack) {
    Backend backend(Transport::Embedded);  // only its data directory: the game is given a dead port
    bbtest::DeadPort dead;
    {
        Game g(backend, dead.url());
        result(g, 3, 4200);
        g.runFor(4.5);
        EXPECT_EQ(g.text("Canvas/HighScoreTMP"), "4200");
        EXPECT_EQ(g.text("Canvas/RankText"), std::string(game::QuickRanking::kNotSentYet));
        EXPECT_FALSE(g.shown("Canvas/RankinImage"));
        const auto unsent = game::RankingOutbox::Unsent(game::StoredSettings(g.engine));
        ASSERT_EQ(unsent.size(), 1u);
        EXPECT_EQ(unsent[0].score, 4200);
        // A lower play later changes nothing of it; a better one takes its place.
        EXPECT_TRUE(game::RankingOutbox::Remember(game::StoredSettings(g.engine), {"Ranking3", kRankingName, 100}));
        EXPECT_EQ(game::RankingOutbox::UnsentScore(game::StoredSettings(g.engine), "Ranking3", kRankingName), 4200);
    }
    dead.release();
    bbtest::RankingServer server(BB_SERVER_BINARY, {}, dead.port());
    ASSERT_TRUE(server.running()) << server.output();
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "the next start" : "the one after");
        Game g(backend, server.url());
        g.load("StartingScene");  // the home screen sends what is left
        g.frames(5);
        EXPECT_TRUE(game::RankingOutbox::Unsent(game::StoredSettings(g.engine)).empty()) << g.log();
        const auto rows = serverRecords(server.url(), "Ranking3");
        ASSERT_EQ(rows.size(), 1u) << "sent once, never twice: " << g.log();
        EXPECT_EQ(*rows[0].getString("Name"), kRankingName);
        EXPECT_EQ(rows[0].getInt("Score"), 4200);
    }
}

TEST(UnsentBest, TheStoredLinesKeepTheBestOfEachNameAndLeaveDamagedOnesOut) {
    Backend backend(Transport::Embedded);
    Game g(backend);
    const game::StoredSettings settings(g.engine);
    using Entry = game::RankingOutbox::Entry;
    EXPECT_TRUE(game::RankingOutbox::Remember(settings, Entry{"Ranking", "Aoi(ID:a1b2c3)", 300}));
    EXPECT_TRUE(game::RankingOutbox::Remember(settings, Entry{"Ranking2", "Aoi(ID:a1b2c3)", 200}));
    EXPECT_TRUE(game::RankingOutbox::Remember(settings, Entry{"Ranking", "Aoi(ID:a1b2c3)", 500}));
    EXPECT_TRUE(game::RankingOutbox::Remember(settings, Entry{"Ranking", "Rin(ID:r1r2r3)", 50}));
    for (const Entry& bad : {Entry{"Ranking", "Aoi", 0}, Entry{"Ranking7", "Aoi", 1}, Entry{"TestClass", "Aoi", 1},
                             Entry{"Ranking", "", 5}, Entry{"Ranking", "Ao\ti", 5}, Entry{"Ranking", "Ao\ni", 5}})
        EXPECT_FALSE(game::RankingOutbox::Remember(settings, bad)) << bad.className << " " << bad.name;
    const auto unsent = game::RankingOutbox::Unsent(settings);
    ASSERT_EQ(unsent.size(), 3u);
    EXPECT_EQ(unsent[0].score, 500);
    EXPECT_EQ(unsent[1].className, "Ranking2");
    EXPECT_EQ(unsent[2].name, "Rin(ID:r1r2r3)");
    // A stored value damaged by hand or by another program: its good lines stay, the rest is ignored.
    g.settings->setString("unsentBests",
                          "Ranking\t900\tMei(ID:m1m2m3)\nRanking\tmany\tX\n\ngarbage\nRanking9\t1\tY\n"
                          "Ranking3\t-4\tZ\nRanking3\t77\t\nRanking4\t12\tSora(ID:s1s2s3)");
    const auto read = game::RankingOutbox::Unsent(settings);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, "Mei(ID:m1m2m3)");
    EXPECT_EQ(read[1].score, 12);
}

TEST(RankingRowTexts, ThePlaceOfABestAndWhyItIsNotThere) {
    using game::QuickRanking;
    for (auto [n, text] : std::vector<std::pair<std::int64_t, const char*>>{
             {0, "0"}, {999, "999"}, {1000, "1,000"}, {56789, "56,789"}, {1234567, "1,234,567"}, {-1234, "-1,234"}})
        EXPECT_EQ(QuickRanking::Grouped(n), text);
    game::RankingOutbox::Outcome sent;
    sent.kind = game::RankingOutbox::Outcome::Kind::Sent;
    sent.record.rank = 1234;
    sent.record.total = 56789;
    EXPECT_EQ(QuickRanking::RankText(sent), "ランキング 56,789人中 1,234位\nRanking #1,234 of 56,789");
    game::RankingOutbox::Outcome waiting;
    EXPECT_EQ(QuickRanking::RankText(waiting), std::string(QuickRanking::kNotSentYet));
    EXPECT_EQ(QuickRanking::RankText(waiting).rfind("未送信", 0), 0u);
    EXPECT_NE(QuickRanking::RankText(waiting).find("Not sent yet"), std::string::npos);
}

TEST(RankingRowTexts, NameTagAndScoreAsTheRowsShowThem) {
    struct Case {
        std::optional<std::string> name;
        int score;
        const char *text2, *text3, *text4;
    };
    const Case cases[] = {
        // Padded with its tag, so a tagged name of up to 10 characters in all shows padded.
        {"Aoi!(ID:a1b2c3)", 980, "Aoi!", "(ID:a1b2c3)", "980   score"},
        {"(ID:a1b2c3)", 1, "", "(ID:a1b2c3)", "1     score"},
        {"Rin", 123456, "Rin       ", "", "123456score"},
        {"(ID:ab", 5, "(ID:ab    ", "", "5     score"},  // too short to carry a tag
        {"LongerThanTen(id:zz9zz9)", 1234567, "LongerThanTen", "(id:zz9zz9)", "1234567score"},
        {"あおい", -3, "あおい       ", "", "-3    score"},  // characters, not bytes
        {std::nullopt, 0, "          ", "", "0     score"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text2);
        const auto t = game::QuickRanking::Texts(game::RankingData(41, c.name, c.score, "abc"));
        EXPECT_EQ(t.rank, "41");
        EXPECT_EQ(t.name, c.text2);
        EXPECT_EQ(t.id, c.text3);
        EXPECT_EQ(t.score, c.text4);
    }
}

}  // namespace
