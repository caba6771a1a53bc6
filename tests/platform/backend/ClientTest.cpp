// The game's backend client on both transports: embedded (in-process store) and HTTP (a real
// server on a loopback port). Callbacks must run only inside deliverCompletions().
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/backend/Client.h"
#include "platform/backend/Service.h"
#include "platform/backend/SqliteStore.h"
#include "platform/backend/Store.h"
#include "server/ApiHandler.h"
#include "server/HttpServer.h"
#include "tests/support/BackendServers.h"
#include "tests/support/TempDir.h"

namespace pb = platform::backend;
namespace fs = std::filesystem;

namespace {

// A real server for the HTTP cases.
struct TestServer {
    explicit TestServer(const std::string& db)
        : store(std::make_unique<pb::SqliteStore>(db, 2)),
          service(*store),
          handler(service, server::ApiLimits{1000, 2000, 10000, 20000, std::chrono::milliseconds(1000)}),
          http(handler, server::HttpLimits{}) {
        // Port 0 lets the kernel choose a free port, so servers of parallel test runs do not
        // collide. Callers read the chosen one from http.port().
        http.start("127.0.0.1", 0, 2);
    }
    // The order of these members matters: each is built from the one before it, and destruction
    // runs in reverse, so the HTTP server goes first and the store last.
    std::unique_ptr<pb::Store> store;
    pb::Service service;
    server::ApiHandler handler;
    server::HttpServer http;
};

// Waits for the work and delivers, like a frame of the game loop would.
template <typename T>
T settle(pb::Client& client, const std::optional<T>& slot) {
    // Waiting alone runs no callback; it only makes sure the worker has finished. Delivering
    // without waiting could come too early and leave the slot empty.
    client.waitUntilIdle();
    client.deliverCompletions();
    EXPECT_TRUE(slot.has_value()) << "the callback did not run";
    // An empty slot becomes an error result, so a caller that goes on to read errorCode() gets
    // "missing" rather than undefined behaviour.
    return slot.value_or(T(pb::Error{"missing", "callback did not run"}));
}

// Leaves objectId empty. Where such a save ends up is decided by the name and its owner: it may
// create a record, or better an existing one as the Ranking4 test shows.
pb::Record ranking(const std::string& cls, const std::string& name, std::int32_t score) {
    pb::Record r;
    r.className = cls;
    r.set("Name", name);
    r.set("Score", score);
    return r;
}

// The parameter is the transport's name, "embedded" or "http", and the same test bodies run on
// both. Tests get their clients from device(), which hides the difference: one name stands for one
// data directory and so for one identity.
class ClientTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        // server_ stays null for the embedded transport, and device() uses exactly that to choose
        // between the two.
        if (GetParam() == "http") server_ = std::make_unique<TestServer>(dir_.file("server.sqlite"));
    }
    // A client as one device: its own data directory.
    std::unique_ptr<pb::Client> device(const std::string& name) {
        pb::ClientConfig config;
        // Embedded devices share one database file to see each other's records, as two players on
        // one machine would.
        config.dataDir = dir_.file(name);
        // On HTTP the devices meet in the server's store. Embedded clients have no server between
        // them, so they meet in a shared database file instead.
        if (server_)
            config.serverUrl = "http://127.0.0.1:" + std::to_string(server_->http.port());
        else
            embeddedShared(config);
        return std::make_unique<pb::Client>(config);
    }
    void embeddedShared(pb::ClientConfig& config) {
        // Identity files are per data dir; the database is shared through a symlink.
        fs::create_directories(config.dataDir);
        // Creates an empty file first, so that the link does not lead nowhere. SQLite takes an
        // empty file for a new database.
        if (!fs::exists(dir_.file("shared.sqlite"))) std::ofstream(dir_.file("shared.sqlite")).close();
        // A test may ask for the same device twice to act out a restart. The link is there already
        // then, and create_symlink would throw on it.
        if (!fs::exists(config.dataDir + "/backend.sqlite"))
            fs::create_symlink(dir_.file("shared.sqlite"), config.dataDir + "/backend.sqlite");
    }

    // Declared before server_, so it is destroyed after it: the server lets go of its database
    // before the directory around it goes.
    bbtest::TempDir dir_{"bb-client"};
    std::unique_ptr<TestServer> server_;
};

// Shows the two halves of a completion apart: after waitUntilIdle() the work is done but the slot
// is still empty, and deliverCompletions() then fills it on the thread that calls it.
TEST_P(ClientTest, CallbacksRunOnlyInDeliverCompletionsOnTheCallingThread) {
    auto client = device("a");
    EXPECT_EQ(client->transportName(), GetParam());
    std::optional<pb::Result<pb::Record>> saved;
    std::thread::id ranOn;
    client->save(ranking("Ranking", "first(ID:aaaaaa)", 120), [&](const pb::Result<pb::Record>& r) {
        saved = r;
        ranOn = std::this_thread::get_id();
    });
    client->waitUntilIdle();
    EXPECT_FALSE(saved.has_value()) << "a callback ran outside deliverCompletions()";
    // The return value is the number of callbacks run: 1 for the save, and 0 at the second call
    // below, so a completion is not delivered twice.
    EXPECT_EQ(client->deliverCompletions(), 1u);
    ASSERT_TRUE(saved.has_value());
    EXPECT_TRUE(saved->ok()) << saved->errorMessage();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(saved->value().objectId.size(), 10u);
    EXPECT_EQ(client->deliverCompletions(), 0u);
    EXPECT_TRUE(client->networkReachable());
}

// One device saves 300, 700 and 500 and another saves 600 in the same class. The test then reads
// the common ranking, deletes with and without the right to, and restarts the owner.
TEST_P(ClientTest, RankingOperationsAndOwnership) {
    auto me = device("me");
    auto other = device("other");
    // Keeps the ids in the order of the saves: mine[0] is the record of 300, mine[1] that of 700.
    std::vector<std::string> mine;
    for (int s : {300, 700, 500}) {
        std::optional<pb::Result<pb::Record>> r;
        me->save(ranking("Ranking2", "me" + std::to_string(s), s), [&](const auto& x) { r = x; });
        auto rec = settle(*me, r);
        ASSERT_TRUE(rec.ok()) << rec.errorMessage();
        mine.push_back(rec.value().objectId);
    }
    std::optional<pb::Result<pb::Record>> theirs;
    other->save(ranking("Ranking2", "other", 600), [&](const auto& x) { theirs = x; });
    ASSERT_TRUE(settle(*other, theirs).ok());

    std::optional<pb::Result<std::vector<pb::Record>>> rows;
    // Of the four records, descending order gives 700, 600, 500, 300, and the limit cuts off the
    // last. The other device's record in second place shows that the list is not limited to one's
    // own.
    me->find(pb::Query("Ranking2").orderBy("Score", true).limitTo(3), [&](const auto& x) { rows = x; });
    auto top = settle(*me, rows);
    ASSERT_TRUE(top.ok()) << top.errorMessage();
    ASSERT_EQ(top.value().size(), 3u);
    EXPECT_EQ(top.value()[0].getInt("Score"), 700);
    EXPECT_EQ(*top.value()[1].getString("Name"), "other");
    EXPECT_EQ(top.value()[2].getInt("Score"), 500);

    std::optional<pb::Result<std::int64_t>> n;
    // The comparison is strict: 700 and 600 count, the record of exactly 500 does not, which gives
    // 2.
    me->count(pb::Query("Ranking2").whereGreaterThan("Score", 500), [&](const auto& x) { n = x; });
    EXPECT_EQ(settle(*me, n).value(), 2);

    // Another device may not delete my record; I may.
    std::optional<pb::Status> refused;
    // Runs before the owner's own removal, so the record still exists and the refusal can only be
    // about ownership.
    other->remove("Ranking2", mine[1], [&](const pb::Status& s) { refused = s; });
    auto st = settle(*other, refused);
    EXPECT_FALSE(st.ok());
    EXPECT_EQ(st.errorCode(), "forbidden");
    EXPECT_FALSE(st.errorMessage().empty());
    std::optional<pb::Status> removed;
    me->remove("Ranking2", mine[1], [&](const pb::Status& s) { removed = s; });
    EXPECT_TRUE(settle(*me, removed).ok());

    // The identity outlives the client object: a restarted game still owns its records.
    me.reset();
    // The same name leads to the same data directory, where the new client finds the identity of
    // the one just destroyed. With a fresh identity the removal below would be refused, as it was
    // for the other device.
    auto again = device("me");
    std::optional<pb::Status> later;
    again->remove("Ranking2", mine[0], [&](const pb::Status& s) { later = s; });
    EXPECT_TRUE(settle(*again, later).ok());

    std::optional<pb::Result<pb::Record>> bad;
    // A name of 65 characters is refused as a completion with "invalid_field", not by an exception
    // or a shortened name.
    again->save(ranking("Ranking2", std::string(65, 'x'), 1), [&](const auto& x) { bad = x; });
    EXPECT_EQ(settle(*again, bad).errorCode(), "invalid_field");
}

// Follows one record from its first save to a better score. The rival's 800 is saved first, so the
// device's 500 must come back with rank 2.
TEST_P(ClientTest, ASaveSaysWhetherItRankedAndTheDeviceFindsItsOwnRecord) {
    auto me = device("ranked");
    auto other = device("rival");
    std::optional<pb::Result<pb::Record>> rival;
    other->save(ranking("Ranking5", "rival(ID:rrrrrr)", 800), [&](const auto& x) { rival = x; });
    ASSERT_TRUE(settle(*other, rival).ok());
    std::optional<pb::Result<pb::Record>> saved;
    me->save(ranking("Ranking5", "me(ID:mmmmmm)", 500), [&](const auto& x) { saved = x; });
    auto created = settle(*me, saved);
    ASSERT_TRUE(created.ok()) << created.errorMessage();
    EXPECT_EQ(created.value().ranked, true);
    EXPECT_EQ(created.value().rank, 2);

    std::optional<pb::Result<std::vector<pb::Record>>> mine;
    // Two records are in the class by now, so a single row in the answer shows that the filter
    // works by owner.
    me->find(pb::Query("Ranking5").orderBy("Score", true).ownedByMe(), [&](const auto& x) { mine = x; });
    auto own = settle(*me, mine);
    ASSERT_TRUE(own.ok()) << own.errorMessage();
    ASSERT_EQ(own.value().size(), 1u);
    EXPECT_EQ(own.value()[0].objectId, created.value().objectId);
    // A better score replaces the record in place.
    pb::Record better = own.value()[0];
    // The record keeps its objectId, which makes the save an update. The name is left out on
    // purpose: the answer must still contain it, so an update changes the fields it is given and
    // keeps the rest.
    better.fields.erase("Name");
    better.set("Score", 900);
    std::optional<pb::Result<pb::Record>> updated;
    me->save(better, [&](const auto& x) { updated = x; });
    auto up = settle(*me, updated);
    ASSERT_TRUE(up.ok()) << up.errorMessage();
    EXPECT_EQ(up.value().objectId, created.value().objectId);
    EXPECT_EQ(*up.value().getString("Name"), "me(ID:mmmmmm)");
    std::optional<pb::Result<std::int64_t>> count;
    // The class holds two records, and the other device counts only its own. The update did not
    // change who owns what.
    other->count(pb::Query("Ranking5").ownedByMe(), [&](const auto& x) { count = x; });
    EXPECT_EQ(settle(*other, count).value(), 1);
}

// Follows one account through sign-up, restart, log-out, a log-out from another device and a wrong
// password. What the device keeps between runs is the session; the password must not appear in its
// files.
TEST_P(ClientTest, AccountsKeepTheSessionNotThePassword) {
    auto client = device("acct");
    EXPECT_FALSE(client->loggedIn());
    std::optional<pb::Status> up;
    client->signUp("hana", "pitch-and-swing", [&](const pb::Status& s) { up = s; });
    ASSERT_TRUE(settle(*client, up).ok()) << up->errorMessage();
    // Signing up also logs in: there is a current user without a separate call to logIn().
    EXPECT_EQ(client->currentUserName(), "hana");

    std::optional<pb::Status> dup;
    client->signUp("hana", "pitch-and-swing", [&](const pb::Status& s) { dup = s; });
    EXPECT_EQ(settle(*client, dup).errorMessage(), "This user name is already taken.");

    client.reset();
    // The data directory is the same, so the user name is known before any request.
    // refreshCurrentUser() then asks whether the stored session still holds.
    auto restarted = device("acct");
    EXPECT_EQ(restarted->currentUserName(), "hana");
    std::optional<pb::Status> check;
    restarted->refreshCurrentUser([&](const pb::Status& s) { check = s; });
    EXPECT_TRUE(settle(*restarted, check).ok());

    for (const auto& entry : fs::directory_iterator(dir_.file("acct"))) {
        // The rest of the file name depends on the transport, so only its beginning is compared.
        // rfind with position 0 looks at the start of the name and nowhere else.
        if (entry.path().filename().string().rfind("backend-identity-", 0) != 0) continue;
        std::ifstream in(entry.path());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.find("pitch-and-swing"), std::string::npos);
        struct stat st {};
        stat(entry.path().c_str(), &st);
        // The mask 077 picks out the permissions of group and others: mode 0600 gives 0 and
        // passes, 0640 gives 040 and fails.
        EXPECT_EQ(st.st_mode & 077, 0u) << "identity file readable by others";
    }

    std::optional<pb::Status> out;
    restarted->logOut([&](const pb::Status& s) { out = s; });
    EXPECT_TRUE(settle(*restarted, out).ok());
    EXPECT_FALSE(restarted->loggedIn());
    // Logged in on two devices, logged out of both from one.
    auto phone = device("phone");
    // Both devices get a session of their own for the same account, which is what the log-out from
    // everywhere has to end.
    for (auto* d : {restarted.get(), phone.get()}) {
        std::optional<pb::Status> in;
        d->logIn("hana", "pitch-and-swing", [&](const pb::Status& s) { in = s; });
        ASSERT_TRUE(settle(*d, in).ok());
    }
    std::optional<pb::Status> everywhere;
    phone->logOutEverywhere([&](const pb::Status& s) { everywhere = s; });
    EXPECT_TRUE(settle(*phone, everywhere).ok());
    EXPECT_FALSE(phone->loggedIn());
    std::optional<pb::Status> stale;
    // This device was not told that its session ended and finds out when it asks. The answer
    // "invalid_session" must also clear the local session, or the game would go on showing a user
    // who is logged out.
    restarted->refreshCurrentUser([&](const pb::Status& s) { stale = s; });
    EXPECT_EQ(settle(*restarted, stale).errorCode(), "invalid_session");
    EXPECT_FALSE(restarted->loggedIn());
    std::optional<pb::Status> wrong;
    // The message does not say which of the two was wrong, and the failed attempt leaves the
    // client logged out.
    restarted->logIn("hana", "not-the-password", [&](const pb::Status& s) { wrong = s; });
    auto w = settle(*restarted, wrong);
    EXPECT_EQ(w.errorMessage(), "The user name or password is incorrect.");
    EXPECT_FALSE(restarted->loggedIn());
    std::optional<pb::Status> in;
    // Neither the ended session nor the failed attempt stands in the way of a correct log-in on
    // the same client.
    restarted->logIn("hana", "pitch-and-swing", [&](const pb::Status& s) { in = s; });
    EXPECT_TRUE(settle(*restarted, in).ok());
    EXPECT_EQ(restarted->currentUserName(), "hana");
}

// With 800 and 300 from another device, a new 500 is second of three. The second half ties that
// record to an account and carries it over to a new device.
TEST_P(ClientTest, APlacesIsReadByNameAndALogInTakesTheDevicesRecordsAlong) {
    auto me = device("placed");
    auto other = device("others");
    for (int s : {800, 300}) {
        std::optional<pb::Result<pb::Record>> r;
        other->save(ranking("Ranking4", "other" + std::to_string(s), s), [&](const auto& x) { r = x; });
        ASSERT_TRUE(settle(*other, r).ok());
    }
    std::optional<pb::Result<pb::Record>> saved;
    me->save(ranking("Ranking4", "me(ID:m1m2m3)", 500), [&](const auto& x) { saved = x; });
    const auto created = settle(*me, saved);
    ASSERT_TRUE(created.ok()) << created.errorMessage();
    EXPECT_EQ(created.value().outcome, "new");
    EXPECT_EQ(created.value().total, 3);
    std::optional<pb::Result<pb::Record>> place;
    // Asked by the device that does not own the record: a place is looked up by name, not by
    // owner. It gives the same record, rank and total as the save did.
    other->rankOf("Ranking4", "me(ID:m1m2m3)", [&](const auto& x) { place = x; });
    const auto p = settle(*other, place);
    ASSERT_TRUE(p.ok()) << p.errorMessage();
    EXPECT_EQ(p.value().objectId, created.value().objectId);
    EXPECT_EQ(p.value().rank, 2);
    EXPECT_EQ(p.value().total, 3);
    EXPECT_EQ(p.value().getInt("Score"), 500);
    std::optional<pb::Result<pb::Record>> none;
    // An unknown name is an error completion with its own code, not an empty record, so callers
    // can tell it from a failed connection.
    other->rankOf("Ranking4", "nobody(ID:000000)", [&](const auto& x) { none = x; });
    EXPECT_EQ(settle(*other, none).errorCode(), "not_found");

    // The player signs up on this device, then plays on a new one: there the name is refused
    // until they log in, and then it is theirs, with its record.
    std::optional<pb::Status> up;
    // Signing up after the save is what links the record already on this device to the account.
    // The log-in on the new device relies on it.
    me->signUp("mm-player", "mm-password", [&](const pb::Status& s) { up = s; });
    ASSERT_TRUE(settle(*me, up).ok());
    auto newDevice = device("new-device");
    std::optional<pb::Result<pb::Record>> refused;
    // The score would be better, but the name belongs to someone else as far as this device can
    // show, so the save is refused and the record stays at 500.
    newDevice->save(ranking("Ranking4", "me(ID:m1m2m3)", 900), [&](const auto& x) { refused = x; });
    EXPECT_EQ(settle(*newDevice, refused).errorCode(), "name_taken");
    std::optional<pb::Status> in;
    newDevice->logIn("mm-player", "mm-password", [&](const pb::Status& s) { in = s; });
    ASSERT_TRUE(settle(*newDevice, in).ok());
    std::optional<pb::Result<pb::Record>> along;
    // The same save as the refused one; only the log-in lies between them. It lands on the
    // existing record, with the objectId unchanged, and 900 against 800 and 300 puts it first.
    newDevice->save(ranking("Ranking4", "me(ID:m1m2m3)", 900), [&](const auto& x) { along = x; });
    const auto a = settle(*newDevice, along);
    ASSERT_TRUE(a.ok()) << a.errorMessage();
    EXPECT_EQ(a.value().objectId, created.value().objectId);
    EXPECT_EQ(a.value().outcome, "better");
    EXPECT_EQ(a.value().rank, 1);
    EXPECT_EQ(a.value().ranked, true);
}

// Runs the tests of the fixture once per transport. The last argument puts the transport into the
// test's name, so a failure shows which one it was; GoogleTest accepts only letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(Transports, ClientTest, ::testing::Values("embedded", "http"),
                         [](const auto& test) { return test.param; });

// Lets the kernel pick a port, notes it and gives it back. The socket never listens, so a
// connection to that port is refused as long as no other program takes it.
int freeClosedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

// A refused connection has its own code, "network", apart from a server that answers badly. It
// also turns networkReachable() off, which the bad answers in the safety tests must not do.
TEST(HttpClientTest, UnreachableServerGivesAClearErrorAndNoReachability) {
    bbtest::TempDir dir{"bb-client"};
    pb::ClientConfig config;
    config.dataDir = dir.path;
    config.serverUrl = "http://127.0.0.1:" + std::to_string(freeClosedPort());
    pb::Client client(config);
    std::optional<pb::Result<std::vector<pb::Record>>> rows;
    client.find(pb::Query("Ranking").orderBy("Score", true), [&](const auto& r) { rows = r; });
    auto r = settle(client, rows);
    EXPECT_EQ(r.errorCode(), "network");
    EXPECT_NE(r.errorMessage().find("Cannot reach the ranking server"), std::string::npos) << r.errorMessage();
    EXPECT_FALSE(client.networkReachable());
    std::optional<pb::Status> login;
    // Account calls report the missing server in the same way, so a log-in that could not be tried
    // is not taken for a wrong password.
    client.logIn("a", "password1", [&](const pb::Status& s) { login = s; });
    EXPECT_EQ(settle(client, login).errorCode(), "network");
}

// The server removes installations that hold no record after a while: the device's next write
// gets "unauthorized", and the client asks for a new installation and goes through with it.
TEST(HttpClientTest, ADeviceWhoseInstallationWasRemovedGetsANewOneAtItsNextWrite) {
    bbtest::TempDir dir{"bb-client"};
    TestServer server(dir.file("server.sqlite"));
    pb::ClientConfig config;
    config.dataDir = dir.file("device");
    config.serverUrl = "http://127.0.0.1:" + std::to_string(server.http.port());
    pb::Client client(config);
    std::optional<pb::Result<std::vector<pb::Record>>> mine;
    // A question about one's own records needs an identity, so this gives the device an
    // installation without making it save anything.
    client.find(pb::Query("Ranking").ownedByMe(), [&](const auto& r) { mine = r; });
    ASSERT_TRUE(settle(client, mine).ok());  // the device has its installation, and no record
    // Goes to the store directly instead of waiting for the server's own clean-up. The limit lies
    // a second ahead of now, so the installation made a moment ago counts as old enough; exactly
    // one is removed.
    ASSERT_EQ(server.store->removeUnusedInstallations(pb::nowMs() + 1000), 1);
    std::optional<pb::Result<pb::Record>> saved;
    client.save(ranking("Ranking", "back(ID:aaaaaa)", 42), [&](const auto& r) { saved = r; });
    auto r = settle(client, saved);
    ASSERT_TRUE(r.ok()) << r.errorMessage();
    // Empties the slot before it is used again. With the old result still in it, settle() could
    // not notice a callback that did not run.
    mine.reset();
    client.find(pb::Query("Ranking").ownedByMe(), [&](const auto& x) { mine = x; });
    auto own = settle(client, mine);
    ASSERT_TRUE(own.ok());
    EXPECT_EQ(own.value().size(), 1u) << "the new installation does not own the record it saved";
}

// The counterpart to the refused connection: the server can be reached but stays silent. The code
// must be "timeout", with a message of its own.
TEST(HttpClientTest, ASilentServerRunsIntoTheTimeout) {
    // Listens but never answers: the connection is accepted by the kernel, the request hangs.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(fd, 8), 0);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    pb::ClientConfig config;
    config.serverUrl = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
    // Shortens the limit for the whole request, so the test takes a fraction of a second.
    config.totalTimeoutMs = 300;
    pb::Client client(config);
    std::optional<pb::Result<std::int64_t>> n;
    client.count(pb::Query("Ranking"), [&](const auto& r) { n = r; });
    auto r = settle(client, n);
    EXPECT_EQ(r.errorCode(), "timeout");
    EXPECT_NE(r.errorMessage().find("did not answer in time"), std::string::npos);
    close(fd);
}

// A client that goes (the game quits, or leaves the server for another) never waits on the
// server: the request in flight to one that accepts and never answers is abandoned at once,
// and the work queued behind it is dropped, not sent.
TEST(HttpClientTest, GoingAwayAbandonsTheRequestInFlightAtOnce) {
    bbtest::SilentServer silent;
    bbtest::TempDir dir{"bb-client"};
    pb::ClientConfig config;
    config.serverUrl = silent.url();
    config.dataDir = dir.path;
    // Without this the client would open a connection of its own at the start, and the check for
    // exactly one connection at the end would not hold.
    config.probeAtStart = false;
    auto client = std::make_unique<pb::Client>(config);  // the timeouts as the game has them
    bool called = false;
    client->count(pb::Query("Ranking"), [&](const auto&) { called = true; });
    // These wait behind the count, which holds the worker. A save without a callback is allowed:
    // nullptr means that nobody wants the result.
    for (int i = 0; i < 3; ++i) client->save(ranking("Ranking", "queued(ID:aaaaaa)", 100 + i), nullptr);
    // The client may go only once the request is really under way. Destroyed earlier, it would
    // show no more than the dropping of queued work.
    ASSERT_TRUE(silent.waitForConnection(5)) << "the request never reached the server";

    const auto start = std::chrono::steady_clock::now();
    // The destructor has to break off the running request by itself. The timeouts are left at
    // their defaults, so waiting for one of them would show in the time measured.
    client.reset();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(500))
        << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    EXPECT_FALSE(called) << "a callback ran after the client went";
    EXPECT_EQ(silent.connections(), 1) << "the queued saves were sent";
}

// What answers at an address: this game's server, nothing, or something else; a server that
// cannot serve now (busy, or a proxy before one that is away) counts as offline.
TEST(HttpClientTest, CheckServerTellsOursFromNothingAndFromAnythingElse) {
    using Kind = pb::ServerCheck::Kind;
    bbtest::TempDir dir{"bb-client"};
    TestServer ours(dir.file("server.sqlite"));
    bbtest::DeadPort nothing;
    bbtest::FixedReplyServer notFound(404, R"({"error":"no"})");
    // This one and the next differ in what is missing: here the JSON has no service at all, there
    // it names a different one. Neither may pass for this game's server.
    bbtest::FixedReplyServer otherJson(200, R"({"ok":true,"engine":"sqlite"})");
    bbtest::FixedReplyServer lookalike(200, R"({"ok":true,"service":"another-game"})");
    bbtest::FixedReplyServer busy(503, R"({"error":{"code":"busy","message":"Busy."}})");
    bbtest::FixedReplyServer limited(429, R"({"error":{"code":"rate_limited","message":"Slow down."}})");
    const struct {
        const char* what;
        std::string url;
        Kind kind;
    } cases[] = {
        {"ours", "http://127.0.0.1:" + std::to_string(ours.http.port()), Kind::Ours},
        {"nothing listens", nothing.url(), Kind::Offline},
        {"a 404", notFound.url(), Kind::NotOurs},
        {"JSON without the service", otherJson.url(), Kind::NotOurs},
        {"another service", lookalike.url(), Kind::NotOurs},
        {"busy", busy.url(), Kind::Offline},
        {"rate limited", limited.url(), Kind::Offline},
    };
    // A client is made for one address and without a probe at its start, so the check is the only
    // request it makes and the result belongs to this row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pb::ClientConfig config;
        config.serverUrl = c.url;
        config.probeAtStart = false;
        pb::Client client(config);
        std::optional<pb::ServerCheck> check;
        client.checkServer([&](const pb::ServerCheck& r) { check = r; });
        client.waitUntilIdle();
        client.deliverCompletions();
        ASSERT_TRUE(check.has_value());
        EXPECT_EQ(check->kind, c.kind) << check->detail;
        // The engine is compared for this game's own server only; it is "sqlite" because
        // TestServer keeps its data in a SqliteStore.
        if (c.kind == Kind::Ours) {
            EXPECT_EQ(check->engine, "sqlite");
        }
    }
    // The backend in-process is this game's own.
    pb::Client embedded(pb::ClientConfig{});
    // With no server address there is nothing to connect to. The check still answers through the
    // same delivery step, so callers need no special case for the embedded backend.
    std::optional<pb::ServerCheck> check;
    embedded.checkServer([&](const pb::ServerCheck& r) { check = r; });
    embedded.waitUntilIdle();
    embedded.deliverCompletions();
    ASSERT_TRUE(check.has_value());
    EXPECT_EQ(check->kind, Kind::Ours);
}

// The database counterpart of the damaged identity file: the game gets a new, empty ranking
// instead of an error, and the old file is kept under another name.
TEST(EmbeddedClientTest, DamagedDatabaseIsSetAsideAndTheRankingStillWorks) {
    bbtest::TempDir dir{"bb-client"};
    // Plain text has no SQLite header, so the file cannot be opened as a database. The stream
    // closes at the end of the statement, before the client starts.
    std::ofstream(dir.file("backend.sqlite")) << "not a database at all";
    std::vector<std::string> logs;
    pb::ClientConfig config;
    config.dataDir = dir.path;
    config.log = [&](const std::string& line) { logs.push_back(line); };
    pb::Client client(config);
    std::optional<pb::Result<pb::Record>> saved;
    client.save(ranking("Ranking6", "after(ID:zzzzzz)", 9), [&](const auto& r) { saved = r; });
    EXPECT_TRUE(settle(client, saved).ok()) << saved->errorMessage();
    // Exactly one line: the player's log mentions the loss once, and the save that follows adds
    // nothing to it.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("damaged"), std::string::npos);
    // The content is compared in full, since the old file must be moved aside as it was and not
    // emptied or written over.
    std::ifstream aside(dir.file("backend.sqlite.damaged"));
    std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "not a database at all");
}

}  // namespace
