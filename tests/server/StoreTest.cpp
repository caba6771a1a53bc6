// The store and the backend rules on both of the server's engines: the same cases run on SQLite
// and PostgreSQL.
#include <sys/stat.h>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "platform/backend/FieldRules.h"
#include "platform/backend/Secrets.h"
#include "platform/backend/Service.h"
#include "platform/backend/Store.h"
#include "server/PostgresStore.h"
#include "server/RankingBoard.h"
#include "server/RecordJson.h"
#include "server/StoreFactory.h"
#include "tests/server/PostgresTestServer.h"
#include "tests/support/TempDir.h"

namespace pb = platform::backend;
namespace fs = std::filesystem;

namespace {

// Leaves objectId at its default, so a record sent through the service comes back with the id it
// was given. The tests that write to the store directly set an id of their own on the result
// first.
pb::Record rankingRecord(const std::string& cls, const std::string& name, std::int32_t score) {
    pb::Record r;
    r.className = cls;
    r.set("Name", name);
    r.set("Score", score);
    return r;
}

// Keeps the order of the records, so one comparison checks both the order and the values. A record
// without a score turns into -1, which makes the comparison fail instead of reading an empty
// optional.
std::vector<std::int32_t> scoresOf(const std::vector<pb::Record>& records) {
    std::vector<std::int32_t> out;
    for (const auto& r : records) out.push_back(r.getInt("Score").value_or(-1));
    return out;
}

// The parameter is the engine's name, and a test body runs once for each name. GoogleTest builds a
// new fixture for each run, so the members below start afresh, while the PostgreSQL server is
// shared by the whole process and has to be cleared.
class StoreTest : public ::testing::TestWithParam<std::string> {
protected:
    // The reset must come before open(), because opening works on whatever the database holds at
    // that moment. A fatal failure here makes GoogleTest skip the test body, so no test runs
    // against a server that did not start. SQLite needs no clearing: its file lives in the
    // fixture's own directory.
    void SetUp() override {
        if (GetParam() == "postgresql") {
            auto& pg = bbtest::PostgresTestServer::shared();
            ASSERT_TRUE(pg.ok()) << "PostgreSQL could not be started for the test: " << pg.error();
            ASSERT_TRUE(pg.reset()) << "could not clear the test database";
        }
        open();
    }

    // Gives the same place for the whole life of the fixture, so a second open() comes back to the
    // data already written.
    std::string location() const {
        return GetParam() == "postgresql" ? bbtest::PostgresTestServer::shared().url() : dir_.file("backend.sqlite");
    }

    // Opens or reopens the same database. The service goes first because it was built on *store_,
    // and the old store is released before the new one is opened: a plain assignment would have
    // both open at once. The engine name is checked because the location string alone decides what
    // the factory opens, and a wrong choice would run the cases twice on one engine.
    void open() {
        service_.reset();
        store_.reset();
        store_ = server::StoreFactory::open(location(), 8);
        ASSERT_EQ(store_->engineName(), GetParam());
        service_ = std::make_unique<pb::Service>(*store_);
    }

    // Registers a new installation on each call, so two calls give two separate owners. The second
    // field, the session token, stays empty: the caller is known by its installation but not
    // logged in.
    pb::Caller newCaller() {
        auto inst = service_->createInstallation();
        EXPECT_TRUE(inst.ok()) << inst.errorMessage();
        return pb::Caller{inst.value().token, {}};
    }

    // Uses EXPECT rather than ASSERT because GoogleTest's fatal checks work only in functions
    // returning void. After a refusal the test is marked as failed and goes on with an empty
    // record.
    pb::Record create(const pb::Caller& c, pb::Record r) {
        auto res = service_->createRecord(c, std::move(r));
        EXPECT_TRUE(res.ok()) << res.errorMessage();
        return res.ok() ? res.value() : pb::Record{};
    }

    // Members are destroyed in reverse order, so this order matters: the service goes first, then
    // the store it refers to, and the directory holding the SQLite file last.
    bbtest::TempDir dir_{"bb-store"};
    std::unique_ptr<pb::Store> store_;
    std::unique_ptr<pb::Service> service_;
};

TEST_P(StoreTest, QueriesOrderLimitFilterAndCount) {
    auto me = newCaller();
    // Holds both ends of the 32-bit range, a negative number and a tie: the two 500s are at
    // positions 0 and 3. Comparing scores as text, or in a type that is too narrow, would put them
    // in the wrong order.
    const std::vector<std::int32_t> scores{500, 100, 900, 500, -20, 700, 2147483647, -2147483648};
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < scores.size(); ++i)
        ids.push_back(create(me, rankingRecord("Ranking3", "p" + std::to_string(i), scores[i])).objectId);

    std::set<std::string> unique(ids.begin(), ids.end());
    EXPECT_EQ(unique.size(), ids.size());
    // The ids are ten characters long, as is the made-up one looked up further down, so that
    // lookup fails for want of a record and not because of its length.
    for (const auto& id : ids) EXPECT_EQ(id.size(), 10u);

    auto desc = service_->find(pb::Query{"Ranking3"}.orderBy("Score", true));
    ASSERT_TRUE(desc.ok()) << desc.errorMessage();
    EXPECT_EQ(scoresOf(desc.value()),
              (std::vector<std::int32_t>{2147483647, 900, 700, 500, 500, 100, -20, -2147483648}));
    // Equal scores keep creation order: "p0" was made before "p3".
    EXPECT_EQ(*desc.value()[3].getString("Name"), "p0");
    EXPECT_EQ(*desc.value()[4].getString("Name"), "p3");
    EXPECT_EQ(desc.value()[1].objectId, ids[2]);

    auto asc = service_->find(pb::Query{"Ranking3"}.orderBy("Score", false).limitTo(3));
    ASSERT_TRUE(asc.ok());
    EXPECT_EQ(scoresOf(asc.value()), (std::vector<std::int32_t>{-2147483648, -20, 100}));

    // The filter and the limit work together: 900, 700 and 2147483647 are above 500, and the limit
    // then keeps the first two in descending order. Both 500s stay out because the comparison is
    // strict.
    auto top = service_->find(pb::Query{"Ranking3"}.orderBy("Score", true).limitTo(2).whereGreaterThan("Score", 500));
    ASSERT_TRUE(top.ok());
    EXPECT_EQ(scoresOf(top.value()), (std::vector<std::int32_t>{2147483647, 900}));

    auto above = service_->count(pb::Query{"Ranking3"}.whereGreaterThan("Score", 500).limitTo(1));
    ASSERT_TRUE(above.ok());
    EXPECT_EQ(above.value(), 3);  // strictly greater, limit ignored by count
    // Nothing can be above the largest 32-bit value. A bound turned into "at least value + 1" in
    // 32 bits would overflow here and could match the whole class.
    EXPECT_EQ(service_->count(pb::Query{"Ranking3"}.whereGreaterThan("Score", 2147483647)).value(), 0);
    EXPECT_EQ(service_->count(pb::Query{"Ranking3"}).value(), 8);
    EXPECT_EQ(service_->count(pb::Query{"Ranking4"}).value(), 0);

    // Text fields can be ordered too: of "p0" to "p7" the last one comes first in descending
    // order.
    auto byName = service_->find(pb::Query{"Ranking3"}.orderBy("Name", true).limitTo(1));
    ASSERT_TRUE(byName.ok());
    EXPECT_EQ(*byName.value()[0].getString("Name"), "p7");

    auto got = service_->getRecord("Ranking3", ids[5]);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(got.value().getInt("Score"), 700);
    EXPECT_EQ(service_->getRecord("Ranking3", "nosuchid00").errorCode(), "not_found");
    // The id exists, but under Ranking3. A lookup has to match the class as well as the id.
    EXPECT_EQ(service_->getRecord("Ranking2", ids[5]).errorCode(), "not_found");
}

TEST_P(StoreTest, ARankingClassKeepsEveryPlayersRecordAndServesItsBestFromTheIndex) {
    auto me = newCaller();
    std::mt19937 rng(7);
    std::vector<std::int32_t> all;
    for (int i = 0; i < 130; ++i) {
        auto s = static_cast<std::int32_t>(rng() % 5000);
        all.push_back(s);
        create(me, rankingRecord("Ranking", "n" + std::to_string(i), s));
    }
    std::sort(all.rbegin(), all.rend());
    auto rows = service_->find(pb::Query{"Ranking"}.orderBy("Score", true).limitTo(1000));
    ASSERT_TRUE(rows.ok());
    EXPECT_EQ(scoresOf(rows.value()), all) << "no record is trimmed away";
    EXPECT_EQ(service_->count(pb::Query{"Ranking"}).value(), 130);
    auto top = service_->find(pb::Query{"Ranking"}.orderBy("Score", true).limitTo(100));
    ASSERT_TRUE(top.ok());
    EXPECT_EQ(scoresOf(top.value()), std::vector<std::int32_t>(all.begin(), all.begin() + 100));

    // The probe class is not ranked: it keeps its newest records, whatever they say.
    for (int i = 0; i < 130; ++i) {
        pb::Record r;
        r.className = "TestClass";
        r.set("message", "hello " + std::to_string(i));
        auto made = create(me, r);
        EXPECT_FALSE(made.ranked.has_value());
        EXPECT_FALSE(made.rank.has_value());
    }
    EXPECT_EQ(service_->count(pb::Query{"TestClass"}).value(), 100);
    auto probes = service_->find(pb::Query{"TestClass"}.limitTo(1000));
    ASSERT_TRUE(probes.ok());
    EXPECT_EQ(*probes.value().front().getString("message"), "hello 30");
    EXPECT_EQ(*probes.value().back().getString("message"), "hello 129");
}

TEST_P(StoreTest, ACreateSaysWhetherItMadeTheBestWhereAndOfHowMany) {
    auto me = newCaller();
    auto first = create(me, rankingRecord("Ranking3", "first", 500));
    EXPECT_EQ(first.ranked, true);
    EXPECT_EQ(first.rank, 1);
    EXPECT_EQ(first.total, 1);
    EXPECT_EQ(first.outcome, "new");
    for (int i = 0; i < 99; ++i) create(me, rankingRecord("Ranking3", "p" + std::to_string(i), 1000 + i * 10));
    // Full: the last of the best 100 is the 500.
    auto top = create(me, rankingRecord("Ranking3", "top", 99999));
    EXPECT_EQ(top.ranked, true);
    EXPECT_EQ(top.rank, 1);
    EXPECT_EQ(top.total, 101);
    auto middle = create(me, rankingRecord("Ranking3", "middle", 1500));  // after the older 1500
    EXPECT_EQ(middle.ranked, true);
    auto rows = service_->find(pb::Query{"Ranking3"}.orderBy("Score", true).limitTo(1000));
    ASSERT_TRUE(rows.ok());
    int at = 0;
    for (std::size_t i = 0; i < rows.value().size(); ++i)
        if (rows.value()[i].objectId == middle.objectId) at = static_cast<int>(i) + 1;
    EXPECT_EQ(middle.rank, at);
    const std::int32_t hundredth = rows.value()[99].getInt("Score").value();
    auto tie = create(me, rankingRecord("Ranking3", "tie", hundredth));
    EXPECT_EQ(tie.ranked, false) << "equal to the 100th: the one that reached it first stays ahead";
    EXPECT_EQ(tie.rank, 101);
    auto low = create(me, rankingRecord("Ranking3", "low", 1));
    EXPECT_EQ(low.ranked, false);
    EXPECT_EQ(low.rank, 104);
    EXPECT_EQ(low.total, 104);
    EXPECT_TRUE(service_->getRecord("Ranking3", low.objectId).ok()) << "kept, below the best 100";
    auto place = service_->rankOf("Ranking3", "low");
    ASSERT_TRUE(place.ok()) << place.errorMessage();
    EXPECT_EQ(place.value().rank, 104);
    EXPECT_EQ(place.value().total, 104);
    EXPECT_EQ(place.value().record.objectId, low.objectId);
    EXPECT_EQ(service_->rankOf("Ranking3", "nobody").errorCode(), "not_found");
    EXPECT_EQ(service_->rankOf("TestClass", "low").errorCode(), "invalid_query");
    EXPECT_EQ(service_->rankOf("Nowhere", "low").errorCode(), "unknown_class");
}

// What the rank counts and the index answer, against the records counted by hand, through creates,
// better scores, changes of any kind and deletes, over the whole 32-bit range.
TEST_P(StoreTest, RanksAndCountsMatchTheRecordsThroughEveryKindOfWrite) {
    std::vector<pb::Caller> players;
    for (int i = 0; i < 3; ++i) players.push_back(newCaller());
    struct Kept {
        std::string id, name;
        std::int32_t score;
        std::int64_t order;  // when it reached its score
        std::size_t owner;
    };
    std::vector<Kept> kept;
    std::int64_t clock = 0;
    std::mt19937 rng(11);
    const std::int32_t edges[] = {std::numeric_limits<std::int32_t>::min(), -1, 0, 1, 15, 16, 255, 256, 65535,
                                  std::numeric_limits<std::int32_t>::max()};
    auto pick = [&]() -> std::int32_t {
        if (rng() % 3 == 0) return edges[rng() % std::size(edges)];
        return static_cast<std::int32_t>(rng() % 40) * 37 - 300;  // many ties
    };
    auto check = [&](const char* after) {
        SCOPED_TRACE(after);
        std::vector<Kept> sorted = kept;
        std::sort(sorted.begin(), sorted.end(), [](const Kept& a, const Kept& b) {
            return a.score != b.score ? a.score > b.score : a.order < b.order;
        });
        auto rows = service_->find(pb::Query{"Ranking4"}.orderBy("Score", true).limitTo(1000));
        ASSERT_TRUE(rows.ok());
        ASSERT_EQ(rows.value().size(), sorted.size());
        for (std::size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(rows.value()[i].objectId, sorted[i].id) << i;
        EXPECT_EQ(service_->count(pb::Query{"Ranking4"}).value(), static_cast<std::int64_t>(sorted.size()));
        for (std::int32_t v : {edges[0], edges[1], edges[2], edges[5], edges[8], edges[9], pick(), pick()}) {
            std::int64_t above = 0;
            for (const auto& k : sorted) above += k.score > v;
            EXPECT_EQ(service_->count(pb::Query{"Ranking4"}.whereGreaterThan("Score", v)).value(), above) << v;
            auto filtered = service_->find(pb::Query{"Ranking4"}.orderBy("Score", true).whereGreaterThan("Score", v));
            ASSERT_TRUE(filtered.ok());
            EXPECT_EQ(static_cast<std::int64_t>(filtered.value().size()), std::min<std::int64_t>(above, 100)) << v;
        }
        for (std::size_t i = 0; i < sorted.size(); i += 3) {
            auto place = service_->rankOf("Ranking4", sorted[i].name);
            ASSERT_TRUE(place.ok()) << place.errorMessage();
            EXPECT_EQ(place.value().rank, static_cast<int>(i) + 1) << sorted[i].name;
            EXPECT_EQ(place.value().total, static_cast<std::int64_t>(sorted.size()));
        }
    };
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 30; ++i) {
            const std::size_t who = rng() % players.size();
            const std::string name = "p" + std::to_string(round) + "-" + std::to_string(i);
            const std::int32_t score = pick();
            auto made = create(players[who], rankingRecord("Ranking4", name, score));
            kept.push_back({made.objectId, name, score, ++clock, who});
        }
        check("creates");
        // Submissions of names the class holds: the owner's better score replaces it in place.
        for (int i = 0; i < 10; ++i) {
            Kept& k = kept[rng() % kept.size()];
            const std::int32_t score = pick();
            auto again = create(players[k.owner], rankingRecord("Ranking4", k.name, score));
            EXPECT_EQ(again.objectId, k.id);
            EXPECT_EQ(again.outcome, score > k.score ? "better" : "unchanged");
            if (score > k.score) {
                k.score = score;
                k.order = ++clock;
            }
            EXPECT_EQ(again.getInt("Score"), k.score);
        }
        check("better scores");
        // The owner's changes set any score, higher or lower; a new score counts as reached now.
        for (int i = 0; i < 6; ++i) {
            Kept& k = kept[rng() % kept.size()];
            const std::int32_t score = pick();
            pb::Record change{"Ranking4", k.id, {}};
            change.set("Score", score);
            auto updated = service_->updateRecord(players[k.owner], change);
            ASSERT_TRUE(updated.ok()) << updated.errorMessage();
            if (score != k.score) k.order = ++clock;
            k.score = score;
        }
        check("changes");
        for (int i = 0; i < 4; ++i) {
            const std::size_t at = rng() % kept.size();
            ASSERT_TRUE(service_->deleteRecord(players[kept[at].owner], "Ranking4", kept[at].id).ok());
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(at));
        }
        check("deletes");
    }
    // The counts survive a restart, and nothing else ranks.
    open();
    check("reopened");
    EXPECT_EQ(service_->count(pb::Query{"Ranking5"}).value(), 0);
}

TEST_P(StoreTest, ANameShowsOnceInAClassAndOnlyItsOwnerImprovesIt) {
    auto phone = newCaller();
    auto stranger = newCaller();
    auto first = create(phone, rankingRecord("Ranking2", "Aoi(ID:a1b2c3)", 3000));
    ASSERT_EQ(first.outcome, "new");
    // The same device again: the better score goes to its record, a lower one changes nothing.
    auto better = create(phone, rankingRecord("Ranking2", "Aoi(ID:a1b2c3)", 3500));
    EXPECT_EQ(better.outcome, "better");
    EXPECT_EQ(better.objectId, first.objectId);
    EXPECT_EQ(better.getInt("Score"), 3500);
    auto lower = create(phone, rankingRecord("Ranking2", "Aoi(ID:a1b2c3)", 100));
    EXPECT_EQ(lower.outcome, "unchanged");
    EXPECT_EQ(lower.objectId, first.objectId);
    EXPECT_EQ(lower.getInt("Score"), 3500);
    EXPECT_EQ(create(phone, rankingRecord("Ranking2", "Aoi(ID:a1b2c3)", 3600)).objectId, first.objectId);
    // A name in another form of the same text (decomposed, as some keyboards type it) is that name.
    auto zoe = create(phone, rankingRecord("Ranking5", "Zo\u00EB(ID:z1z2z3)", 10));
    EXPECT_EQ(create(phone, rankingRecord("Ranking5", "Zoe\u0308(ID:z1z2z3)", 20)).objectId, zoe.objectId);
    EXPECT_EQ(service_->rankOf("Ranking5", "Zoe\u0308(ID:z1z2z3)").value().record.objectId, zoe.objectId);
    // Someone else's device cannot take the name, nor touch the record.
    auto taken = service_->createRecord(stranger, rankingRecord("Ranking2", "Aoi(ID:a1b2c3)", 9999));
    EXPECT_EQ(taken.errorCode(), "name_taken");
    EXPECT_EQ(service_->getRecord("Ranking2", first.objectId).value().getInt("Score"), 3600);
    // Another class is another ranking.
    EXPECT_EQ(create(stranger, rankingRecord("Ranking3", "Aoi(ID:a1b2c3)", 1)).outcome, "new");
    // A change of a record's name to one the class holds is refused too.
    auto own = create(stranger, rankingRecord("Ranking2", "Rin(ID:r1r2r3)", 10));
    pb::Record rename{"Ranking2", own.objectId, {}};
    rename.set("Name", "Aoi(ID:a1b2c3)");
    EXPECT_EQ(service_->updateRecord(stranger, rename).errorCode(), "name_taken");
    EXPECT_EQ(service_->count(pb::Query{"Ranking2"}).value(), 2);

    // Logged in on the first device, the account owns what the device made before; logged in on
    // a new device (a reinstall, another server address), it takes those records along.
    auto account = service_->signUp("aoi", "aois-password", phone.installationToken);
    ASSERT_TRUE(account.ok()) << account.errorMessage();
    auto newDevice = newCaller();
    EXPECT_EQ(service_->createRecord(newDevice, rankingRecord("Ranking2", "Aoi(ID:a1b2c3)", 5000)).errorCode(),
              "name_taken")
        << "not logged in, the new device proves nothing";
    auto login = service_->logIn("aoi", "aois-password", newDevice.installationToken);
    ASSERT_TRUE(login.ok());
    auto along = service_->createRecord(pb::Caller{newDevice.installationToken, login.value().token},
                                        rankingRecord("Ranking2", "Aoi(ID:a1b2c3)", 5000));
    ASSERT_TRUE(along.ok()) << along.errorMessage();
    EXPECT_EQ(along.value().objectId, first.objectId);
    EXPECT_EQ(along.value().outcome, "better");
    // A log-in with a token nobody knows adopts nothing and still logs in.
    EXPECT_TRUE(service_->logIn("aoi", "aois-password", std::string(64, 'f')).ok());
}

TEST_P(StoreTest, OfEqualScoresTheOneReachedFirstStaysAheadAlsoAfterAnUpdateInPlace) {
    auto a = newCaller();
    auto b = newCaller();
    auto c = newCaller();
    // C was in the class first, with less; A and B reach 700 after it was made, A first.
    create(c, rankingRecord("Ranking6", "C", 10));
    create(a, rankingRecord("Ranking6", "A", 700));
    create(b, rankingRecord("Ranking6", "B", 700));
    // C reaches 700 last, by a better submission: it goes behind both, not ahead by its age.
    EXPECT_EQ(create(c, rankingRecord("Ranking6", "C", 700)).rank, 3);
    auto names = [&] {
        std::vector<std::string> out;
        const auto rows = service_->find(pb::Query{"Ranking6"}.orderBy("Score", true));
        if (rows.ok())
            for (const auto& r : rows.value()) out.push_back(*r.getString("Name"));
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
    // A falls and comes back by its owner's changes: it reached 700 again last.
    auto aRecord = service_->rankOf("Ranking6", "A").value().record;
    pb::Record change{"Ranking6", aRecord.objectId, {}};
    change.set("Score", 5);
    ASSERT_TRUE(service_->updateRecord(a, change).ok());
    change.set("Score", 700);
    auto back = service_->updateRecord(a, change);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value().rank, 3);
    EXPECT_EQ(back.value().total, 3);
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "C", "A"}));
    // An unchanged submission keeps the place it has.
    EXPECT_EQ(create(b, rankingRecord("Ranking6", "B", 700)).rank, 1);
    open();
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "C", "A"}));
}

TEST_P(StoreTest, ACallerFindsItsOwnRecordsOnly) {
    auto alice = newCaller();
    auto bob = newCaller();
    create(alice, rankingRecord("Ranking5", "alice", 10));
    create(bob, rankingRecord("Ranking5", "bob", 20));
    create(alice, rankingRecord("Ranking5", "alice again", 30));
    // "Mine" is settled from the caller passed beside the query, so the query itself names no
    // owner. Bob's 20 lies between Alice's two scores and would show in the middle if the
    // narrowing failed.
    auto mine = service_->find(alice, pb::Query{"Ranking5"}.orderBy("Score", true).ownedByMe());
    ASSERT_TRUE(mine.ok()) << mine.errorMessage();
    ASSERT_EQ(mine.value().size(), 2u);
    EXPECT_EQ(*mine.value()[0].getString("Name"), "alice again");
    EXPECT_EQ(*mine.value()[1].getString("Name"), "alice");
    EXPECT_EQ(service_->count(bob, pb::Query{"Ranking5"}.ownedByMe()).value(), 1);
    EXPECT_EQ(service_->count(bob, pb::Query{"Ranking5"}).value(), 3) << "a plain query is not narrowed";
    // A logged-in user's records are theirs on any device.
    auto session = service_->signUp("mo", "mos-password");
    ASSERT_TRUE(session.ok());
    // Two different installations share one session, so the user is all they have in common. The
    // phone's record is found from the tablet through the user alone.
    pb::Caller phone{newCaller().installationToken, session.value().token};
    pb::Caller tablet{newCaller().installationToken, session.value().token};
    create(phone, rankingRecord("Ranking5", "mo", 40));
    EXPECT_EQ(service_->count(tablet, pb::Query{"Ranking5"}.ownedByMe()).value(), 1);
    // The same tablet without its session is only an installation, and that installation made
    // nothing. Being used together with the user's session once does not tie it to the user's
    // records.
    EXPECT_EQ(service_->count(pb::Caller{tablet.installationToken, {}}, pb::Query{"Ranking5"}.ownedByMe()).value(), 0);
    // Without an identity there is nothing to be "mine".
    EXPECT_EQ(service_->find(pb::Query{"Ranking5"}.ownedByMe()).errorCode(), "unauthorized");
    // An empty caller and an unknown token get the same error as no caller at all. An empty list
    // would be misleading here, as it would look like an owner without records.
    EXPECT_EQ(service_->find(pb::Caller{}, pb::Query{"Ranking5"}.ownedByMe()).errorCode(), "unauthorized");
    EXPECT_EQ(service_->find(pb::Caller{"invented", {}}, pb::Query{"Ranking5"}.ownedByMe()).errorCode(),
              "unauthorized");
}

TEST_P(StoreTest, OnlyTheOwnerChangesOrDeletes) {
    auto alice = newCaller();
    auto bob = newCaller();
    auto rec = create(alice, rankingRecord("Ranking2", "alice(ID:abc123)", 10));

    // An update names the record by class and id and carries only the fields to change. Bob and
    // Alice send the same object, so the different outcome comes from the caller alone.
    pb::Record change{"Ranking2", rec.objectId, {}};
    change.set("Score", 1);
    EXPECT_EQ(service_->updateRecord(bob, change).errorCode(), "forbidden");
    EXPECT_EQ(service_->deleteRecord(bob, "Ranking2", rec.objectId).errorCode(), "forbidden");
    // The two errors are kept apart: "forbidden" is for a known caller who is not the owner,
    // "unauthorized" for a caller who cannot be identified. The read after these calls proves that
    // none of the refused ones changed the score.
    EXPECT_EQ(service_->deleteRecord(pb::Caller{}, "Ranking2", rec.objectId).errorCode(), "unauthorized");
    EXPECT_EQ(service_->deleteRecord(pb::Caller{"forged-token", {}}, "Ranking2", rec.objectId).errorCode(),
              "unauthorized");
    EXPECT_EQ(service_->getRecord("Ranking2", rec.objectId).value().getInt("Score"), 10);

    change.set("Score", 15);
    auto updated = service_->updateRecord(alice, change);
    ASSERT_TRUE(updated.ok()) << updated.errorMessage();
    EXPECT_EQ(updated.value().getInt("Score"), 15);
    EXPECT_EQ(*updated.value().getString("Name"), "alice(ID:abc123)");  // untouched field kept
    EXPECT_TRUE(service_->deleteRecord(alice, "Ranking2", rec.objectId).ok());
    EXPECT_EQ(service_->deleteRecord(alice, "Ranking2", rec.objectId).errorCode(), "not_found");

    // A record made while logged in also belongs to that user on another device.
    auto session = service_->signUp("carol", "correct horse");
    ASSERT_TRUE(session.ok()) << session.errorMessage();
    // The record is made and deleted with different installations and different session tokens.
    // Only the user behind both sessions is the same, so the delete passes by the user's
    // ownership.
    pb::Caller carolPhone{newCaller().installationToken, session.value().token};
    auto carolRec = create(carolPhone, rankingRecord("Ranking2", "carol", 5));
    auto login = service_->logIn("carol", "correct horse");
    ASSERT_TRUE(login.ok());
    pb::Caller carolTablet{newCaller().installationToken, login.value().token};
    EXPECT_TRUE(service_->deleteRecord(carolTablet, "Ranking2", carolRec.objectId).ok());
    // A bad session token is refused even beside a valid installation token; the call does not
    // fall back to the installation. The record "x" does not exist, yet the answer is about the
    // session, so identity is checked before the record is looked for.
    EXPECT_EQ(service_->deleteRecord(pb::Caller{alice.installationToken, "not-a-session"}, "Ranking2", "x").errorCode(),
              "invalid_session");
}

TEST_P(StoreTest, AccountsHashPasswordsAndTokens) {
    auto session = service_->signUp("dave", "s3cret-password");
    ASSERT_TRUE(session.ok()) << session.errorMessage();
    EXPECT_EQ(session.value().user.name, "dave");
    EXPECT_EQ(session.value().token.size(), 64u);
    EXPECT_EQ(service_->signUp("dave", "another-password").errorCode(), "user_name_taken");
    EXPECT_EQ(service_->signUp("eve", "short").errorCode(), "weak_password");
    EXPECT_EQ(service_->signUp("", "long enough").errorCode(), "invalid_user_name");

    // Reads past the service to see what is really stored. The lookup takes the exact name and its
    // folded key, since a name can be matched by either one.
    auto stored = store_->userByName("dave", pb::FieldRules::nameKey("dave"));
    ASSERT_TRUE(stored.has_value());
    // rfind with position 0 can match only at the start, so this tests for a prefix. The prefix is
    // the usual mark of an Argon2id hash in its encoded form.
    EXPECT_EQ(stored->passwordHash.rfind("$argon2id$", 0), 0u);
    EXPECT_EQ(stored->passwordHash.find("s3cret-password"), std::string::npos);
    // Sessions are found by the token's hash only.
    EXPECT_FALSE(store_->userBySession(session.value().token, 0).has_value());
    EXPECT_TRUE(store_->userBySession(pb::Secrets::sha256Hex(session.value().token), 0).has_value());

    EXPECT_EQ(service_->logIn("dave", "wrong-password").errorCode(), "login_failed");
    // An unknown name and a wrong password must read the same, or the message would tell which
    // names have an account.
    EXPECT_EQ(service_->logIn("nobody-here", "s3cret-password").errorMessage(),
              service_->logIn("dave", "wrong-password").errorMessage());
    auto login = service_->logIn("dave", "s3cret-password");
    ASSERT_TRUE(login.ok());
    EXPECT_NE(login.value().token, session.value().token);
    EXPECT_EQ(service_->currentUser(login.value().token).value().name, "dave");
    // Logging out ends only the session whose token is given. The one from the sign-up has a token
    // of its own and goes on working.
    EXPECT_TRUE(service_->logOut(login.value().token).ok());
    EXPECT_EQ(service_->currentUser(login.value().token).errorCode(), "invalid_session");
    EXPECT_EQ(service_->currentUser(session.value().token).value().name, "dave");  // other session lives
    // An empty token means that nobody tried to log in, so it has its own error, apart from a
    // token that was given but does not hold.
    EXPECT_EQ(service_->currentUser("").errorCode(), "not_logged_in");
}

TEST_P(StoreTest, ExpiredSessionsAreRefused) {
    pb::Service::Limits limits;
    // A negative lifetime puts the expiry one second before the moment of creation, so the test
    // needs no waiting. This second service works on the same store as the fixture's.
    limits.sessionLifetimeMs = -1000;  // every session is born expired
    pb::Service shortLived(*store_, limits);
    auto session = shortLived.signUp("gus", "expired-already");
    ASSERT_TRUE(session.ok()) << session.errorMessage();
    EXPECT_EQ(shortLived.currentUser(session.value().token).errorCode(), "invalid_session");
    auto inst = shortLived.createInstallation();
    ASSERT_TRUE(inst.ok());
    // The installation token is good and would be enough by itself. With an expired session beside
    // it the create is refused, so the record is not quietly filed under the installation only.
    EXPECT_EQ(
        shortLived
            .createRecord(pb::Caller{inst.value().token, session.value().token}, rankingRecord("Ranking", "gus", 1))
            .errorCode(),
        "invalid_session");
}

TEST_P(StoreTest, UserNamesThatDifferOnlyByCaseOrNormalisationAreOne) {
    auto mika = service_->signUp("Mika", "first-password");
    ASSERT_TRUE(mika.ok()) << mika.errorMessage();
    // The third spelling uses full-width letters and the fourth has the Kelvin sign in place of
    // the k. Lowering the case alone would not bring these to "mika"; it takes compatibility
    // normalisation and case folding together.
    for (const char* same : {"mika", "MIKA", "\uFF2D\uFF49\uFF4B\uFF41", "Mi\u212Aa"})
        EXPECT_EQ(service_->signUp(same, "other-password").errorCode(), "user_name_taken") << same;
    auto in = service_->logIn("MIKA", "first-password");
    ASSERT_TRUE(in.ok()) << in.errorMessage();
    EXPECT_EQ(in.value().user.id, mika.value().user.id);
    // The folded form serves for comparing only. The user is shown under the spelling given at
    // sign-up, however the name was typed at log-in.
    EXPECT_EQ(in.value().user.name, "Mika");
    // Stored in NFC, found from either form.
    auto zoe = service_->signUp("Zoe\u0308", "zoes-password");
    ASSERT_TRUE(zoe.ok()) << zoe.errorMessage();
    EXPECT_EQ(zoe.value().user.name, "Zo\u00EB");
    EXPECT_TRUE(service_->logIn("Zo\u00EB", "zoes-password").ok());
    // A zero-width space, a right-to-left override and the control character U+0085, written as
    // its UTF-8 bytes. They are invisible or change how the text around them is shown, so two
    // names could look alike and still differ.
    for (const char* bad : {"mi\u200Bka", "\u202Eakim", "a\xC2\x85"})
        EXPECT_EQ(service_->signUp(bad, "long-enough").errorCode(), "invalid_user_name") << bad;
    // Ranking names are kept in NFC as well.
    auto rec = create(newCaller(), rankingRecord("Ranking2", "Zoe\u0308(ID:abc123)", 5));
    EXPECT_EQ(*service_->getRecord("Ranking2", rec.objectId).value().getString("Name"), "Zo\u00EB(ID:abc123)");
}

// The tables of the first layout (no name keys, no ranked values), in an empty database.
std::string firstLayout(bool pg) {
    const std::string integer = pg ? "BIGINT" : "INTEGER";
    std::string sql = "CREATE TABLE installations (id TEXT PRIMARY KEY, token_hash TEXT NOT NULL UNIQUE, created_ms " +
                      integer +
                      " NOT NULL);\n"
                      "CREATE TABLE users (id TEXT PRIMARY KEY, name TEXT NOT NULL UNIQUE, password_hash TEXT NOT "
                      "NULL, created_ms " +
                      integer +
                      " NOT NULL);\n"
                      "CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, user_id TEXT NOT NULL REFERENCES users(id) "
                      "ON DELETE CASCADE, expires_ms " +
                      integer + " NOT NULL);\n";
    sql += std::string("CREATE TABLE records (seq ") + (pg ? "BIGSERIAL" : "INTEGER") +
           " PRIMARY KEY, id TEXT NOT NULL UNIQUE, class TEXT NOT NULL, owner_installation TEXT NOT NULL, owner_user "
           "TEXT, data " +
           (pg ? "JSONB" : "TEXT") + " NOT NULL, created_ms " + integer + " NOT NULL, updated_ms " + integer +
           " NOT NULL);\n";
    return sql;
}

class StoreLegacyTest : public StoreTest {
protected:
    // Replaces the test's database with one holding `sql`, and opens it.
    void openLegacy(const std::string& sql) {
        service_.reset();
        store_.reset();
        if (GetParam() == "postgresql") {
            ASSERT_TRUE(bbtest::PostgresTestServer::shared().reset());
            ASSERT_TRUE(bbtest::PostgresTestServer::shared().sql(sql));
        } else {
            for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(location() + suffix);
            const std::string file = dir_.file("legacy.sql");
            std::ofstream(file) << sql;
            ASSERT_EQ(std::system(("sqlite3 " + location() + " < " + file).c_str()), 0);
        }
        open();
    }
};

TEST_P(StoreLegacyTest, ADatabaseOfTheFirstLayoutOpensAndGetsItsNameKeys) {
    const bool pg = GetParam() == "postgresql";
    std::string sql = firstLayout(pg);
    // Two users whose names differ only by case, from before that made them one; the older holds
    // the name from now on, the newer keeps its exact spelling.
    const std::string session = pb::Secrets::newToken();
    sql += "INSERT INTO users VALUES ('olderMika1', 'Mika', '" + pb::Secrets::hashPassword("older-password") +
           "', 1), ('newerMika2', 'mika', '" + pb::Secrets::hashPassword("newer-password") + "', 2), ('zoeUser003', " +
           "'Zoe\u0308', '" + pb::Secrets::hashPassword("zoes-password") + "', 3);\n";
    sql += "INSERT INTO sessions VALUES ('" + pb::Secrets::sha256Hex(session) + "', 'newerMika2', 4102444800000);\n";
    sql += "INSERT INTO installations VALUES ('legacyinst01', '" + pb::Secrets::sha256Hex("legacy-token") + "', 1);\n";
    sql +=
        "INSERT INTO records VALUES (1, 'legacyrec1', 'Ranking', 'legacyinst01', NULL, "
        "'{\"Name\":\"old\",\"Score\":7}', "
        "1, 1);\n";
    openLegacy(sql);
    EXPECT_EQ(service_->logIn("Mika", "older-password").value().user.id, "olderMika1");
    EXPECT_EQ(service_->logIn("mika", "newer-password").value().user.id, "newerMika2");
    EXPECT_EQ(service_->logIn("MIKA", "older-password").value().user.id, "olderMika1");
    EXPECT_EQ(service_->logIn("MIKA", "newer-password").errorCode(), "login_failed");
    EXPECT_EQ(service_->logIn("Zo\u00EB", "zoes-password").value().user.id, "zoeUser003");
    EXPECT_EQ(service_->signUp("mIKA", "any-password").errorCode(), "user_name_taken");
    EXPECT_EQ(service_->signUp("ZOË", "any-password").errorCode(), "user_name_taken");
    EXPECT_EQ(service_->currentUser(session).value().name, "mika");
    EXPECT_EQ(*service_->getRecord("Ranking", "legacyrec1").value().getString("Name"), "old");
    EXPECT_TRUE(service_->deleteRecord(pb::Caller{"legacy-token", {}}, "Ranking", "legacyrec1").ok());
    // Opening again changes nothing.
    open();
    EXPECT_EQ(service_->logIn("mika", "newer-password").value().user.id, "newerMika2");
}

TEST_P(StoreLegacyTest, ADatabaseThatKeptTheBest100WithNamesTwiceOpensWithOneRecordPerNameRankedByScore) {
    const bool pg = GetParam() == "postgresql";
    std::string sql = firstLayout(pg);
    sql += "INSERT INTO installations VALUES ('legacyinst01', '" + pb::Secrets::sha256Hex("legacy-token") +
           "', 1), ('legacyinst02', '" + pb::Secrets::sha256Hex("other-token") + "', 1);\n";
    // Stage 5's class: the oldest records are the worst, so a ranking by age would be upside down;
    // "Aoi" came twice (after a reinstall), "Rin" three times with a tie, and stage 2 has its own Aoi.
    struct Row {
        const char *id, *cls, *inst, *name;
        int score;
    };
    const Row rows[] = {
        {"legacyaoi1", "Ranking5", "legacyinst01", "Aoi(ID:a1b2c3)", 300},
        {"legacyrin1", "Ranking5", "legacyinst01", "Rin(ID:r1r2r3)", 900},
        {"legacyaoi2", "Ranking5", "legacyinst02", "Aoi(ID:a1b2c3)", 700},
        {"legacyrin2", "Ranking5", "legacyinst02", "Rin(ID:r1r2r3)", 900},
        {"legacymei1", "Ranking5", "legacyinst01", "Mei(ID:m1m2m3)", 800},
        {"legacyrin3", "Ranking5", "legacyinst01", "Rin(ID:r1r2r3)", 100},
        {"legacyaoi3", "Ranking2", "legacyinst01", "Aoi(ID:a1b2c3)", 50},
    };
    int seq = 0;
    for (const Row& r : rows)
        sql += "INSERT INTO records VALUES (" + std::to_string(++seq) + ", '" + r.id + "', '" + r.cls + "', '" +
               r.inst + "', NULL, '{\"Name\":\"" + r.name + "\",\"Score\":" + std::to_string(r.score) + "}', 1, 1);\n";
    for (int i = 0; i < 40; ++i)
        sql += "INSERT INTO records VALUES (" + std::to_string(++seq) + ", 'legacy" + std::to_string(1000 + i) +
               "', 'Ranking5', 'legacyinst01', NULL, '{\"Name\":\"p" + std::to_string(i) +
               "\",\"Score\":" + std::to_string(10 + i) + "}', 1, 1);\n";
    if (pg) sql += "SELECT setval('records_seq_seq', 100);\n";
    openLegacy(sql);
    // One record per name: of Aoi's the better (the second device's), of Rin's two 900s the older.
    auto ranking = service_->find(pb::Query{"Ranking5"}.orderBy("Score", true).limitTo(1000));
    ASSERT_TRUE(ranking.ok()) << ranking.errorMessage();
    ASSERT_EQ(ranking.value().size(), 43u);
    EXPECT_EQ(ranking.value()[0].objectId, "legacyrin1");
    EXPECT_EQ(ranking.value()[1].objectId, "legacymei1");
    EXPECT_EQ(ranking.value()[2].objectId, "legacyaoi2");
    EXPECT_EQ(ranking.value()[42].getInt("Score"), 10);
    EXPECT_EQ(service_->count(pb::Query{"Ranking5"}).value(), 43);
    EXPECT_EQ(service_->count(pb::Query{"Ranking5"}.whereGreaterThan("Score", 699)).value(), 3);
    EXPECT_EQ(service_->rankOf("Ranking5", "p39").value().rank, 4);
    EXPECT_EQ(service_->rankOf("Ranking2", "Aoi(ID:a1b2c3)").value().total, 1) << "another class, its own record";
    // (SQLite's own tool made the file readable by all: that is narrowed, and said, too.)
    const auto& notes = store_->openingNotes();
    EXPECT_EQ(std::count_if(notes.begin(), notes.end(),
                            [](const std::string& n) { return n.find("3 ranking records") != std::string::npos; }),
              1);
    // From now on the name is one record, which its device improves in place; a new record ties
    // after the older ones.
    auto better =
        service_->createRecord(pb::Caller{"other-token", {}}, rankingRecord("Ranking5", "Aoi(ID:a1b2c3)", 901));
    ASSERT_TRUE(better.ok()) << better.errorMessage();
    EXPECT_EQ(better.value().objectId, "legacyaoi2");
    EXPECT_EQ(better.value().rank, 1);
    EXPECT_EQ(service_->createRecord(pb::Caller{"legacy-token", {}}, rankingRecord("Ranking5", "Aoi(ID:a1b2c3)", 5000))
                  .errorCode(),
              "name_taken");
    auto tie =
        service_->createRecord(pb::Caller{"legacy-token", {}}, rankingRecord("Ranking5", "Sora(ID:s1s2s3)", 900));
    ASSERT_TRUE(tie.ok());
    EXPECT_EQ(tie.value().rank, 3) << "after Rin's 900, reached before";
    // Opening again changes nothing.
    open();
    EXPECT_TRUE(store_->openingNotes().empty());
    EXPECT_EQ(service_->count(pb::Query{"Ranking5"}).value(), 44);
    EXPECT_EQ(service_->rankOf("Ranking5", "Sora(ID:s1s2s3)").value().rank, 3);
}

TEST_P(StoreTest, RepeatedWrongPasswordsLockTheAccountForAGrowingWhileAndTheLockLooksLikeNoAccount) {
    pb::Service::Limits limits;
    limits.loginFailuresBeforeLock = 3;
    limits.loginLockMs = 300;
    // The service's own clock, moved by hand: the slow password hash takes no part in the lock.
    std::int64_t now = pb::nowMs();
    pb::Service guarded(*store_, limits, {}, [&now] { return now; });
    ASSERT_TRUE(guarded.signUp("ken", "the-right-one").ok());
    ASSERT_TRUE(guarded.signUp("other", "the-right-one").ok());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(guarded.logIn("ken", "wrong-" + std::to_string(i)).errorCode(), "login_failed");
        EXPECT_EQ(guarded.logIn("nobody", "wrong-" + std::to_string(i)).errorCode(), "login_failed");
    }
    // A locked account answers exactly as a name no account has, after the same failures.
    auto lockedAnswer = [&](const std::string& password) {
        auto locked = guarded.logIn("KEN", password);
        auto unknown = guarded.logIn("nobody", password);
        EXPECT_EQ(locked.errorCode(), unknown.errorCode());
        EXPECT_EQ(locked.errorMessage(), unknown.errorMessage());
        EXPECT_EQ(locked.error().retryAfterSeconds, unknown.error().retryAfterSeconds);
        return locked.errorCode();
    };
    EXPECT_EQ(lockedAnswer("the-right-one"), "login_failed") << "the right password got in during the lock";
    EXPECT_TRUE(guarded.logIn("other", "the-right-one").ok()) << "another account is not locked";
    now += 299;
    EXPECT_EQ(lockedAnswer("the-right-one"), "login_failed") << "the lock ended early";
    now += 1;
    EXPECT_EQ(guarded.logIn("ken", "wrong-again").errorCode(), "login_failed");  // the fourth: locked twice as long
    now += 599;
    EXPECT_EQ(lockedAnswer("the-right-one"), "login_failed");
    now += 1;
    EXPECT_TRUE(guarded.logIn("ken", "the-right-one").ok());
    // A success starts the count afresh.
    EXPECT_EQ(guarded.logIn("ken", "wrong").errorCode(), "login_failed");
    EXPECT_TRUE(guarded.logIn("ken", "the-right-one").ok());
}

TEST_P(StoreTest, LogOutEverywhereEndsEverySessionOfTheUserOnly) {
    auto first = service_->signUp("ivy", "ivys-password");
    ASSERT_TRUE(first.ok());
    auto second = service_->logIn("ivy", "ivys-password");
    auto third = service_->logIn("ivy", "ivys-password");
    auto other = service_->signUp("jay", "jays-password");
    ASSERT_TRUE(second.ok() && third.ok() && other.ok());
    auto ended = service_->logOutEverywhere(second.value().token);
    ASSERT_TRUE(ended.ok()) << ended.errorMessage();
    // Counts the session from the sign-up and those from the two log-ins. The one whose token made
    // the call is among them, so the same token is refused when it is used again below.
    EXPECT_EQ(ended.value(), 3);
    for (const auto* s : {&first, &second, &third})
        EXPECT_EQ(service_->currentUser(s->value().token).errorCode(), "invalid_session");
    EXPECT_EQ(service_->currentUser(other.value().token).value().name, "jay");
    EXPECT_EQ(service_->logOutEverywhere(second.value().token).errorCode(), "invalid_session");
}

TEST_P(StoreTest, ExpiredSessionsAreDeleted) {
    pb::Service::Limits limits;
    limits.sessionLifetimeMs = -1000;  // every session is born expired
    pb::Service shortLived(*store_, limits);
    auto first = shortLived.signUp("lou", "expired-already");
    ASSERT_TRUE(first.ok());
    const std::string hash = pb::Secrets::sha256Hex(first.value().token);
    // Shows that the lookup can find the session at all. Without it the check after the sweep
    // would also pass if nothing had ever been stored.
    ASSERT_TRUE(store_->userBySession(hash, 0).has_value()) << "the session was never stored";
    // The next log-in sweeps the expired ones away (asked at time 0, a stored one would still show).
    ASSERT_TRUE(shortLived.logIn("lou", "expired-already").ok());
    EXPECT_FALSE(store_->userBySession(hash, 0).has_value()) << "an expired session was kept";
    // So does a restart of the service.
    auto second = shortLived.logIn("lou", "expired-already");
    ASSERT_TRUE(second.ok());
    // Constructing a service on the store is enough to sweep; no call has to be made on it. The
    // session checked here was stored by the log-in just before, so that log-in's own sweep cannot
    // be what removed it.
    pb::Service restarted(*store_);
    EXPECT_FALSE(store_->userBySession(pb::Secrets::sha256Hex(second.value().token), 0).has_value());
}

// Installations that hold no record a while after they were made are removed: one address could
// otherwise add rows forever with POST /api/installations. A device whose installation went asks
// for a new one at its next write (the client does so on "unauthorized").
TEST_P(StoreTest, InstallationsHoldingNoRecordExpire) {
    std::int64_t now = pb::nowMs();
    pb::Service::Limits limits;
    limits.unusedInstallationMs = 7LL * 24 * 3600 * 1000;
    pb::Service service(*store_, limits, {}, [&] { return now; });
    auto make = [&] {
        auto inst = service.createInstallation();
        EXPECT_TRUE(inst.ok()) << inst.errorMessage();
        return pb::Caller{inst.value().token, {}};
    };
    const pb::Caller idle = make(), writer = make(), trimmed = make();
    ASSERT_TRUE(service.createRecord(writer, rankingRecord("Ranking", "kept(ID:aaaaaa)", 10)).ok());
    auto gone = service.createRecord(trimmed, rankingRecord("Ranking2", "gone(ID:bbbbbb)", 10));
    ASSERT_TRUE(gone.ok());
    ASSERT_TRUE(service.deleteRecord(trimmed, "Ranking2", gone.value().objectId).ok());

    // A day later nothing is old enough.
    now += 24LL * 3600 * 1000;
    EXPECT_EQ(store_->removeUnusedInstallations(now - limits.unusedInstallationMs), 0);
    EXPECT_TRUE(service.identify(idle).ok());
    // Past the age, the next new installation sweeps away those without records.
    now += 7LL * 24 * 3600 * 1000;
    const pb::Caller fresh = make();
    EXPECT_EQ(service.identify(idle).errorCode(), "unauthorized");
    EXPECT_EQ(service.identify(trimmed).errorCode(), "unauthorized");
    EXPECT_TRUE(service.identify(writer).ok()) << "an installation that holds a record was removed";
    EXPECT_TRUE(service.identify(fresh).ok()) << "a new installation was removed";
    EXPECT_EQ(service.find(pb::Query("Ranking")).value().size(), 1u);
}

// After the database restarts, every pooled connection is broken; each used to cost the request
// that found it (503), so the first requests after a restart failed, one per pooled connection.
// A broken connection is now found before it is used and replaced, and a read whose connection
// breaks under it runs once more on a new one: once the database is back, nothing fails.
TEST(PostgresRestartTest, NoRequestFailsOnceTheDatabaseIsBack) {
    bbtest::PostgresTestServer pg;  // a cluster of its own, since it is restarted
    ASSERT_TRUE(pg.ok()) << pg.error();
    auto store = server::StoreFactory::open(pg.url(), 4);
    pb::Service service(*store);
    const pb::Caller caller{service.createInstallation().value().token, {}};
    auto rec = service.createRecord(caller, rankingRecord("Ranking", "Kei(ID:aaaaaa)", 100));
    ASSERT_TRUE(rec.ok()) << rec.errorMessage();
    ASSERT_TRUE(service.signUp("kei", "keis-password").ok());
    std::atomic<int> failed{0}, done{0};
    // Every kind of request the API makes, each checked.
    auto mixed = [&](int i) {
        const int score = 200 + i;
        const bool ok[] = {
            service.find(pb::Query("Ranking").orderBy("Score", true).limitTo(10)).ok(),
            service.count(pb::Query("Ranking")).ok(),
            service.getRecord("Ranking", rec.value().objectId).ok(),
            service.identify(caller).ok(),
            service.best("Ranking").ok(),
            service.createRecord(caller, rankingRecord("Ranking2", "Kei(ID:aaaaaa)", score)).ok(),
            service.createInstallation().ok(),
            service.logIn("kei", "keis-password").ok(),
        };
        for (bool b : ok) {
            ++done;
            if (!b) ++failed;
        }
    };
    auto inParallel = [&](int threads, int each) {
        std::vector<std::thread> ts;
        for (int t = 0; t < threads; ++t)
            ts.emplace_back([&, t] {
                for (int i = 0; i < each; ++i) mixed(t * 100 + i);
            });
        for (auto& t : ts) t.join();
    };
    inParallel(8, 3);  // the pool now holds a connection for each of 8 threads
    ASSERT_EQ(failed.load(), 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(pg.restart());
        failed = 0;
        done = 0;
        mixed(0);          // one after the other
        inParallel(8, 3);  // and all at once
        EXPECT_EQ(failed.load(), 0) << failed.load() << " of " << done.load() << " requests failed after the restart";
    }
}

// The second line of defence alone: a statement that finds its connection broken runs once more
// on a new one when that is safe (a read, the BEGIN of a write's transaction).
TEST(PostgresRestartTest, AReadOrATransactionWhoseConnectionBrokeRunsOnceMoreOnANewOne) {
    bbtest::PostgresTestServer pg;
    ASSERT_TRUE(pg.ok()) << pg.error();
    server::PostgresStore store(pg.url(), 4, false);
    pb::Service service(store);
    const pb::Caller caller{service.createInstallation().value().token, {}};
    ASSERT_TRUE(service.createRecord(caller, rankingRecord("Ranking", "Rei(ID:aaaaaa)", 5)).ok());
    ASSERT_TRUE(pg.restart());
    for (int i = 0; i < 6; ++i) {  // past every pooled connection
        EXPECT_TRUE(service.find(pb::Query("Ranking")).ok()) << i;
        EXPECT_TRUE(service.identify(caller).ok()) << i;
        EXPECT_TRUE(service.createRecord(caller, rankingRecord("Ranking", "Rei(ID:aaaaaa)", 10 + i)).ok()) << i;
    }
}

TEST_P(StoreTest, HostileTextIsStoredAsPlainData) {
    auto me = newCaller();
    const std::vector<std::string> names{
        "Robert'); DROP TABLE records;--", "\" OR 1=1 --", "a\\b$.\"Score\"",     "名前(ID:abc123)",
        "<script>alert(1)</script>",       "%s%n",         "' || (SELECT 1) || '"};
    // The scores fall from 100 in step with the index, so the descending query returns the names
    // in the order of the list and they can be compared one by one.
    for (std::size_t i = 0; i < names.size(); ++i)
        create(me, rankingRecord("Ranking5", names[i], static_cast<std::int32_t>(100 - i)));
    auto rows = service_->find(pb::Query{"Ranking5"}.orderBy("Score", true));
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows.value().size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(*rows.value()[i].getString("Name"), names[i]);
    // A field name that looks like SQL is refused by the rules, never reaches the engine.
    EXPECT_EQ(service_->find(pb::Query{"Ranking5"}.orderBy("Score) DESC; DROP TABLE records;--", true)).errorCode(),
              "invalid_query");
    EXPECT_EQ(service_->find(pb::Query{"Ranking5; DROP TABLE records"}).errorCode(), "unknown_class");
    // The class still holds its full number of records, so neither the names nor the refused
    // queries had any effect on the table.
    EXPECT_EQ(service_->count(pb::Query{"Ranking5"}).value(), static_cast<std::int64_t>(names.size()));
}

TEST_P(StoreTest, ConcurrentSubmissionsKeepEachNamesBestOnce) {
    constexpr int kThreads = 12;
    constexpr int kEach = 25;
    constexpr int kNames = 5;  // each device submits under five names, again and again
    std::vector<pb::Caller> callers;
    for (int t = 0; t < kThreads; ++t) callers.push_back(newCaller());
    std::map<std::string, std::int32_t> best;
    std::mutex bestMutex;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 rng(static_cast<unsigned>(t) + 1);
            for (int i = 0; i < kEach; ++i) {
                auto s = static_cast<std::int32_t>(rng() % 100000);
                const std::string name = "t" + std::to_string(t) + "-" + std::to_string(i % kNames);
                auto res = service_->createRecord(callers[t], rankingRecord("Ranking6", name, s));
                if (!res.ok()) {
                    failures++;
                    continue;
                }
                std::lock_guard lock(bestMutex);
                best[name] = std::max(best.count(name) ? best[name] : std::numeric_limits<std::int32_t>::min(), s);
                if (i % 5 == 0) (void)service_->count(pb::Query{"Ranking6"});
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    std::vector<std::int32_t> all;
    for (const auto& [name, score] : best) all.push_back(score);
    std::sort(all.rbegin(), all.rend());
    auto rows = service_->find(pb::Query{"Ranking6"}.orderBy("Score", true).limitTo(1000));
    ASSERT_TRUE(rows.ok());
    EXPECT_EQ(scoresOf(rows.value()), all);
    EXPECT_EQ(service_->count(pb::Query{"Ranking6"}).value(), kThreads * kNames);
    for (const auto& r : rows.value()) EXPECT_EQ(r.getInt("Score"), best[*r.getString("Name")]);
}

TEST_P(StoreTest, DataSurvivesReopening) {
    auto me = newCaller();
    auto rec = create(me, rankingRecord("Ranking4", "keeper", 4242));
    auto session = service_->signUp("frank", "long-password");
    ASSERT_TRUE(session.ok());
    // Replaces both the store and the service, so the answers below can come only from the
    // database. The caller and the session are plain tokens held by the test and stay usable.
    open();
    auto got = service_->getRecord("Ranking4", rec.objectId);
    ASSERT_TRUE(got.ok()) << got.errorMessage();
    EXPECT_EQ(*got.value().getString("Name"), "keeper");
    EXPECT_EQ(service_->currentUser(session.value().token).value().name, "frank");
    EXPECT_TRUE(service_->deleteRecord(me, "Ranking4", rec.objectId).ok());  // identity survives too
    EXPECT_TRUE(service_->logIn("frank", "long-password").ok());
}

// The answer a descending top-100 query gets from the database itself.
std::string databaseAnswer(pb::Service& service, const std::string& cls) {
    auto rows = service.find(pb::Query{cls}.orderBy("Score", true).limitTo(100));
    EXPECT_TRUE(rows.ok()) << rows.errorMessage();
    nlohmann::json results = nlohmann::json::array();
    if (rows.ok())
        for (const auto& r : rows.value()) results.push_back(server::RecordJson::of(r));
    return nlohmann::json{{"results", results}}.dump();
}

TEST_P(StoreTest, HotBoardStaysEqualToTheDatabaseUnderConcurrentWrites) {
    // Never read again: what this server writes must keep it exact on its own (on PostgreSQL too,
    // for the writes of this one server).
    server::RankingBoard board(*service_, {"Ranking2", "Ranking3"}, std::chrono::milliseconds(0));
    server::RankingBoard::View view;
    ASSERT_TRUE(board.snapshot("Ranking2", view).ok());  // loaded before the writes, changed in place after
    constexpr int kThreads = 8, kEach = 60;
    std::vector<pb::Caller> callers;
    for (int t = 0; t < kThreads; ++t) callers.push_back(newCaller());
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 rng(static_cast<unsigned>(t) * 7 + 3);
            std::vector<std::string> mine;
            for (int i = 0; i < kEach; ++i) {
                const auto op = rng() % 10;
                // Scores from a small range: many ties, settled by who reached them first.
                const auto score = static_cast<std::int32_t>(rng() % 80);
                if (op == 0 && !mine.empty()) {
                    pb::Record change{"Ranking2", mine[rng() % mine.size()], {}};
                    change.set("Score", score);
                    auto r = service_->updateRecord(callers[t], change);
                    if (!r.ok() && r.errorCode() != "not_found") failures++;  // deleted meanwhile is fine
                } else if (op == 1 && !mine.empty()) {
                    auto r = service_->deleteRecord(callers[t], "Ranking2", mine[rng() % mine.size()]);
                    if (!r.ok() && r.errorCode() != "not_found") failures++;
                } else {
                    // Some names come back: the device's better score then goes to its record.
                    auto r = service_->createRecord(
                        callers[t],
                        rankingRecord("Ranking2", "t" + std::to_string(t) + "-" + std::to_string(rng() % 40), score));
                    if (r.ok())
                        mine.push_back(r.value().objectId);
                    else
                        failures++;
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    auto snap = board.snapshot("Ranking2", view);
    ASSERT_TRUE(snap.ok()) << snap.errorMessage();
    EXPECT_EQ(snap.value()->answer, databaseAnswer(*service_, "Ranking2"));
    const auto best = store_->best("Ranking2", pb::KeepBest{"Score", 100}, 100);
    ASSERT_EQ(snap.value()->rows.size(), best.size());
    for (std::size_t i = 0; i < best.size(); ++i) EXPECT_EQ(snap.value()->rows[i]->reached, best[i].reached) << i;
    EXPECT_EQ(snap.value()->complete, service_->count(pb::Query{"Ranking2"}).value() <= 100);
    // An untouched class is read once, as it is.
    auto other = board.snapshot("Ranking3", view);
    ASSERT_TRUE(other.ok());
    EXPECT_EQ(other.value()->answer, R"({"results":[]})");
}

TEST_P(StoreTest, HotBoardTakesAWriteReplayedOntoAListReadAfterIt) {
    // A read of the database may begin after a batch of creates committed but before the board
    // got its changes: they then arrive on a list that holds them already, and must leave it so.
    auto me = newCaller();
    // Fills the class exactly, with scores from 100 to 199. The board then reads a list that
    // already contains the final state.
    for (int i = 0; i < 100; ++i) create(me, rankingRecord("Ranking6", "p" + std::to_string(i), 100 + i));
    server::RankingBoard board(*service_, {"Ranking6"}, std::chrono::milliseconds(0));
    server::RankingBoard::View view;
    ASSERT_TRUE(board.snapshot("Ranking6", view).ok());
    const auto best = store_->best("Ranking6", pb::KeepBest{"Score", 100}, 100);
    ASSERT_EQ(best.size(), 100u);
    // The batch as the store reported it: X entered above the last record (trimming one that is
    // gone now), then the create of the best record trimmed X.
    pb::RankedRecord x{rankingRecord("Ranking6", "x", best.back().record.getInt("Score").value() + 1), 1};
    x.record.objectId = "xxxxxxxxxx";
    pb::RankedChange enter{"Ranking6", true, x, {"gone000000"}};
    pb::RankedChange top{"Ranking6", true, best.front(), {x.record.objectId}};
    // The first change brings X in and names a trimmed id the list does not hold. The second
    // brings in the 199, which is already listed and must not appear twice, and takes X out again.
    // The order counts: the other way round, X would be left on the list.
    board.apply({enter, top});
    auto snap = board.snapshot("Ranking6", view);
    ASSERT_TRUE(snap.ok());
    EXPECT_EQ(snap.value()->answer, databaseAnswer(*service_, "Ranking6"));
}

TEST_P(StoreTest, HotBoardOfAClassHoldingMoreThanItListsReadsAgainOnlyWhenItMustGuess) {
    // A class of 130 players: the board lists the best 100.
    auto me = newCaller();
    std::vector<std::string> ids;
    for (int i = 0; i < 130; ++i)
        ids.push_back(create(me, rankingRecord("Ranking4", "p" + std::to_string(i), 1000 + i)).objectId);
    server::RankingBoard board(*service_, {"Ranking4"}, std::chrono::milliseconds(0));
    server::RankingBoard::View view;
    std::uint64_t version = 0;
    std::chrono::steady_clock::time_point readAt{};
    auto expectEqualToTheDatabase = [&](const char* after, bool readAgain) {
        auto snap = board.snapshot("Ranking4", view);
        ASSERT_TRUE(snap.ok()) << snap.errorMessage();
        EXPECT_EQ(snap.value()->rows.size(), 100u) << after;
        EXPECT_FALSE(snap.value()->complete) << after;
        auto db = service_->find(pb::Query{"Ranking4"}.orderBy("Score", true).limitTo(100));
        ASSERT_TRUE(db.ok());
        std::vector<std::string> want, have;
        for (const auto& r : db.value()) want.push_back(r.objectId);
        for (const auto& r : snap.value()->rows) have.push_back(r->record.objectId);
        EXPECT_EQ(have, want) << after;
        // A change applied in place keeps the time of the read the list came from.
        EXPECT_EQ(snap.value()->readAt != readAt, readAgain) << after;
        EXPECT_NE(snap.value()->version, version) << after;
        version = snap.value()->version;
        readAt = snap.value()->readAt;
    };
    expectEqualToTheDatabase("the first read", true);
    EXPECT_FALSE(board.snapshot("Ranking4", view).value()->answerFor(101).has_value());  // the 101st is unknown here
    // A newcomer below the cut, and one of the unlisted rising into the list: both in place.
    create(me, rankingRecord("Ranking4", "low", 1));
    create(me, rankingRecord("Ranking4", "p3", 5000));
    expectEqualToTheDatabase("a rise from below the list", false);
    // Deleting a listed record lets an unlisted one move up, and lowering one to the end of the list
    // may move it below unlisted ones: the board cannot tell which, so it reads the database again.
    ASSERT_TRUE(service_->deleteRecord(me, "Ranking4", ids[129]).ok());
    expectEqualToTheDatabase("a delete", true);
    pb::Record lowered{"Ranking4", ids[128], {}};
    lowered.set("Score", 1);
    ASSERT_TRUE(service_->updateRecord(me, lowered).ok());
    expectEqualToTheDatabase("an update", true);
    EXPECT_EQ(service_->count(pb::Query{"Ranking4"}).value(), 130);
    EXPECT_EQ(board.snapshot("Ranking4", view).value()->answer.substr(0, 12), "{\"results\":[");
}

TEST_P(StoreTest, TheDatabaseAndItsJournalFilesAreReadableByTheirOwnerOnly) {
    if (GetParam() != "sqlite") GTEST_SKIP() << "PostgreSQL keeps its files in its own cluster";
    auto modeOf = [](const std::string& file) {
        struct stat st {};
        return ::stat(file.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
    };
    // The file the test opened, written to, with its -wal and -shm beside it while open.
    create(newCaller(), rankingRecord("Ranking", "a", 1));
    for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_EQ(modeOf(location() + suffix), 0600) << suffix;
    EXPECT_TRUE(store_->openingNotes().empty());
    // A database an earlier version left readable by everyone is narrowed to its owner on open.
    service_.reset();
    store_.reset();
    for (const char* suffix : {"", "-wal", "-shm"})
        if (modeOf(location() + suffix) >= 0) ::chmod((location() + suffix).c_str(), 0644);
    ::chmod(location().c_str(), 0644);
    open();
    EXPECT_EQ(modeOf(location()), 0600);
    ASSERT_FALSE(store_->openingNotes().empty());
    EXPECT_NE(store_->openingNotes()[0].find("was readable by others (mode 0644); it is now 0600"), std::string::npos)
        << store_->openingNotes()[0];
    create(newCaller(), rankingRecord("Ranking", "b", 2));
    for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_EQ(modeOf(location() + suffix), 0600) << suffix;
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& test) { return test.param; });
INSTANTIATE_TEST_SUITE_P(Engines, StoreLegacyTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& test) { return test.param; });

}  // namespace
