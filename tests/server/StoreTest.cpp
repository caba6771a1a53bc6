// The store and the backend rules on both of the server's engines: the same cases run on SQLite
// and PostgreSQL.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "platform/backend/FieldRules.h"
#include "platform/backend/Secrets.h"
#include "platform/backend/Service.h"
#include "platform/backend/Store.h"
#include "server/RankingBoard.h"
#include "server/RecordJson.h"
#include "server/StoreFactory.h"
#include "tests/server/PostgresTestServer.h"
#include "tests/support/TempDir.h"

namespace pb = platform::backend;
namespace fs = std::filesystem;

namespace {

pb::Record rankingRecord(const std::string& cls, const std::string& name, std::int32_t score) {
    pb::Record r;
    r.className = cls;
    r.set("Name", name);
    r.set("Score", score);
    return r;
}

std::vector<std::int32_t> scoresOf(const std::vector<pb::Record>& records) {
    std::vector<std::int32_t> out;
    for (const auto& r : records) out.push_back(r.getInt("Score").value_or(-1));
    return out;
}

class StoreTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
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

    void open() {
        service_.reset();
        store_.reset();
        store_ = server::StoreFactory::open(location(), 8);
        ASSERT_EQ(store_->engineName(), GetParam());
        service_ = std::make_unique<pb::Service>(*store_);
    }

    pb::Caller newCaller() {
        auto inst = service_->createInstallation();
        EXPECT_TRUE(inst.ok()) << inst.errorMessage();
        return pb::Caller{inst.value().token, {}};
    }

    pb::Record create(const pb::Caller& c, pb::Record r) {
        auto res = service_->createRecord(c, std::move(r));
        EXPECT_TRUE(res.ok()) << res.errorMessage();
        return res.ok() ? res.value() : pb::Record{};
    }

    bbtest::TempDir dir_{"bb-store"};
    std::unique_ptr<pb::Store> store_;
    std::unique_ptr<pb::Service> service_;
};

TEST_P(StoreTest, QueriesOrderLimitFilterAndCount) {
    auto me = newCaller();
    const std::vector<std::int32_t> scores{500, 100, 900, 500, -20, 700, 2147483647, -2147483648};
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < scores.size(); ++i)
        ids.push_back(create(me, rankingRecord("Ranking3", "p" + std::to_string(i), scores[i])).objectId);

    std::set<std::string> unique(ids.begin(), ids.end());
    EXPECT_EQ(unique.size(), ids.size());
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

    auto top = service_->find(pb::Query{"Ranking3"}.orderBy("Score", true).limitTo(2).whereGreaterThan("Score", 500));
    ASSERT_TRUE(top.ok());
    EXPECT_EQ(scoresOf(top.value()), (std::vector<std::int32_t>{2147483647, 900}));

    auto above = service_->count(pb::Query{"Ranking3"}.whereGreaterThan("Score", 500).limitTo(1));
    ASSERT_TRUE(above.ok());
    EXPECT_EQ(above.value(), 3);  // strictly greater, limit ignored by count
    EXPECT_EQ(service_->count(pb::Query{"Ranking3"}.whereGreaterThan("Score", 2147483647)).value(), 0);
    EXPECT_EQ(service_->count(pb::Query{"Ranking3"}).value(), 8);
    EXPECT_EQ(service_->count(pb::Query{"Ranking4"}).value(), 0);

    auto byName = service_->find(pb::Query{"Ranking3"}.orderBy("Name", true).limitTo(1));
    ASSERT_TRUE(byName.ok());
    EXPECT_EQ(*byName.value()[0].getString("Name"), "p7");

    auto got = service_->getRecord("Ranking3", ids[5]);
    ASSERT_TRUE(got.ok());
    EXPECT_EQ(got.value().getInt("Score"), 700);
    EXPECT_EQ(service_->getRecord("Ranking3", "nosuchid00").errorCode(), "not_found");
    EXPECT_EQ(service_->getRecord("Ranking2", ids[5]).errorCode(), "not_found");
}

TEST_P(StoreTest, RankingClassKeepsItsBest100) {
    auto me = newCaller();
    std::mt19937 rng(7);
    std::vector<std::int32_t> all;
    for (int i = 0; i < 130; ++i) {
        auto s = static_cast<std::int32_t>(rng() % 5000);
        all.push_back(s);
        create(me, rankingRecord("Ranking", "n" + std::to_string(i), s));
    }
    std::sort(all.rbegin(), all.rend());
    all.resize(100);
    auto rows = service_->find(pb::Query{"Ranking"}.orderBy("Score", true).limitTo(1000));
    ASSERT_TRUE(rows.ok());
    EXPECT_EQ(scoresOf(rows.value()), all);
    EXPECT_EQ(service_->count(pb::Query{"Ranking"}).value(), 100);

    // A changed score counts in the next trim: the best record lowered to -1 goes first.
    pb::Record lowered{"Ranking", rows.value()[0].objectId, {}};
    lowered.set("Score", -1);
    ASSERT_TRUE(service_->updateRecord(me, lowered).ok());
    auto newcomer = create(me, rankingRecord("Ranking", "late", 0));
    EXPECT_EQ(service_->getRecord("Ranking", lowered.objectId).errorCode(), "not_found");
    EXPECT_TRUE(service_->getRecord("Ranking", newcomer.objectId).ok());
    EXPECT_EQ(service_->count(pb::Query("Ranking")).value(), 100);

    // The probe class is not ranked: it keeps its newest records, whatever they say.
    for (int i = 0; i < 130; ++i) {
        pb::Record r;
        r.className = "TestClass";
        r.set("message", "hello " + std::to_string(i));
        auto made = create(me, r);
        EXPECT_FALSE(made.ranked.has_value());
    }
    EXPECT_EQ(service_->count(pb::Query{"TestClass"}).value(), 100);
    auto probes = service_->find(pb::Query{"TestClass"}.limitTo(1000));
    ASSERT_TRUE(probes.ok());
    EXPECT_EQ(*probes.value().front().getString("message"), "hello 30");
    EXPECT_EQ(*probes.value().back().getString("message"), "hello 129");
}

TEST_P(StoreTest, ACreateSaysWhetherItMadeTheBestAndWhere) {
    auto me = newCaller();
    auto first = create(me, rankingRecord("Ranking3", "first", 500));
    EXPECT_EQ(first.ranked, true);
    EXPECT_EQ(first.rank, 1);
    for (int i = 0; i < 99; ++i) create(me, rankingRecord("Ranking3", "p" + std::to_string(i), 1000 + i * 10));
    // Full: the last of the best 100 is the 500.
    auto top = create(me, rankingRecord("Ranking3", "top", 99999));
    EXPECT_EQ(top.ranked, true);
    EXPECT_EQ(top.rank, 1);
    auto middle = create(me, rankingRecord("Ranking3", "middle", 1500));  // after the older 1500: 100 - 50 + 1
    EXPECT_EQ(middle.ranked, true);
    auto rows = service_->find(pb::Query{"Ranking3"}.orderBy("Score", true).limitTo(100));
    ASSERT_TRUE(rows.ok());
    int at = 0;
    for (std::size_t i = 0; i < rows.value().size(); ++i)
        if (rows.value()[i].objectId == middle.objectId) at = static_cast<int>(i) + 1;
    EXPECT_EQ(middle.rank, at);
    const std::int32_t last = rows.value().back().getInt("Score").value();
    auto tie = create(me, rankingRecord("Ranking3", "tie", last));
    EXPECT_EQ(tie.ranked, false) << "equal to the last: the older record stays";
    EXPECT_FALSE(tie.rank.has_value());
    auto low = create(me, rankingRecord("Ranking3", "low", 1));
    EXPECT_EQ(low.ranked, false);
    EXPECT_EQ(service_->getRecord("Ranking3", low.objectId).errorCode(), "not_found");
}

TEST_P(StoreTest, ACallerFindsItsOwnRecordsOnly) {
    auto alice = newCaller();
    auto bob = newCaller();
    create(alice, rankingRecord("Ranking5", "alice", 10));
    create(bob, rankingRecord("Ranking5", "bob", 20));
    create(alice, rankingRecord("Ranking5", "alice again", 30));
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
    pb::Caller phone{newCaller().installationToken, session.value().token};
    pb::Caller tablet{newCaller().installationToken, session.value().token};
    create(phone, rankingRecord("Ranking5", "mo", 40));
    EXPECT_EQ(service_->count(tablet, pb::Query{"Ranking5"}.ownedByMe()).value(), 1);
    EXPECT_EQ(service_->count(pb::Caller{tablet.installationToken, {}}, pb::Query{"Ranking5"}.ownedByMe()).value(), 0);
    // Without an identity there is nothing to be "mine".
    EXPECT_EQ(service_->find(pb::Query{"Ranking5"}.ownedByMe()).errorCode(), "unauthorized");
    EXPECT_EQ(service_->find(pb::Caller{}, pb::Query{"Ranking5"}.ownedByMe()).errorCode(), "unauthorized");
    EXPECT_EQ(service_->find(pb::Caller{"invented", {}}, pb::Query{"Ranking5"}.ownedByMe()).errorCode(),
              "unauthorized");
}

TEST_P(StoreTest, OnlyTheOwnerChangesOrDeletes) {
    auto alice = newCaller();
    auto bob = newCaller();
    auto rec = create(alice, rankingRecord("Ranking2", "alice(ID:abc123)", 10));

    pb::Record change{"Ranking2", rec.objectId, {}};
    change.set("Score", 1);
    EXPECT_EQ(service_->updateRecord(bob, change).errorCode(), "forbidden");
    EXPECT_EQ(service_->deleteRecord(bob, "Ranking2", rec.objectId).errorCode(), "forbidden");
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
    pb::Caller carolPhone{newCaller().installationToken, session.value().token};
    auto carolRec = create(carolPhone, rankingRecord("Ranking2", "carol", 5));
    auto login = service_->logIn("carol", "correct horse");
    ASSERT_TRUE(login.ok());
    pb::Caller carolTablet{newCaller().installationToken, login.value().token};
    EXPECT_TRUE(service_->deleteRecord(carolTablet, "Ranking2", carolRec.objectId).ok());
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

    auto stored = store_->userByName("dave", pb::FieldRules::nameKey("dave"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->passwordHash.rfind("$argon2id$", 0), 0u);
    EXPECT_EQ(stored->passwordHash.find("s3cret-password"), std::string::npos);
    // Sessions are found by the token's hash only.
    EXPECT_FALSE(store_->userBySession(session.value().token, 0).has_value());
    EXPECT_TRUE(store_->userBySession(pb::Secrets::sha256Hex(session.value().token), 0).has_value());

    EXPECT_EQ(service_->logIn("dave", "wrong-password").errorCode(), "login_failed");
    EXPECT_EQ(service_->logIn("nobody-here", "s3cret-password").errorMessage(),
              service_->logIn("dave", "wrong-password").errorMessage());
    auto login = service_->logIn("dave", "s3cret-password");
    ASSERT_TRUE(login.ok());
    EXPECT_NE(login.value().token, session.value().token);
    EXPECT_EQ(service_->currentUser(login.value().token).value().name, "dave");
    EXPECT_TRUE(service_->logOut(login.value().token).ok());
    EXPECT_EQ(service_->currentUser(login.value().token).errorCode(), "invalid_session");
    EXPECT_EQ(service_->currentUser(session.value().token).value().name, "dave");  // other session lives
    EXPECT_EQ(service_->currentUser("").errorCode(), "not_logged_in");
}

TEST_P(StoreTest, ExpiredSessionsAreRefused) {
    pb::Service::Limits limits;
    limits.sessionLifetimeMs = -1000;  // every session is born expired
    pb::Service shortLived(*store_, limits);
    auto session = shortLived.signUp("gus", "expired-already");
    ASSERT_TRUE(session.ok()) << session.errorMessage();
    EXPECT_EQ(shortLived.currentUser(session.value().token).errorCode(), "invalid_session");
    auto inst = shortLived.createInstallation();
    ASSERT_TRUE(inst.ok());
    EXPECT_EQ(
        shortLived
            .createRecord(pb::Caller{inst.value().token, session.value().token}, rankingRecord("Ranking", "gus", 1))
            .errorCode(),
        "invalid_session");
}

TEST_P(StoreTest, UserNamesThatDifferOnlyByCaseOrNormalisationAreOne) {
    auto mika = service_->signUp("Mika", "first-password");
    ASSERT_TRUE(mika.ok()) << mika.errorMessage();
    for (const char* same : {"mika", "MIKA", "\uFF2D\uFF49\uFF4B\uFF41", "Mi\u212Aa"})
        EXPECT_EQ(service_->signUp(same, "other-password").errorCode(), "user_name_taken") << same;
    auto in = service_->logIn("MIKA", "first-password");
    ASSERT_TRUE(in.ok()) << in.errorMessage();
    EXPECT_EQ(in.value().user.id, mika.value().user.id);
    EXPECT_EQ(in.value().user.name, "Mika");
    // Stored in NFC, found from either form.
    auto zoe = service_->signUp("Zoe\u0308", "zoes-password");
    ASSERT_TRUE(zoe.ok()) << zoe.errorMessage();
    EXPECT_EQ(zoe.value().user.name, "Zo\u00EB");
    EXPECT_TRUE(service_->logIn("Zo\u00EB", "zoes-password").ok());
    for (const char* bad : {"mi\u200Bka", "\u202Eakim", "a\xC2\x85"})
        EXPECT_EQ(service_->signUp(bad, "long-enough").errorCode(), "invalid_user_name") << bad;
    // Ranking names are kept in NFC as well.
    auto rec = create(newCaller(), rankingRecord("Ranking2", "Zoe\u0308(ID:abc123)", 5));
    EXPECT_EQ(*service_->getRecord("Ranking2", rec.objectId).value().getString("Name"), "Zo\u00EB(ID:abc123)");
}

TEST_P(StoreTest, ADatabaseOfTheFirstLayoutOpensAndGetsItsNameKeys) {
    service_.reset();
    store_.reset();
    const bool pg = GetParam() == "postgresql";
    if (pg) {
        ASSERT_TRUE(bbtest::PostgresTestServer::shared().reset());
    } else {
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(location() + suffix);
    }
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
    if (pg) {
        ASSERT_TRUE(bbtest::PostgresTestServer::shared().sql(sql));
    } else {
        const std::string file = dir_.file("legacy.sql");
        std::ofstream(file) << sql;
        ASSERT_EQ(std::system(("sqlite3 " + location() + " < " + file).c_str()), 0);
    }
    open();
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

TEST_P(StoreTest, RepeatedWrongPasswordsLockTheAccountForAGrowingWhile) {
    pb::Service::Limits limits;
    limits.loginFailuresBeforeLock = 3;
    limits.loginLockMs = 300;
    // The service's own clock, moved by hand: the slow password hash takes no part in the lock.
    std::int64_t now = pb::nowMs();
    pb::Service guarded(*store_, limits, {}, [&now] { return now; });
    ASSERT_TRUE(guarded.signUp("ken", "the-right-one").ok());
    ASSERT_TRUE(guarded.signUp("other", "the-right-one").ok());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(guarded.logIn("ken", "wrong-" + std::to_string(i)).errorCode(), "login_failed");
    auto locked = guarded.logIn("KEN", "the-right-one");
    EXPECT_EQ(locked.errorCode(), "login_locked") << "the right password got in during the lock";
    EXPECT_GE(locked.error().retryAfterSeconds, 1);
    EXPECT_TRUE(guarded.logIn("other", "the-right-one").ok()) << "another account is not locked";
    now += 299;
    EXPECT_EQ(guarded.logIn("ken", "the-right-one").errorCode(), "login_locked") << "the lock ended early";
    now += 1;
    EXPECT_EQ(guarded.logIn("ken", "wrong-again").errorCode(), "login_failed");  // the fourth: locked twice as long
    now += 599;
    EXPECT_EQ(guarded.logIn("ken", "the-right-one").errorCode(), "login_locked");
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
    ASSERT_TRUE(store_->userBySession(hash, 0).has_value()) << "the session was never stored";
    // The next log-in sweeps the expired ones away (asked at time 0, a stored one would still show).
    ASSERT_TRUE(shortLived.logIn("lou", "expired-already").ok());
    EXPECT_FALSE(store_->userBySession(hash, 0).has_value()) << "an expired session was kept";
    // So does a restart of the service.
    auto second = shortLived.logIn("lou", "expired-already");
    ASSERT_TRUE(second.ok());
    pb::Service restarted(*store_);
    EXPECT_FALSE(store_->userBySession(pb::Secrets::sha256Hex(second.value().token), 0).has_value());
}

TEST_P(StoreTest, HostileTextIsStoredAsPlainData) {
    auto me = newCaller();
    const std::vector<std::string> names{
        "Robert'); DROP TABLE records;--", "\" OR 1=1 --", "a\\b$.\"Score\"",     "名前(ID:abc123)",
        "<script>alert(1)</script>",       "%s%n",         "' || (SELECT 1) || '"};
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
    EXPECT_EQ(service_->count(pb::Query{"Ranking5"}).value(), static_cast<std::int64_t>(names.size()));
}

TEST_P(StoreTest, ConcurrentSubmissionsKeepBest100) {
    constexpr int kThreads = 12;
    constexpr int kEach = 25;
    std::vector<pb::Caller> callers;
    for (int t = 0; t < kThreads; ++t) callers.push_back(newCaller());
    std::vector<std::vector<std::int32_t>> submitted(kThreads);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 rng(static_cast<unsigned>(t) + 1);
            for (int i = 0; i < kEach; ++i) {
                auto s = static_cast<std::int32_t>(rng() % 100000);
                auto res = service_->createRecord(callers[t], rankingRecord("Ranking6", "t" + std::to_string(t), s));
                if (res.ok())
                    submitted[t].push_back(s);
                else
                    failures++;
                if (i % 5 == 0) (void)service_->count(pb::Query{"Ranking6"});
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    std::vector<std::int32_t> all;
    for (auto& v : submitted) all.insert(all.end(), v.begin(), v.end());
    std::sort(all.rbegin(), all.rend());
    all.resize(100);
    auto rows = service_->find(pb::Query{"Ranking6"}.orderBy("Score", true).limitTo(1000));
    ASSERT_TRUE(rows.ok());
    EXPECT_EQ(scoresOf(rows.value()), all);
}

TEST_P(StoreTest, DataSurvivesReopening) {
    auto me = newCaller();
    auto rec = create(me, rankingRecord("Ranking4", "keeper", 4242));
    auto session = service_->signUp("frank", "long-password");
    ASSERT_TRUE(session.ok());
    open();
    auto got = service_->getRecord("Ranking4", rec.objectId);
    ASSERT_TRUE(got.ok()) << got.errorMessage();
    EXPECT_EQ(*got.value().getString("Name"), "keeper");
    EXPECT_EQ(service_->currentUser(session.value().token).value().name, "frank");
    EXPECT_TRUE(service_->deleteRecord(me, "Ranking4", rec.objectId).ok());  // identity survives too
    EXPECT_TRUE(service_->logIn("frank", "long-password").ok());
}

// The answer a descending top query gets from the database itself.
std::string databaseAnswer(pb::Service& service, const std::string& cls) {
    auto rows = service.find(pb::Query{cls}.orderBy("Score", true).limitTo(1000));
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
                // Scores from a small range: many ties, settled by creation order.
                const auto score = static_cast<std::int32_t>(rng() % 80);
                if (op == 0 && !mine.empty()) {
                    pb::Record change{"Ranking2", mine[rng() % mine.size()], {}};
                    change.set("Score", score);
                    auto r = service_->updateRecord(callers[t], change);
                    if (!r.ok() && r.errorCode() != "not_found") failures++;  // trimmed meanwhile is fine
                } else if (op == 1 && !mine.empty()) {
                    auto r = service_->deleteRecord(callers[t], "Ranking2", mine[rng() % mine.size()]);
                    if (!r.ok() && r.errorCode() != "not_found") failures++;
                } else {
                    auto r =
                        service_->createRecord(callers[t], rankingRecord("Ranking2", "t" + std::to_string(t), score));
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
    const auto best = store_->best("Ranking2", pb::KeepBest{"Score", 100}, 101);
    ASSERT_EQ(snap.value()->rows.size(), best.size());
    for (std::size_t i = 0; i < best.size(); ++i) EXPECT_EQ(snap.value()->rows[i]->seq, best[i].seq) << i;
    EXPECT_TRUE(snap.value()->complete);
    // An untouched class is read once, as it is.
    auto other = board.snapshot("Ranking3", view);
    ASSERT_TRUE(other.ok());
    EXPECT_EQ(other.value()->answer, R"({"results":[]})");
}

TEST_P(StoreTest, HotBoardTakesAWriteReplayedOntoAListReadAfterIt) {
    // A read of the database may begin after a batch of creates committed but before the board
    // got its changes: they then arrive on a list that holds them already, and must leave it so.
    auto me = newCaller();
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
    board.apply({enter, top});
    auto snap = board.snapshot("Ranking6", view);
    ASSERT_TRUE(snap.ok());
    EXPECT_EQ(snap.value()->answer, databaseAnswer(*service_, "Ranking6"));
}

TEST_P(StoreTest, HotBoardOfAClassHoldingMoreThanItKeepsReadsAgainWhenItMustGuess) {
    // A class filled past the best 100 (as under an older, larger rule): 130 records of one owner.
    auto me = newCaller();
    const auto owner = service_->identify(me);
    ASSERT_TRUE(owner.ok());
    std::vector<std::string> ids;
    for (int i = 0; i < 130; ++i) {
        auto r = rankingRecord("Ranking4", "old" + std::to_string(i), 1000 + i);
        r.objectId = "legacy" + std::to_string(1000 + i);
        ids.push_back(r.objectId);
        store_->createRecord(r, owner.value(), pb::KeepBest{"Score", 1000});
    }
    server::RankingBoard board(*service_, {"Ranking4"}, std::chrono::milliseconds(0));
    server::RankingBoard::View view;
    auto expectEqualToTheDatabase = [&](std::size_t rows, bool complete, const char* after) {
        auto snap = board.snapshot("Ranking4", view);
        ASSERT_TRUE(snap.ok()) << snap.errorMessage();
        EXPECT_EQ(snap.value()->rows.size(), rows) << after;
        EXPECT_EQ(snap.value()->complete, complete) << after;
        auto db = service_->find(pb::Query{"Ranking4"}.orderBy("Score", true).limitTo(static_cast<int>(rows)));
        ASSERT_TRUE(db.ok());
        std::vector<std::string> want, have;
        for (const auto& r : db.value()) want.push_back(r.objectId);
        for (const auto& r : snap.value()->rows) have.push_back(r->record.objectId);
        EXPECT_EQ(have, want) << after;
    };
    expectEqualToTheDatabase(100, false, "the first read");
    EXPECT_FALSE(board.snapshot("Ranking4", view).value()->answerFor(101).has_value());  // the 101st is unknown here
    // Deleting a listed record lets an unlisted one move up, and lowering one may move it below
    // unlisted ones: the board cannot tell which, so it reads the database again.
    ASSERT_TRUE(service_->deleteRecord(me, "Ranking4", ids[129]).ok());
    expectEqualToTheDatabase(100, false, "a delete");
    pb::Record lowered{"Ranking4", ids[128], {}};
    lowered.set("Score", 1);
    ASSERT_TRUE(service_->updateRecord(me, lowered).ok());
    expectEqualToTheDatabase(100, false, "an update");
    // A create trims the class to its best 100 in the same transaction: the list is all of it.
    create(me, rankingRecord("Ranking4", "new", 1050));
    EXPECT_EQ(service_->count(pb::Query{"Ranking4"}).value(), 100);
    expectEqualToTheDatabase(100, true, "a create");
    EXPECT_EQ(board.snapshot("Ranking4", view).value()->answer, databaseAnswer(*service_, "Ranking4"));
}

TEST_P(StoreTest, RecordsStoredWithoutTheirRankValueAreTrimmedByScoreNotAge) {
    // Records from before the ranked-value column: stored without it (no rule given).
    auto me = newCaller();
    const auto owner = service_->identify(me);
    ASSERT_TRUE(owner.ok());
    for (int i = 0; i < 100; ++i) {
        auto r = rankingRecord("Ranking5", "old" + std::to_string(i), 1000 + i);  // the oldest is the worst
        r.objectId = "legacy" + std::to_string(1000 + i);
        store_->createRecord(r, owner.value(), std::nullopt);
    }
    create(me, rankingRecord("Ranking5", "new", 1050));
    auto rows = service_->find(pb::Query{"Ranking5"}.orderBy("Score", true).limitTo(1000));
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows.value().size(), 100u);
    EXPECT_EQ(rows.value().front().getInt("Score"), 1099);  // the best old record stayed
    EXPECT_EQ(rows.value().back().getInt("Score"), 1001);   // the worst one went
}

INSTANTIATE_TEST_SUITE_P(Engines, StoreTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& test) { return test.param; });

}  // namespace
