// The blast-batter-server executable: its command line, graceful stop, durability across a
// restart, and the PostgreSQL engine behind it.
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/server/PostgresTestServer.h"
#include "tests/server/ServerProcess.h"
#include "tests/server/TestHttp.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using bbtest::ServerProcess;
using nlohmann::json;

namespace {

// Options that cannot be parsed must end the process by itself with status 2, the reason and the
// usage text. The bind address at the end is held to status 1 instead.
TEST(ServerProcessTest, BadOptionsAreNamedClearly) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Each message is matched as a substring, so it may be just the start of what is printed. The
    // two --web-root cases differ on purpose: without "=" the value is missing, while
    // "--web-root=" supplies an empty one, and each has its own message.
    const std::vector<Case> cases{
        {{"--port", "70000"}, "--port must be a number from 0 to 65535"},
        {{"--port", "http"}, "--port must be a number"},
        {{"--threads", "0"}, "--threads must be a number from 1 to 1024"},
        {{"--db"}, "option --db needs a value"},
        {{"--verbose"}, "unknown option: --verbose"},
        {{"--rate-limit", "-3"}, "--rate-limit must be a number"},
        {{"--installation-limit", "-1"}, "--installation-limit must be a number of installations per hour"},
        {{"--trust-forwarded-for"}, "option --trust-forwarded-for needs a value"},
        {{"--trust-forwarded-for", "balancer.local"}, "--trust-forwarded-for needs the load balancers' addresses"},
        {{"--max-connections", "-1"}, "--max-connections must be a number of connections"},
        {{"--max-connections-per-address", "many"}, "--max-connections-per-address must be a number"},
        {{"--cache-mb", "x"}, "--cache-mb must be a number of megabytes"},
        {{"--web-root"}, "option --web-root needs a value"},
        {{"--web-root="}, "--web-root needs a directory"},
    };
    for (const auto& c : cases) {
        ServerProcess p(c.args);
        // This has to come before output(), which only returns what has already been read;
        // waitExit drains the pipe to its end. The status cannot be mistaken for another failure:
        // a failed execv gives 127, a timeout -1 and a fatal signal 128 plus its number.
        EXPECT_EQ(p.waitExit(), 2) << c.message;
        EXPECT_NE(p.output().find(c.message), std::string::npos) << p.output();
        EXPECT_NE(p.output().find("usage:"), std::string::npos);
    }
    ServerProcess bind({"--bind", "not-an-address", "--port", "0", "--db", "/tmp/bb-unused-never.sqlite"});
    EXPECT_EQ(bind.waitExit(), 1);
    EXPECT_NE(bind.output().find("not an IP address"), std::string::npos) << bind.output();
    // fs::remove just returns false when there is no such file, so this works whether or not the
    // server got as far as creating it.
    fs::remove("/tmp/bb-unused-never.sqlite");
}

TEST(ServerProcessTest, VersionPrintsTheProjectsVersion) {
    ServerProcess p({"--version"});
    EXPECT_EQ(p.waitExit(), 0);
    // Compared whole, not searched: stdout and stderr share one pipe, so one extra line on either
    // would fail here.
    EXPECT_EQ(p.output(), std::string("blast-batter-server ") + BB_PROJECT_VERSION + "\n");
}

TEST(ServerProcessTest, DamagedDatabaseFileIsRefusedAndLeftAlone) {
    bbtest::TempDir dir{"bb-proc"};
    const auto db = dir.file("db.sqlite");
    // The stream is a temporary, so the text is flushed and the file closed at the end of this
    // statement, before the server starts.
    std::ofstream(db) << "this is not a database, but somebody's file";
    ServerProcess p({"--port", "0", "--db", db});
    EXPECT_EQ(p.waitExit(), 1);
    EXPECT_NE(p.output().find("cannot open the database"), std::string::npos) << p.output();
    std::ifstream in(db);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "this is not a database, but somebody's file");
    struct stat st {};
    ASSERT_EQ(stat(db.c_str(), &st), 0);
    // 0644 is what a newly created file gets under a umask of 022, which this check relies on.
    EXPECT_EQ(st.st_mode & 0777, 0644u) << "not even its mode is touched";
}

TEST(ServerProcessTest, ADatabaseReadableByOthersIsNarrowedToItsOwnerAndTheLogSaysSo) {
    bbtest::TempDir dir{"bb-proc"};
    const auto db = dir.file("db.sqlite");
    // A file that does not exist gives -1, so the comparisons with 0600 below also require that
    // the file is there.
    auto modeOf = [](const std::string& file) {
        struct stat st {};
        return stat(file.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
    };
    {
        ServerProcess p({"--port", "0", "--db", db, "--threads", "2"});
        ASSERT_NE(p.waitForPort(), 0) << p.output();
        // Checked while the server is still running, because SQLite normally deletes the -wal and
        // -shm files when the last connection closes.
        for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_EQ(modeOf(db + suffix), 0600) << suffix;
        EXPECT_EQ(p.output().find("readable by others"), std::string::npos) << p.output();
        p.signal(SIGTERM);
        EXPECT_EQ(p.waitExit(), 0);
    }
    // Done between the two runs, so that the second start finds an existing file with the wide
    // mode; the first run created its own and had nothing to report.
    ASSERT_EQ(chmod(db.c_str(), 0644), 0);  // as an earlier version left it
    ServerProcess p({"--port", "0", "--db", db, "--threads", "2"});
    ASSERT_NE(p.waitForPort(), 0) << p.output();
    // Nothing reads the pipe after waitForPort returns, so this line has to be logged before the
    // server announces its port.
    EXPECT_NE(p.output().find("server: storage: " + db + " was readable by others (mode 0644); it is now 0600"),
              std::string::npos)
        << p.output();
    for (const char* suffix : {"", "-wal", "-shm"}) EXPECT_EQ(modeOf(db + suffix), 0600) << suffix;
    p.signal(SIGTERM);
    EXPECT_EQ(p.waitExit(), 0);
}

TEST(ServerProcessTest, StopsGracefullyAndKeepsDataAcrossRestarts) {
    bbtest::TempDir dir{"bb-proc"};
    const auto db = dir.file("db.sqlite");
    std::string token, id, session;
    {
        // The block ends this process before the second one opens the same file. Port 0 lets the
        // system pick a free port, which waitForPort then reads from the log.
        ServerProcess p({"--port", "0", "--db", db, "--threads", "2"});
        auto port = p.waitForPort();
        ASSERT_NE(port, 0) << p.output();
        auto inst = bbtest::httpRequest(port, "POST", "/api/installations");
        token = json::parse(inst.body)["installationToken"];
        auto made = bbtest::httpRequest(port, "POST", "/api/classes/Ranking3", R"({"Name":"durable","Score":777})",
                                        {{"X-Installation-Token", token}});
        ASSERT_EQ(made.status, 201) << made.body;
        id = json::parse(made.body)["objectId"];
        auto up = bbtest::httpRequest(port, "POST", "/api/users", R"({"username":"rin","password":"home-run-hitter"})");
        session = json::parse(up.body)["sessionToken"];
        p.signal(SIGTERM);
        EXPECT_EQ(p.waitExit(), 0);
        // waitExit has read the output up to its end, so the searches from here on cover the whole
        // log, shutdown included. That matters most for the ones that expect to find nothing.
        EXPECT_NE(p.output().find("server: stopped"), std::string::npos) << p.output();
        // No connection option was passed, so 256 is the default limit per address.
        EXPECT_NE(p.output().find("connections, 256 per address"), std::string::npos) << p.output();
        // Secrets never reach the log.
        EXPECT_EQ(p.output().find(token), std::string::npos);
        EXPECT_EQ(p.output().find(session), std::string::npos);
        EXPECT_EQ(p.output().find("home-run-hitter"), std::string::npos);
    }
    ServerProcess p({"--port", "0", "--db", db, "--threads", "2"});
    auto port = p.waitForPort();
    ASSERT_NE(port, 0) << p.output();
    auto got = bbtest::httpRequest(port, "GET", "/api/classes/Ranking3/" + id);
    ASSERT_EQ(got.status, 200) << got.body;
    EXPECT_EQ(json::parse(got.body)["fields"]["Score"], 777);
    // The session was issued by the first process, so it must have been stored with the data and
    // not just held in memory.
    EXPECT_EQ(
        json::parse(
            bbtest::httpRequest(port, "GET", "/api/users/me", {}, {{"X-Session-Token", session}}).body)["username"],
        "rin");
    // The installation token from the first run must still be accepted for the object it created.
    EXPECT_EQ(bbtest::httpRequest(port, "DELETE", "/api/classes/Ranking3/" + id, {}, {{"X-Installation-Token", token}})
                  .status,
              200);
    // SIGINT has to be handled like SIGTERM above. Left to its default action it would kill the
    // process, and waitExit would return 128 + 2 = 130 instead of 0.
    p.signal(SIGINT);
    EXPECT_EQ(p.waitExit(), 0);
}

TEST(ServerProcessTest, ServesFromPostgresql) {
    // Declared before the servers, so it is destroyed after them and the database outlives its
    // clients.
    bbtest::PostgresTestServer pg;
    ASSERT_TRUE(pg.ok()) << "PostgreSQL could not be started for the test: " << pg.error();
    // Two stateless servers on one database: what one writes, the other serves.
    ServerProcess a({"--port", "0", "--db", pg.url(), "--threads", "2", "--cache-ms", "0"});
    // With a cache time of 0 the read through this server can follow the writes at once, with no
    // waiting or polling.
    ServerProcess b({"--port", "0", "--db", pg.url(), "--threads", "2", "--cache-ms", "0"});
    auto portA = a.waitForPort();
    auto portB = b.waitForPort();
    ASSERT_NE(portA, 0) << a.output();
    ASSERT_NE(portB, 0) << b.output();
    EXPECT_EQ(json::parse(bbtest::httpRequest(portA, "GET", "/api/health").body)["engine"], "postgresql");
    auto token = json::parse(bbtest::httpRequest(portA, "POST", "/api/installations").body)["installationToken"]
                     .get<std::string>();
    // The order 10, 30, 20 is chosen so that neither insertion order (10, 30) nor its reverse (20,
    // 30) yields the expected 30, 20. The limit of 2 must then drop the 10.
    for (int s : {10, 30, 20}) {
        auto r = bbtest::httpRequest(portA, "POST", "/api/classes/Ranking",
                                     json{{"Name", "pg" + std::to_string(s)}, {"Score", s}}.dump(),
                                     {{"X-Installation-Token", token}});
        ASSERT_EQ(r.status, 201) << r.body;
    }
    auto rows =
        json::parse(bbtest::httpRequest(portB, "GET", "/api/classes/Ranking?order=-Score&limit=2").body)["results"];
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["fields"]["Score"], 30);
    EXPECT_EQ(rows[1]["fields"]["Score"], 20);
    a.signal(SIGTERM);
    b.signal(SIGTERM);
    EXPECT_EQ(a.waitExit(), 0);
    EXPECT_EQ(b.waitExit(), 0);
}

TEST(ServerProcessTest, TwoServersOnOnePostgresqlConvergeWithinTheCacheTime) {
    bbtest::PostgresTestServer pg;
    ASSERT_TRUE(pg.ok()) << "PostgreSQL could not be started for the test: " << pg.error();
    constexpr int kCacheMs = 300;
    ServerProcess a({"--port", "0", "--db", pg.url(), "--threads", "2", "--cache-ms", std::to_string(kCacheMs)});
    ServerProcess b({"--port", "0", "--db", pg.url(), "--threads", "2", "--cache-ms", std::to_string(kCacheMs)});
    const auto portA = a.waitForPort();
    const auto portB = b.waitForPort();
    ASSERT_NE(portA, 0) << a.output();
    ASSERT_NE(portB, 0) << b.output();
    const std::string top = "/api/classes/Ranking2?order=-Score&limit=100";
    auto scores = [&](std::uint16_t port) {
        std::vector<int> out;
        // With exceptions turned off, a body that is not JSON becomes a discarded value, which is
        // not an object. The result is then an empty list, and the polling loop below simply tries
        // again.
        auto reply = json::parse(bbtest::httpRequest(port, "GET", top).body, nullptr, false);
        if (reply.is_object() && reply["results"].is_array())
            for (const auto& r : reply["results"]) out.push_back(r["fields"]["Score"].get<int>());
        return out;
    };
    // Each writes through itself: its own write shows at once, the other's within the cache time.
    auto converge = [&](std::uint16_t writer, std::uint16_t reader, int score, const std::vector<int>& want) {
        auto token = json::parse(bbtest::httpRequest(writer, "POST", "/api/installations").body)["installationToken"]
                         .get<std::string>();
        // This read also matters for its effect: it gives the reader an old list to cache, without
        // which the later reads would not test expiry. The new row is not there yet, so {900, 500}
        // means one row is expected here.
        EXPECT_EQ(scores(reader).size(), want.size() - 1);  // the reader holds the class before the write
        auto made = bbtest::httpRequest(writer, "POST", "/api/classes/Ranking2",
                                        json{{"Name", "pg" + std::to_string(score)}, {"Score", score}}.dump(),
                                        {{"X-Installation-Token", token}});
        // A fatal assertion leaves only this lambda, which must therefore return void; the test
        // itself goes on with its next statement.
        ASSERT_EQ(made.status, 201) << made.body;
        // Read once, without polling: the writer may not serve its own stale list.
        EXPECT_EQ(scores(writer), want);
        const auto start = std::chrono::steady_clock::now();
        // The bound plus room for a loaded machine; a reader that never reads again fails here.
        const auto limit = std::chrono::milliseconds(kCacheMs + 3000);
        // Polling every 10 ms also catches a cache that restarts its 300 ms on each read, since
        // such an entry would never expire. The loop gives up after 300 + 3000 = 3300 ms.
        while (scores(reader) != want && std::chrono::steady_clock::now() - start < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The loop ends on success and on timeout alike, so this fresh read decides the result.
        EXPECT_EQ(scores(reader), want) << "not seen within " << kCacheMs << " ms and the room for load";
    };
    // The order of the two calls matters: the second swaps the roles and expects the 500 written
    // by the first below its own 900.
    converge(portA, portB, 500, {500});
    converge(portB, portA, 900, {900, 500});
    a.signal(SIGTERM);
    b.signal(SIGTERM);
    EXPECT_EQ(a.waitExit(), 0);
    EXPECT_EQ(b.waitExit(), 0);
}

}  // namespace
