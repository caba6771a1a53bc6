// The ranking client as the result screen drives it, against the embedded backend and against
// a real blast-batter-server: a newcomer's record, the owner's better score in place, a record
// of the same name this device may not change, the best-100 cut and its tie, what is never
// submitted, and a submission that ends after its screen is gone.
#include <gtest/gtest.h>

#include <string>

#include "game/online/QuickRanking.h"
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

TEST_P(QuickRankingTest, ARecordThisDeviceMayNotChangeIsLeftAloneAndThePlayerComesInAsANewcomer) {
    std::string id;
    {
        Game g(backend);
        result(g, 2, 3000);
        ASSERT_EQ(backend.records("Ranking2").size(), 1u) << g.log();
        id = backend.records("Ranking2")[0].objectId;
    }
    backend.forgetIdentity();  // a reinstall, with the name restored
    Game g(backend);
    result(g, 2, 3500);
    const auto rows = backend.records("Ranking2");
    ASSERT_EQ(rows.size(), 2u) << g.log();
    EXPECT_EQ(rows[0].getInt("Score"), 3500);
    EXPECT_NE(rows[0].objectId, id);
    EXPECT_EQ(rows[1].objectId, id);
    EXPECT_EQ(rows[1].getInt("Score"), 3000) << "the old device's record is not touched";
    EXPECT_TRUE(g.shown("Canvas/RankinImage"));
    EXPECT_EQ(g.logged("シュピーン"), 1) << "a newcomer";
}

TEST_P(QuickRankingTest, ANewcomerNeedsFewerThanAHundredBetterAndNoOtherRecordIsDeletedByTheClient) {
    struct Case {
        const char* label;
        int better, equal, lower;  // other players' records around the score 1000
        bool stored, badge;
    };
    const Case cases[] = {
        {"99 better, one lower", 99, 0, 1, true, true},
        {"100 better", 100, 0, 0, false, false},
        // The hundredth place is taken by an older equal score, which stays.
        {"99 better, an equal one at 100", 99, 1, 0, false, false},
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
        const auto rows = b.records("Ranking5");
        int ours = 0;
        for (const auto& r : rows) ours += *r.getString("Name") == kRankingName;
        EXPECT_EQ(ours, c.stored ? 1 : 0) << g.log();
        EXPECT_EQ(g.shown("Canvas/RankinImage"), c.badge);
        EXPECT_EQ(rows.size(), 100u) << "the class stays at its best 100";
        // Every other player's better or equal record is still there.
        int others = 0;
        for (const auto& r : rows) others += *r.getString("Name") != kRankingName && r.getInt("Score") >= 1000;
        EXPECT_EQ(others, c.better + c.equal);
        EXPECT_EQ(g.logged("よっしゃー！！"), 0);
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
         "the score was not submitted (create): The field \"Name\" must be 1 to 64 characters of valid UTF-8 text "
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

INSTANTIATE_TEST_SUITE_P(Transports, QuickRankingTest, testing::Values(Transport::Embedded, Transport::Http),
                         onlinetest::transportName);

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
