// Verified plays in the store, on both of the server's engines: a score that comes with its play
// waits as pending until a verifier's verdict, a second submission replaces the one that waits,
// the verdicts decide what ranks, the queue hands each play to one verifier at a time and gets it
// back from one that died, and old scores without a play rank only when the operator says so.
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "platform/backend/Secrets.h"
#include "platform/backend/Service.h"
#include "platform/backend/SqliteStore.h"
#include "platform/backend/Store.h"
#include "server/StoreFactory.h"
#include "tests/server/PostgresTestServer.h"
#include "tests/support/TempDir.h"

namespace pb = platform::backend;

namespace {

// Empty bytes leave the play unset, which is how a test makes a score that arrives without one.
// The play's numbers are the same whatever the score; the first test reads 7 back as the seed and
// 21 as the crushes.
pb::Record submission(const std::string& cls, const std::string& name, std::int32_t score, std::string bytes = "PLAY") {
    pb::Record r;
    r.className = cls;
    r.set("Name", name);
    r.set("Score", score);
    if (!bytes.empty()) r.play = pb::PlayUpload{{}, std::move(bytes), 7, 600, 5, 21};
    return r;
}

pb::Verdict verdict(pb::Verdict::Kind kind, std::string reason = {}, std::string digest = {}) {
    pb::Verdict v;
    v.kind = kind;
    v.reason = std::move(reason);
    v.digest = std::move(digest);
    return v;
}

// Runs each test against the engine named by the parameter. Member order matters: service_ is
// destroyed before the store_ it was built on, and dir_, which holds the SQLite file, goes last.
class PlayStoreTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        // The PostgreSQL server is shared between tests, so it is emptied first; SQLite needs no
        // such step because each test has its own directory. A failed ASSERT here leaves SetUp
        // before open(), and GoogleTest then skips the test body.
        if (GetParam() == "postgresql") {
            auto& pg = bbtest::PostgresTestServer::shared();
            ASSERT_TRUE(pg.ok()) << "PostgreSQL could not be started for the test: " << pg.error();
            ASSERT_TRUE(pg.reset()) << "could not clear the test database";
        }
        open();
    }
    std::string location() const {
        return GetParam() == "postgresql" ? bbtest::PostgresTestServer::shared().url() : dir_.file("backend.sqlite");
    }
    // Can be called again in the middle of a test: location() gives the same database, so the
    // records stay and only the limits change. The service is closed first because it was built on
    // the old store.
    void open(pb::Service::Limits limits = {}) {
        service_.reset();
        store_.reset();
        store_ = server::StoreFactory::open(location(), 8);
        service_ = std::make_unique<pb::Service>(*store_, limits);
    }
    // Each call registers another installation, so two calls are two different owners. Keep the
    // result to act twice as the same one.
    pb::Caller newCaller() { return pb::Caller{service_->createInstallation().value().token, {}}; }
    // A refused submission fails the test without stopping it and yields an empty record, so later
    // expectations on that record may fail as well. Tests that expect a refusal call createRecord
    // directly.
    pb::Record submit(const pb::Caller& c, pb::Record r) {
        auto res = service_->createRecord(c, std::move(r));
        EXPECT_TRUE(res.ok()) << res.errorMessage();
        return res.ok() ? res.value() : pb::Record{};
    }
    // Asks without a caller, so this is the public view: the scores that rank, highest first.
    std::vector<std::int32_t> ranking(const std::string& cls = "Ranking") {
        std::vector<std::int32_t> out;
        const auto rows = service_->find(pb::Query(cls).orderBy("Score", true));
        for (const auto& r : rows.value()) out.push_back(*r.getInt("Score"));
        return out;
    }
    // With maxAttempts at 2, a play's first failed replay puts it back in the queue and its second
    // one refuses it. Claims made with rules 1 skip a play that was set aside for other rules.
    pb::ClaimRequest request(const std::string& holder = "verifier-a") {
        pb::ClaimRequest q;
        q.holder = holder;
        q.rules = 1;
        q.maxAttempts = 2;
        return q;
    }

    bbtest::TempDir dir_{"bb-plays"};
    std::unique_ptr<pb::Store> store_;
    std::unique_ptr<pb::Service> service_;
};

TEST_P(PlayStoreTest, AScoreWithItsPlayWaitsUntilItsVerdictAndTheVerifiedOneRanks) {
    const auto me = newCaller();
    const pb::Record first = submit(me, submission("Ranking", "mika(ID:aaaaaa)", 5000));
    EXPECT_EQ(first.state, "pending");
    EXPECT_EQ(first.outcome, "new");
    EXPECT_EQ(first.ranked, false);
    ASSERT_TRUE(first.submission);
    EXPECT_EQ(first.submission->state, "pending");
    EXPECT_EQ(first.submission->score, 5000);
    EXPECT_EQ(first.rank, 1) << "where it will stand once verified";
    EXPECT_TRUE(ranking().empty()) << "not in the ranking while it waits";
    // The list, the count and the rank lookup must all leave the pending score out, even though
    // the submission's own answer gave it a rank.
    EXPECT_EQ(service_->count(pb::Query("Ranking")).value(), 0);
    EXPECT_EQ(service_->rankOf("Ranking", "mika(ID:aaaaaa)").errorCode(), "not_found");
    // Its owner sees it waiting; nobody else sees its play.
    auto mine = service_->find(me, pb::Query("Ranking").orderBy("Score", true).ownedByMe()).value();
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].state, "pending");
    const std::string playId = first.submission->playId;
    EXPECT_TRUE(service_->getPlay(me, playId, true).ok());
    // A stranger gets not_found, the same code as for a rank that does not exist, so the answer
    // does not tell that a play is waiting.
    EXPECT_EQ(service_->getPlay(newCaller(), playId, true).errorCode(), "not_found");
    EXPECT_EQ(service_->getPlay({}, playId, false).errorCode(), "not_found");

    auto claim = store_->claimPlay(request());
    ASSERT_TRUE(claim);
    EXPECT_EQ(claim->play().id, playId);
    EXPECT_EQ(claim->play().data, "PLAY") << "the bytes as they came";
    EXPECT_EQ(claim->play().name, "mika(ID:aaaaaa)");
    EXPECT_EQ(claim->play().seed, 7u);
    EXPECT_EQ(claim->play().crushes, 21);
    // Read after the claim and just before the verdict, so the rise below comes from decide() and
    // not from claiming.
    const auto versionBefore = store_->verdictsVersion();
    ASSERT_TRUE(claim->decide(verdict(pb::Verdict::Kind::Verified, {}, "digest-1")));
    EXPECT_GT(store_->verdictsVersion(), versionBefore) << "whoever keeps a copy of the rankings hears of it";
    EXPECT_EQ(ranking(), std::vector<std::int32_t>{5000});
    const auto top = service_->find(pb::Query("Ranking").orderBy("Score", true)).value();
    EXPECT_EQ(top[0].state, "verified");
    EXPECT_EQ(top[0].playId, playId) << "the play to watch";
    EXPECT_EQ(service_->rankOf("Ranking", "mika(ID:aaaaaa)").value().rank, 1);
    // Anyone may watch a verified play.
    auto watched = service_->getPlay({}, playId, true);
    ASSERT_TRUE(watched.ok()) << watched.errorMessage();
    EXPECT_EQ(watched.value().state, "verified");
    EXPECT_EQ(watched.value().data, "PLAY");

    // A better score waits beside the verified one, which ranks meanwhile; a forged one is refused
    // and the verified best stays.
    const pb::Record better = submit(me, submission("Ranking", "mika(ID:aaaaaa)", 9000, "PLAY2"));
    // The returned record still describes the verified score, 5000, while its submission carries
    // the 9000 that waits. The outcome compares the new score with the old one and says nothing
    // about ranking.
    EXPECT_EQ(better.outcome, "better");
    EXPECT_EQ(better.state, "verified");
    EXPECT_EQ(*better.getInt("Score"), 5000);
    ASSERT_TRUE(better.submission);
    EXPECT_EQ(better.submission->score, 9000);
    EXPECT_EQ(ranking(), std::vector<std::int32_t>{5000});
    auto second = store_->claimPlay(request());
    ASSERT_TRUE(second);
    // decide() returns the verdict as it was stored, which can differ from the one passed in, or
    // nothing when the play is no longer wanted. Callers have to look at the result rather than
    // assume their own verdict.
    const auto stored = second->decide(verdict(pb::Verdict::Kind::Rejected, "the replay scores 5100 points"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->kind, pb::Verdict::Kind::Rejected);
    EXPECT_EQ(ranking(), std::vector<std::int32_t>{5000});
    mine = service_->find(me, pb::Query("Ranking").orderBy("Score", true).ownedByMe()).value();
    // The refusal is kept on the submission, so the owner can read it while the record goes on
    // ranking with 5000.
    ASSERT_TRUE(mine[0].submission);
    EXPECT_EQ(mine[0].submission->state, "rejected");
    EXPECT_EQ(mine[0].submission->reason, "the replay scores 5100 points") << "its owner reads why";
    // A score not above the verified best is nothing new: no play is kept of it.
    EXPECT_EQ(submit(me, submission("Ranking", "mika(ID:aaaaaa)", 4000)).outcome, "unchanged");
    // An empty claim shows that the 4000 put nothing in the queue.
    EXPECT_FALSE(store_->claimPlay(request()));
}

TEST_P(PlayStoreTest, ASecondSubmissionReplacesTheOneThatWaitsAndARefusedNewcomerNeverRanks) {
    const auto me = newCaller();
    submit(me, submission("Ranking2", "rin(ID:bbbbbb)", 3000, "ONE"));
    // This claim is kept open across the next submission, so that its verdict arrives too late.
    auto held = store_->claimPlay(request());
    ASSERT_TRUE(held);
    EXPECT_EQ(held->play().data, "ONE");
    // Sent again while the first waits (and while a verifier holds it): the second replaces it.
    const pb::Record again = submit(me, submission("Ranking2", "rin(ID:bbbbbb)", 3500, "TWO"));
    EXPECT_EQ(again.state, "pending");
    // Nothing is verified yet, so the record itself takes the new score; in the test above the
    // verified 5000 stayed and the better score waited beside it.
    EXPECT_EQ(*again.getInt("Score"), 3500);
    // Without this refusal, a replay of ONE, sent with 3000, would verify the 3500 that came with
    // TWO.
    EXPECT_FALSE(held->decide(verdict(pb::Verdict::Kind::Verified))) << "the replaced play is no longer wanted";
    held.reset();
    auto next = store_->claimPlay(request());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->play().data, "TWO");
    ASSERT_TRUE(next->decide(verdict(pb::Verdict::Kind::Rejected, "a play of stage 1")));
    next.reset();
    EXPECT_TRUE(ranking("Ranking2").empty());
    auto mine = service_->find(me, pb::Query("Ranking2").orderBy("Score", true).ownedByMe()).value();
    // The refused record is not deleted: it is missing from the public ranking but its owner still
    // finds it.
    ASSERT_EQ(mine.size(), 1u);
    EXPECT_EQ(mine[0].state, "rejected");
    // The name stays its owner's, refused or not.
    EXPECT_EQ(service_->createRecord(newCaller(), submission("Ranking2", "rin(ID:bbbbbb)", 10)).errorCode(),
              "name_taken");
    EXPECT_FALSE(store_->claimPlay(request())) << "nothing left to verify";
}

TEST_P(PlayStoreTest, EachPlayGoesToOneVerifierAndBackToTheQueueWhenItIsDropped) {
    const auto me = newCaller();
    // The scores 100, 101 and 102 follow the order of submission, so a claimed play can be
    // recognised by its score further down.
    for (int i = 0; i < 3; ++i) submit(me, submission("Ranking3", "p" + std::to_string(i), 100 + i));
    auto a = store_->claimPlay(request("a"));
    auto b = store_->claimPlay(request("b"));
    auto c = store_->claimPlay(request("c"));
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(a->play().id, b->play().id);
    EXPECT_NE(b->play().id, c->play().id);
    EXPECT_EQ(a->play().score, 100) << "oldest first";
    EXPECT_FALSE(store_->claimPlay(request("d"))) << "all three are held";
    // Dropped undecided (the verifier gave up, or died): the next verifier takes it at once.
    const std::string dropped = b->play().id;
    // Destroying an undecided claim is what returns its play to the queue; no other call is
    // needed. This one is p1, with score 101.
    b.reset();
    auto d = store_->claimPlay(request("d"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->play().id, dropped);

    // A play of rules this verifier does not have waits for one that has them; a replay that
    // could not finish is tried again, and refused after too many tries.
    pb::Verdict other = verdict(pb::Verdict::Kind::Waiting, "the play was played by rules 9");
    // The rules stored with a Waiting verdict choose who gets the play next: requests with rules 1
    // now pass it over, and the one with rules 9 at the end receives it.
    other.rules = 9;
    ASSERT_EQ(a->decide(other)->kind, pb::Verdict::Kind::Waiting);
    pb::Verdict failed = verdict(pb::Verdict::Kind::Failed, "the replay died of signal 11");
    ASSERT_EQ(c->decide(failed)->kind, pb::Verdict::Kind::Failed);
    ASSERT_TRUE(d->decide(verdict(pb::Verdict::Kind::Verified)));
    a.reset();
    c.reset();
    d.reset();
    // Of the three plays, p0 waits for rules 9 and p1 is verified, so p2 with score 102 is the
    // only one this request can get.
    auto retried = store_->claimPlay(request());
    ASSERT_TRUE(retried) << "the failed one, once more (rules 9's waits for a verifier of rules 9)";
    EXPECT_EQ(retried->play().score, 102);
    EXPECT_EQ(retried->play().attempts, 1);
    // The same Failed verdict as before, but now the second of two allowed attempts, so it is
    // stored as Rejected and the last failure is quoted in the reason.
    const auto last = retried->decide(failed);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->kind, pb::Verdict::Kind::Rejected);
    EXPECT_NE(last->reason.find("could not be replayed (the replay died of signal 11)"), std::string::npos);
    retried.reset();
    EXPECT_FALSE(store_->claimPlay(request()));
    pb::ClaimRequest nine = request();
    nine.rules = 9;
    auto waiting = store_->claimPlay(nine);
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->play().score, 100);
    // The reason of the earlier verdict travels with the play to the next verifier.
    EXPECT_EQ(waiting->play().reason, "the play was played by rules 9");
}

// The two records have different owners and names but the same bytes, score and digest. Plays are
// handed out oldest first, so the first claim is the original and the second the copy.
TEST_P(PlayStoreTest, TheSamePlayCannotVerifyASecondRecord) {
    submit(newCaller(), submission("Ranking", "first(ID:aaaaaa)", 8000, "SAME"));
    submit(newCaller(), submission("Ranking", "copier(ID:cccccc)", 8000, "SAME"));
    auto original = store_->claimPlay(request());
    ASSERT_TRUE(original->decide(verdict(pb::Verdict::Kind::Verified, {}, "d1")));
    auto copy = store_->claimPlay(request());
    ASSERT_TRUE(copy);
    // The verifier reports success, and it is the store that turns the verdict into a refusal,
    // because only the store knows the other records.
    const auto stored = copy->decide(verdict(pb::Verdict::Kind::Verified, {}, "d1"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->kind, pb::Verdict::Kind::Rejected);
    EXPECT_EQ(stored->reason, "the same play as another record's");
    EXPECT_EQ(ranking(), std::vector<std::int32_t>{8000});
}

TEST_P(PlayStoreTest, ScoresWithoutAPlayAreUnverifiedAndRankOnlyWhenTheOperatorSaysSo) {
    const auto old = newCaller();
    pb::Record legacy = submit(old, submission("Ranking4", "old(ID:dddddd)", 7000, ""));
    EXPECT_EQ(legacy.state, "unverified");
    EXPECT_EQ(legacy.ranked, false);
    submit(newCaller(), submission("Ranking4", "new(ID:eeeeee)", 6000));
    // The claim is a temporary, dropped at the end of this statement once it is decided. The 7000
    // came without a play and is never queued, so the claim can only be the 6000.
    ASSERT_TRUE(store_->claimPlay(request())->decide(verdict(pb::Verdict::Kind::Verified)));
    EXPECT_EQ(ranking("Ranking4"), std::vector<std::int32_t>{6000}) << "only verified scores by default";

    pb::Service::Limits withUnverified;
    withUnverified.rankUnverified = true;
    // Nothing is submitted again: the same rows are read under other limits, so whether an
    // unverified score ranks is settled by the current limits and not fixed when it is stored.
    open(withUnverified);
    EXPECT_EQ(ranking("Ranking4"), (std::vector<std::int32_t>{7000, 6000})) << "the operator's word";
    EXPECT_EQ(service_->count(pb::Query("Ranking4")).value(), 2);
    // The unverified 7000 now counts ahead of the 6000, which pushes the verified score to second
    // place.
    EXPECT_EQ(service_->rankOf("Ranking4", "new(ID:eeeeee)").value().rank, 2);
    const auto top = service_->find(pb::Query("Ranking4").orderBy("Score", true)).value();
    EXPECT_EQ(top[0].state, "unverified");
    EXPECT_EQ(top[1].state, "verified");
    // A better score without a play still never displaces a verified one; its play does.
    const auto mine = pb::Caller{old.installationToken, {}};
    EXPECT_EQ(submit(mine, submission("Ranking4", "old(ID:dddddd)", 7500, "")).outcome, "better");

    // Default limits again: the 7500 stays stored but leaves the list, the count and the rank
    // lookup together.
    open();
    EXPECT_EQ(ranking("Ranking4"), std::vector<std::int32_t>{6000}) << "and back, when it says otherwise";
    EXPECT_EQ(service_->count(pb::Query("Ranking4")).value(), 1);
    EXPECT_EQ(service_->rankOf("Ranking4", "old(ID:dddddd)").errorCode(), "not_found");
}

TEST_P(PlayStoreTest, ADevicesOwnRankingKeepsEveryScoreAndItsPlayToWatch) {
    // Under these limits a score ranks as soon as it is submitted. It stays unverified, its play
    // can be watched without a caller and no verdict is awaited, so the queue remains empty.
    open(pb::Service::deviceRanking());
    const auto me = newCaller();
    const pb::Record r = submit(me, submission("Ranking5", "solo(ID:ffffff)", 4200, "MINE"));
    EXPECT_EQ(r.state, "unverified");
    EXPECT_EQ(r.ranked, true);
    ASSERT_FALSE(r.playId.empty());
    EXPECT_EQ(ranking("Ranking5"), std::vector<std::int32_t>{4200});
    EXPECT_EQ(service_->getPlay({}, r.playId, true).value().data, "MINE");
    EXPECT_FALSE(store_->claimPlay(request())) << "nothing for a verifier";
}

TEST_P(PlayStoreTest, APlayOnlyComesWithARankingScoreAndWithinItsBound) {
    const auto me = newCaller();
    pb::Record probe;
    probe.className = "TestClass";
    probe.set("message", "hello");
    // A single byte, far below the size bound, so the refusal comes from the class and not from
    // the size.
    probe.play = pb::PlayUpload{{}, "X", 0, 0, 0, 0};
    EXPECT_EQ(service_->createRecord(me, probe).errorCode(), "invalid_field");
    EXPECT_EQ(service_
                  ->createRecord(
                      me, submission("Ranking", "big(ID:gggggg)", 1, std::string(pb::Service::kMaxPlayBytes + 1, 'x')))
                  .errorCode(),
              "invalid_field");
    // The bound is inclusive: exactly kMaxPlayBytes is accepted, while one byte more was refused
    // above. The names differ so that neither submission can affect the other.
    EXPECT_TRUE(service_
                    ->createRecord(
                        me, submission("Ranking", "fits(ID:hhhhhh)", 1, std::string(pb::Service::kMaxPlayBytes, 'x')))
                    .ok());
}

// Runs every TEST_P above once per engine and puts the engine's name in the test's name, which
// GoogleTest limits to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, PlayStoreTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& test) { return test.param; });

// SQLite serves one machine: a claim whose process is gone (a verifier killed in the middle of
// its replay) is the next verifier's at once, without waiting for its lease.
TEST(SqlitePlayClaims, AClaimOfAProcessThatIsGoneIsTakenAtOnce) {
    bbtest::TempDir dir("bb-claims");
    pb::SqliteStore store(dir.file("db.sqlite"));
    pb::Service service(store, pb::Service::Limits{});
    const pb::Caller me{service.createInstallation().value().token, {}};
    ASSERT_TRUE(service.createRecord(me, submission("Ranking", "gone(ID:aaaaaa)", 10)).ok());

    // A child process claims it and dies with its claim held.
    const pid_t child = fork();
    if (child == 0) {
        // The child opens its own store, since an SQLite connection must not be used across a
        // fork.
        pb::SqliteStore mine(dir.file("db.sqlite"), 1);
        pb::ClaimRequest q;
        // Called in the child, so the claim is recorded under the child's process and not the
        // parent's.
        q.holder = pb::SqliteStore::processHolder(0);
        q.rules = 1;
        auto held = mine.claimPlay(q).release();  // never dropped: as if killed
        // _exit runs no destructors or exit handlers, so the child neither closes its store in an
        // orderly way nor repeats the parent's cleanup. The exit status tells the parent whether
        // the claim succeeded.
        _exit(held ? 0 : 1);
    }
    int status = 0;
    // The wait has to come before the second claim: a child that has ended but was not waited for
    // still exists as a process.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the child held the play";

    pb::ClaimRequest q;
    q.holder = pb::SqliteStore::processHolder(0);
    q.rules = 1;
    q.leaseMs = 3600 * 1000;
    auto taken = store.claimPlay(q);
    ASSERT_TRUE(taken) << "its lease has an hour to run, but its process is gone";
    // The claim taken over is a full one: its new holder can decide the play.
    EXPECT_TRUE(taken->decide(verdict(pb::Verdict::Kind::Verified)));
}

}  // namespace
