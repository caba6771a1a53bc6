// The HTTP API of a real in-process server on a loopback port with a temp SQLite database.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <random>
#include <regex>
#include <set>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/backend/ApiPaths.h"
#include "platform/backend/Service.h"
#include "platform/backend/SqliteStore.h"
#include "platform/backend/Store.h"
#include "server/ApiHandler.h"
#include "server/HttpServer.h"
#include "server/RankingPage.h"
#include "server/StaticFiles.h"
#include "tests/server/TestHttp.h"

namespace pb = platform::backend;
namespace fs = std::filesystem;
using bbtest::httpRequest;
using nlohmann::json;

namespace {

// Each test gets its own database directory and a stack of store, service, handler and HTTP
// server, each built on the one before it. Most tests talk to it over a socket through port_; a
// few call handler_ directly to skip HTTP or to send what a client could not.
class ServerApiTest : public ::testing::Test {
protected:
    // The first two limits are high enough that ordinary tests do not meet the rate limiter. Tests
    // about limiting stop this server and start another with 2 and 4 in their place.
    void SetUp() override { startServer(server::ApiLimits{1000, 2000, 10000, 20000, std::chrono::milliseconds(1000)}); }
    void TearDown() override {
        // The server goes first because the store still has its database open in the directory
        // that is removed next.
        stopServer();
        fs::remove_all(dir_);
    }

    void startServer(server::ApiLimits limits, const server::HttpLimits& httpLimits = {}) {
        // The tests make installations by the dozen, all from one address.
        limits.installationRate = limits.installationBurst = 1e6;
        char tmpl[] = "/tmp/bb-server-XXXXXX";
        // Only the first start makes a directory. A test that stops and starts the server again
        // gets the same directory, and so the same database file.
        if (dir_.empty()) dir_ = mkdtemp(tmpl);
        store_ = std::make_unique<pb::SqliteStore>(dir_ + "/db.sqlite", 4);
        service_ = std::make_unique<pb::Service>(*store_);
        handler_ = std::make_unique<server::ApiHandler>(*service_, limits);
        http_ = std::make_unique<server::HttpServer>(*handler_, httpLimits);
        // Port 0 lets the system pick a free port, so test processes can run side by side. The
        // chosen number is known only after start(), which is why port_ is read last.
        http_->start("127.0.0.1", 0, 4);
        port_ = http_->port();
    }
    void stopServer() {
        // Reverse order of building: the server refers to the handler, the handler to the service
        // and the service to the store, so each must be gone before what it refers to.
        http_.reset();
        handler_.reset();
        service_.reset();
        store_.reset();
    }

    std::string newInstallation() {
        auto r = httpRequest(port_, "POST", "/api/installations");
        // EXPECT rather than ASSERT, here and in the other helpers that return a value: ASSERT
        // leaves the function with a bare return, which compiles only where the return type is
        // void.
        EXPECT_EQ(r.status, 201) << r.body;
        return json::parse(r.body).value("installationToken", "");
    }
    bbtest::HttpReply post(const std::string& target, const json& body, const std::string& token = {}) {
        std::map<std::string, std::string> h;
        // An empty token leaves the header out altogether, which is how a test sends an anonymous
        // request.
        if (!token.empty()) h["X-Installation-Token"] = token;
        return httpRequest(port_, "POST", target, body.dump(), h);
    }
    static std::string errorCode(const bbtest::HttpReply& r) {
        // With exceptions turned off, text that is not JSON parses to a discarded value and
        // is_object() is false for it. The test then fails with the body in its message rather
        // than with a parse exception.
        auto j = json::parse(r.body, nullptr, false);
        if (!j.is_object() || !j.contains("error")) return "(no error object: " + r.body + ")";
        // Every test that asks for a code also checks in passing that the error has a message for
        // people.
        EXPECT_FALSE(j["error"].value("message", "").empty());
        return j["error"].value("code", "");
    }
    std::vector<int> scores(const std::string& target) {
        auto r = httpRequest(port_, "GET", target);
        EXPECT_EQ(r.status, 200) << r.body;
        std::vector<int> out;
        // The parsed reply needs a name: looping over ["results"] of a temporary would leave the
        // loop with a reference into a destroyed object.
        const json reply = json::parse(r.body);
        for (const auto& rec : reply["results"]) out.push_back(rec["fields"]["Score"].get<int>());
        return out;
    }

    std::string dir_;
    std::unique_ptr<pb::Store> store_;
    std::unique_ptr<pb::Service> service_;
    std::unique_ptr<server::ApiHandler> handler_;
    std::unique_ptr<server::HttpServer> http_;
    std::uint16_t port_ = 0;
};

TEST_F(ServerApiTest, RecordsAndQueriesRoundTrip) {
    auto token = newInstallation();
    std::vector<std::string> ids;
    // The scores are created out of order, so neither the order of insertion nor its reverse can
    // pass for a sorted answer. ids follows this order: ids[0] has 300 and ids[1] has 100.
    for (int s : {300, 100, 500, 200}) {
        auto r = post("/api/classes/Ranking2", {{"Name", "p" + std::to_string(s)}, {"Score", s}}, token);
        ASSERT_EQ(r.status, 201) << r.body;
        auto j = json::parse(r.body);
        EXPECT_EQ(j["className"], "Ranking2");
        EXPECT_EQ(j["fields"]["Score"], s);
        ids.push_back(j["objectId"]);
    }
    EXPECT_EQ(scores("/api/classes/Ranking2?order=-Score"), (std::vector<int>{500, 300, 200, 100}));
    EXPECT_EQ(scores("/api/classes/Ranking2?order=Score&limit=2"), (std::vector<int>{100, 200}));
    // The filter comes before the limit: above 150 are 500, 300 and 200, and the first two of
    // those are returned.
    EXPECT_EQ(scores("/api/classes/Ranking2?order=-Score&gt.Score=150&limit=2"), (std::vector<int>{500, 300}));
    auto count = httpRequest(port_, "GET", "/api/classes/Ranking2?count=1&gt.Score=200");
    // gt is strict. The record with exactly 200 is left out, so 300 and 500 make 2.
    EXPECT_EQ(json::parse(count.body)["count"], 2);

    auto got = httpRequest(port_, "GET", "/api/classes/Ranking2/" + ids[0]);
    EXPECT_EQ(json::parse(got.body)["fields"]["Name"], "p300");
    // Only Score is sent. The name has to survive, which shows that an update changes the given
    // fields and does not replace the record.
    auto put = httpRequest(port_, "PUT", "/api/classes/Ranking2/" + ids[0], json{{"Score", 900}}.dump(),
                           {{"X-Installation-Token", token}});
    ASSERT_EQ(put.status, 200) << put.body;
    EXPECT_EQ(json::parse(put.body)["fields"]["Name"], "p300");
    // The read cache must not hide a write made through this server.
    EXPECT_EQ(scores("/api/classes/Ranking2?order=-Score"), (std::vector<int>{900, 500, 200, 100}));
    // ids[1] is the record with 100, so the list read afterwards loses its last entry and keeps
    // the order of the rest.
    auto del = httpRequest(port_, "DELETE", "/api/classes/Ranking2/" + ids[1], {}, {{"X-Installation-Token", token}});
    EXPECT_EQ(del.status, 200) << del.body;
    EXPECT_EQ(httpRequest(port_, "GET", "/api/classes/Ranking2/" + ids[1]).status, 404);
    EXPECT_EQ(scores("/api/classes/Ranking2?order=-Score"), (std::vector<int>{900, 500, 200}));

    // A class of another shape, with a message and no score, goes through the same create route.
    auto probe = post("/api/classes/TestClass", {{"message", "Hello from Blast Batter"}}, token);
    EXPECT_EQ(probe.status, 201) << probe.body;
}

TEST_F(ServerApiTest, ACreateSaysWhetherItRankedAndOwnersFindTheirOwnRecords) {
    auto alice = newInstallation();
    auto bob = newInstallation();
    auto made = post("/api/classes/Ranking2", {{"Name", "alice(ID:aaaaaa)"}, {"Score", 70}}, alice);
    ASSERT_EQ(made.status, 201) << made.body;
    auto j = json::parse(made.body);
    EXPECT_EQ(j["ranked"], true);
    // Alone in its class, a score of 70 is first. Bob's 90 is then placed above it and is first in
    // turn, so the rank in an answer is the one at the moment of that create.
    EXPECT_EQ(j["rank"], 1);
    const std::string aliceId = j["objectId"];
    auto second = json::parse(post("/api/classes/Ranking2", {{"Name", "bob(ID:bbbbbb)"}, {"Score", 90}}, bob).body);
    EXPECT_EQ(second["rank"], 1);
    // A class that is not a ranking has no places, so the field is missing rather than false.
    EXPECT_FALSE(json::parse(post("/api/classes/TestClass", {{"message", "hi"}}, bob).body).contains("ranked"));
    // A plain read of the record carries neither.
    auto got = json::parse(httpRequest(port_, "GET", "/api/classes/Ranking2/" + aliceId).body);
    EXPECT_FALSE(got.contains("ranked"));

    auto mine = [&](const std::string& token, const std::string& query) {
        // The query text is added after owner=me, so it must be empty or begin with an ampersand.
        return httpRequest(port_, "GET", "/api/classes/Ranking2?owner=me" + query, {},
                           token.empty() ? std::map<std::string, std::string>{}
                                         : std::map<std::string, std::string>{{"X-Installation-Token", token}});
    };
    // Asked one after the other on the same connections' caches: each sees only their own.
    for (int round = 0; round < 2; ++round) {
        // The second round repeats the same requests shortly after the first, when answers may
        // come from a cache. Each reader must still get exactly one record, their own.
        auto a = json::parse(mine(alice, "&order=-Score").body);
        ASSERT_EQ(a["results"].size(), 1u) << a.dump();
        EXPECT_EQ(a["results"][0]["objectId"], aliceId);
        auto b = json::parse(mine(bob, "").body);
        ASSERT_EQ(b["results"].size(), 1u);
        EXPECT_EQ(b["results"][0]["fields"]["Name"], "bob(ID:bbbbbb)");
        // Counting obeys the owner filter too: the class holds two records, yet bob is told 1.
        EXPECT_EQ(json::parse(mine(bob, "&count=1").body)["count"], 1);
    }
    // Nothing in an answer names an owner.
    EXPECT_EQ(mine(alice, "").body.find("owner"), std::string::npos);
    EXPECT_EQ(mine("", "").status, 401);
    // A token that was not issued is refused, not taken for an owner without records, which would
    // give an empty list.
    EXPECT_EQ(errorCode(mine(std::string(64, 'e'), "")), "unauthorized");
    // A token written into the query is a bad query, even though it is a real one. The owner is
    // known from the header alone.
    EXPECT_EQ(errorCode(httpRequest(port_, "GET", "/api/classes/Ranking2?owner=" + bob)), "invalid_query");
    // An owner changes their record in place; another is refused.
    auto put = httpRequest(port_, "PUT", "/api/classes/Ranking2/" + aliceId, json{{"Score", 95}}.dump(),
                           {{"X-Installation-Token", alice}});
    ASSERT_EQ(put.status, 200) << put.body;
    EXPECT_EQ(json::parse(put.body)["objectId"], aliceId);
    // The 70 became 95 in the same record and moved above bob's 90. Two entries, not three, show
    // that nothing was added.
    EXPECT_EQ(scores("/api/classes/Ranking2?order=-Score"), (std::vector<int>{95, 90}));
    EXPECT_EQ(httpRequest(port_, "PUT", "/api/classes/Ranking2/" + aliceId, json{{"Score", 1}}.dump(),
                          {{"X-Installation-Token", bob}})
                  .status,
              403);
}

TEST_F(ServerApiTest, BadRecordsAndQueriesAreRefusedWithJsonErrors) {
    auto token = newInstallation();
    struct Case {
        std::string method, target, body;
        int status;
        std::string code;
    };
    // The two big scores are one step outside the range of a signed 32-bit number, whose limits
    // are 2147483647 and -2147483648. A body that is not a JSON object gives invalid_request,
    // while an object with a wrong, missing or extra field gives invalid_field. The broken escape
    // %zz is a query error after the question mark and a request error in the path.
    const std::vector<Case> cases{
        {"POST", "/api/classes/Ranking", R"({"Name":"a","Score":1.5})", 400, "invalid_field"},
        {"POST", "/api/classes/Ranking", R"({"Name":"a","Score":2147483648})", 400, "invalid_field"},
        {"POST", "/api/classes/Ranking", R"({"Name":"a","Score":-2147483649})", 400, "invalid_field"},
        {"POST", "/api/classes/Ranking", R"({"Name":"a","Score":"5"})", 400, "invalid_field"},
        {"POST", "/api/classes/Ranking", R"({"Name":["a"],"Score":5})", 400, "invalid_field"},
        {"POST", "/api/classes/Ranking", R"({"Name":"a"})", 400, "invalid_field"},
        {"POST", "/api/classes/Ranking", R"({"Name":"a","Score":1,"isAdmin":1})", 400, "invalid_field"},
        {"POST", "/api/classes/Ranking", R"({"Name":"a","Score":)", 400, "invalid_request"},
        {"POST", "/api/classes/Ranking", R"([1,2,3])", 400, "invalid_request"},
        {"POST", "/api/classes/Users", R"({"Name":"a","Score":1})", 404, "unknown_class"},
        {"GET", "/api/classes/Ranking?order=-Password", "", 400, "invalid_query"},
        {"GET", "/api/classes/Ranking?gt.Name=5", "", 400, "invalid_query"},
        {"GET", "/api/classes/Ranking?limit=0", "", 400, "invalid_query"},
        {"GET", "/api/classes/Ranking?limit=abc", "", 400, "invalid_query"},
        {"GET", "/api/classes/Ranking?where=1", "", 400, "invalid_query"},
        {"GET", "/api/classes/Ranking?order=%zz", "", 400, "invalid_query"},
        {"GET", "/api/classes/Ranking/%zz", "", 400, "invalid_request"},
        {"PATCH", "/api/classes/Ranking/abc", "{}", 405, "method_not_allowed"},
        {"GET", "/api/nothing", "", 404, "not_found"},
    };
    for (const auto& c : cases) {
        // A valid token goes with each case, so a refusal can come only from the request itself
        // and not from a missing right to write.
        auto r = httpRequest(port_, c.method, c.target, c.body, {{"X-Installation-Token", token}});
        EXPECT_EQ(r.status, c.status) << c.method << " " << c.target << " " << c.body << " -> " << r.body;
        EXPECT_EQ(errorCode(r), c.code) << c.target << " " << c.body;
    }
    // The exact body also pins the format of a count. Zero shows that no refused create left a
    // record behind.
    EXPECT_EQ(httpRequest(port_, "GET", "/api/classes/Ranking?count=1").body, R"({"count":0})");
}

TEST_F(ServerApiTest, OnlyOwnersChangeRecordsAndTokensAreChecked) {
    auto alice = newInstallation();
    auto bob = newInstallation();
    auto made = post("/api/classes/Ranking", {{"Name", "alice"}, {"Score", 50}}, alice);
    const std::string id = json::parse(made.body)["objectId"];
    const std::string path = "/api/classes/Ranking/" + id;

    // Bob's token is genuine but not the owner's, so the answer is 403. The requests below with no
    // token or an unknown one get 401, because there the server does not know who is asking.
    auto steal = httpRequest(port_, "DELETE", path, {}, {{"X-Installation-Token", bob}});
    EXPECT_EQ(steal.status, 403);
    EXPECT_EQ(errorCode(steal), "forbidden");
    // The message has to tell the player the reason, not merely that the request failed.
    EXPECT_NE(json::parse(steal.body)["error"]["message"].get<std::string>().find("owner"), std::string::npos);
    EXPECT_EQ(httpRequest(port_, "PUT", path, R"({"Score":1})", {{"X-Installation-Token", bob}}).status, 403);
    EXPECT_EQ(httpRequest(port_, "DELETE", path).status, 401);
    EXPECT_EQ(httpRequest(port_, "DELETE", path, {}, {{"X-Installation-Token", std::string(64, 'f')}}).status, 401);
    EXPECT_EQ(post("/api/classes/Ranking", {{"Name", "anon"}, {"Score", 1}}).status, 401);
    // Read after all the refused changes and before the allowed delete: the score is still the 50
    // that alice sent.
    EXPECT_EQ(json::parse(httpRequest(port_, "GET", path).body)["fields"]["Score"], 50);
    EXPECT_EQ(httpRequest(port_, "DELETE", path, {}, {{"X-Installation-Token", alice}}).status, 200);
}

TEST_F(ServerApiTest, AccountsSignUpLogInAndOut) {
    auto up = post("/api/users", {{"username", "mika"}, {"password", "batting-practice"}});
    ASSERT_EQ(up.status, 201) << up.body;
    EXPECT_EQ(json::parse(up.body)["username"], "mika");
    // The password differs from the first one, so it is the name alone that makes the second
    // sign-up fail.
    EXPECT_EQ(errorCode(post("/api/users", {{"username", "mika"}, {"password", "another-one"}})), "user_name_taken");
    EXPECT_EQ(errorCode(post("/api/users", {{"username", "kei"}, {"password", "short"}})), "weak_password");
    // A missing password is a malformed request, which is told apart from one that is present but
    // too short.
    EXPECT_EQ(errorCode(post("/api/users", {{"username", "kei"}})), "invalid_request");
    auto wrong = post("/api/login", {{"username", "mika"}, {"password", "wrong-password"}});
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(errorCode(wrong), "login_failed");

    auto in = post("/api/login", {{"username", "mika"}, {"password", "batting-practice"}});
    ASSERT_EQ(in.status, 200) << in.body;
    const std::string session = json::parse(in.body)["sessionToken"];
    // Sessions travel in a header of their own. No installation token is needed for signing up,
    // logging in or asking who is logged in.
    auto me = httpRequest(port_, "GET", "/api/users/me", {}, {{"X-Session-Token", session}});
    EXPECT_EQ(json::parse(me.body)["username"], "mika");
    EXPECT_EQ(httpRequest(port_, "POST", "/api/logout", {}, {{"X-Session-Token", session}}).status, 200);
    // The same token is sent again after the logout. It must be dead on the server, since a client
    // could simply keep a copy.
    auto after = httpRequest(port_, "GET", "/api/users/me", {}, {{"X-Session-Token", session}});
    EXPECT_EQ(after.status, 401);
    EXPECT_EQ(errorCode(after), "invalid_session");
    // Without the header the code is not_logged_in, so a client can tell an ended session from
    // none at all.
    EXPECT_EQ(errorCode(httpRequest(port_, "GET", "/api/users/me")), "not_logged_in");
}

TEST_F(ServerApiTest, MalformedAndOversizedRequestsGetAnAnswerAndHarmNothing) {
    auto token = newInstallation();
    struct Case {
        const char* what;
        std::string bytes;
        int status;
    };
    // The bytes are written by hand because a normal client would not produce them. The 12000
    // brackets are few enough to get past the size limit that stops the 100000 bytes with 413, so
    // they reach the JSON parser, where deep nesting must end in a 400 and not in an exhausted
    // stack. In the chunked case zz is not a hexadecimal size.
    const std::vector<Case> cases{
        {"not http", "GARBAGE\r\n\r\n", 400},
        {"bad version", "GET / HTTP/9.9\r\n\r\n", 400},
        {"huge body",
         "POST /api/classes/Ranking HTTP/1.1\r\nHost: x\r\nX-Installation-Token: " + token +
             "\r\nContent-Length: 100000\r\n\r\n" + std::string(100000, '{'),
         413},
        {"huge header", "GET / HTTP/1.1\r\nHost: x\r\nX-Filler: " + std::string(20000, 'a') + "\r\n\r\n", 431},
        {"bad chunk", "POST /api/login HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
        {"deep json",
         "POST /api/classes/Ranking HTTP/1.1\r\nHost: x\r\nConnection: close\r\nX-Installation-Token: " + token +
             "\r\nContent-Length: 12000\r\n\r\n" + std::string(12000, '['),
         400},
    };
    for (const auto& c : cases) {
        auto reply = bbtest::parseReply(bbtest::rawExchange(port_, c.bytes));
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body;
        // Even requests that fail before any route is chosen are answered with the JSON error
        // object.
        EXPECT_NE(reply.body.find("\"error\""), std::string::npos) << c.what;
    }
    // Random damage after a plausible start: every answer is an HTTP error or a valid reply.
    std::mt19937 rng(99);
    const std::vector<std::string> starts{
        "POST /api/classes/Ranking HTTP/1.1\r\nX-Installation-Token: " + token + "\r\n",
        "GET /api/classes/Ranking?order=", "PUT /api/classes/Ranking/x HTTP/1.1\r\nContent-Length: 5\r\n\r\n",
        "POST /api/login HTTP/1.1\r\nContent-Length: 40\r\n\r\n{\"username\":"};
    for (int i = 0; i < 60; ++i) {
        // The four starts take turns, which gives each of them 15 of the 60 rounds, followed by 0
        // to 299 random bytes.
        std::string bytes = starts[static_cast<std::size_t>(i) % starts.size()];
        const auto n = rng() % 300;
        for (unsigned k = 0; k < n; ++k) bytes += static_cast<char>(rng() % 256);
        auto reply = bbtest::parseReply(bbtest::rawExchange(port_, bytes));
        // Zero passes as well as 200 to 599, so this asks for no particular answer. The requests
        // after the loop are what show that the server lived through it.
        EXPECT_TRUE(reply.status == 0 || (reply.status >= 200 && reply.status < 600)) << i;
    }
    // Nothing was stored and the server still answers.
    EXPECT_EQ(httpRequest(port_, "GET", "/api/classes/Ranking?count=1").body, R"({"count":0})");
    EXPECT_EQ(httpRequest(port_, "GET", "/api/health").status, 200);
}

TEST_F(ServerApiTest, KeepAliveServesManyRequestsOnOneConnection) {
    std::string three;
    for (int i = 0; i < 3; ++i) three += "GET /api/health HTTP/1.1\r\nHost: x\r\n\r\n";
    // The last request asks for the connection to be closed, which marks the end of the exchange
    // after the four answers.
    three += "GET /api/health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    auto raw = bbtest::rawExchange(port_, three);
    std::size_t n = 0;
    // Searching on from p + 1 finds the next status line and not the same one again. All four
    // requests were sent in one piece, so four hits mean that none was lost or merged.
    for (auto p = raw.find("HTTP/1.1 200"); p != std::string::npos; p = raw.find("HTTP/1.1 200", p + 1)) ++n;
    EXPECT_EQ(n, 4u);
}

TEST_F(ServerApiTest, FloodsAreRateLimitedPerClient) {
    // The limits are handed to the handler when it is built, so other limits need a new server.
    stopServer();
    // With 2 and 4, four writes pass at once and two more become possible with each second.
    startServer(server::ApiLimits{2, 4, 10000, 20000, std::chrono::milliseconds(1000)});
    auto flooder = newInstallation();
    auto other = newInstallation();
    int created = 0, limited = 0;
    for (int i = 0; i < 12; ++i) {
        auto r = post("/api/classes/TestClass", {{"message", "spam"}}, flooder);
        if (r.status == 201) ++created;
        if (r.status == 429) {
            ++limited;
            EXPECT_EQ(errorCode(r), "rate_limited");
            // The header tells the client how many seconds to wait; at two writes a second, one
            // second is enough.
            EXPECT_EQ(r.headers["retry-after"], "1");
        }
    }
    // Twelve quick posts spend the burst of four, and up to two more may pass while the loop runs.
    // A machine slow enough to need more than about a second for it would exceed the upper bound
    // below.
    EXPECT_GE(created, 4);
    EXPECT_LE(created, 6);  // the burst plus what trickled in meanwhile
    // No third kind of answer: each post was either stored or told to wait.
    EXPECT_EQ(created + limited, 12);
    // Another client is not held back by the flooder.
    EXPECT_EQ(post("/api/classes/TestClass", {{"message", "hi"}}, other).status, 201);
}

TEST_F(ServerApiTest, ForwardedForCountsOnlyWhenTrusted) {
    // Sends eight requests whose header ends in a different address each time while its first
    // entry stays 10.0.0.9. This tells apart a server that ignores the header, one that reads its
    // first entry and one that reads its last.
    auto burst = [&](const std::string& prefix) {
        int created = 0;
        for (int i = 0; i < 8; ++i)
            if (httpRequest(port_, "POST", "/api/installations", {},
                            {{"X-Forwarded-For", "10.0.0.9, " + prefix + std::to_string(i)}})
                    .status == 201)
                ++created;
        return created;
    };
    stopServer();
    startServer(server::ApiLimits{2, 4, 10000, 20000, std::chrono::milliseconds(1000)});
    EXPECT_LE(burst("203.0.113."), 6) << "a client escaped the limit by naming other addresses";
    stopServer();
    server::HttpLimits behindProxy;
    std::string why;
    // Now the peer itself is a trusted proxy, and the limiter goes by the address the proxy added
    // at the end of the header.
    behindProxy.trustedProxies = *server::TrustedProxies::parse("127.0.0.1", why);
    startServer(server::ApiLimits{2, 4, 10000, 20000, std::chrono::milliseconds(1000)}, behindProxy);
    EXPECT_EQ(burst("198.51.100."), 8) << "clients behind the balancer share one budget";
}

TEST_F(ServerApiTest, ConcurrentClientsKeepOneRecordPerNameWithItsBest) {
    constexpr int kClients = 16, kEach = 15;
    std::vector<std::string> tokens;
    for (int i = 0; i < kClients; ++i) tokens.push_back(newInstallation());
    // Each thread writes only its own element and the vector does not grow meanwhile, so no lock
    // is needed. The main thread reads it after the joins.
    std::vector<int> best(kClients, -1);
    std::atomic<int> errors{0}, created{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c) {
        threads.emplace_back([&, c] {
            // Seeds differ by thread, so the clients send different scores, yet each client sends
            // the same ones on every run.
            std::mt19937 rng(static_cast<unsigned>(c) * 31 + 5);
            for (int i = 0; i < kEach; ++i) {
                int s = static_cast<int>(rng() % 1000000);
                auto r = post("/api/classes/Ranking4", {{"Name", "c" + std::to_string(c)}, {"Score", s}}, tokens[c]);
                // The first submission of a name makes its record; the later ones go to it.
                if (r.status == 201)
                    created++;
                else if (r.status != 200)
                    errors++;
                // Remembers what the server should have kept. Scores arrive in random order, so
                // the last one sent is often not the best.
                best[c] = std::max(best[c], s);
                (void)httpRequest(port_, "GET", "/api/classes/Ranking4?order=-Score&limit=100");
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(errors.load(), 0);
    // Of the 240 submissions exactly 16 made a record, one for each name. The other 224 were
    // answered with 200.
    EXPECT_EQ(created.load(), kClients);
    // Sorting through reverse iterators puts the greatest first, the order in which the server
    // lists them.
    std::sort(best.rbegin(), best.rend());
    // The limit is far above 16, so a duplicate record would show up as an extra entry, and a lost
    // update as a lower score.
    EXPECT_EQ(scores("/api/classes/Ranking4?order=-Score&limit=1000"), best);
}

TEST_F(ServerApiTest, ASubmissionGoesToItsNamesRecordAndTheRankOfANameIsRead) {
    auto phone = newInstallation();
    auto other = newInstallation();
    auto first = post("/api/classes/Ranking5", {{"Name", "Aoi(ID:a1b2c3)"}, {"Score", 4000}}, phone);
    ASSERT_EQ(first.status, 201) << first.body;
    EXPECT_EQ(json::parse(first.body)["outcome"], "new");
    EXPECT_EQ(json::parse(first.body)["total"], 1);
    const std::string id = json::parse(first.body)["objectId"];
    // These take the scores 5000 to 5119, all above the 4000, so the first record falls to place
    // 121, outside the top 100.
    for (int i = 0; i < 120; ++i)
        ASSERT_EQ(post("/api/classes/Ranking5", {{"Name", "p" + std::to_string(i)}, {"Score", 5000 + i}}, other).status,
                  201);
    struct Case {
        int score, status;
        const char* outcome;
        int stored, rank;
    };
    // A lower score and an equal one both leave 4000 at place 121. With 5050 the 69 records p51 to
    // p119 stay ahead, and so does p50, which has the same score but had it earlier: 69 + 1 + 1 =
    // 71.
    for (const Case& c : {Case{3000, 200, "unchanged", 4000, 121}, Case{4000, 200, "unchanged", 4000, 121},
                          Case{5050, 200, "better", 5050, 71}}) {
        auto r = post("/api/classes/Ranking5", {{"Name", "Aoi(ID:a1b2c3)"}, {"Score", c.score}}, phone);
        ASSERT_EQ(r.status, c.status) << r.body;
        auto j = json::parse(r.body);
        EXPECT_EQ(j["objectId"], id);
        EXPECT_EQ(j["outcome"], c.outcome);
        EXPECT_EQ(j["fields"]["Score"], c.stored);
        EXPECT_EQ(j["rank"], c.rank) << c.score;
        // ranked means a place within the first 100, so it is false at 121 and true at 71.
        EXPECT_EQ(j["ranked"], c.rank <= 100);
        // The total stays at 121 in all three cases, because a repeated name does not add a
        // record.
        EXPECT_EQ(j["total"], 121);
    }
    // The name is the first device's: another device is told so and changes nothing.
    auto taken = post("/api/classes/Ranking5", {{"Name", "Aoi(ID:a1b2c3)"}, {"Score", 99999}}, other);
    EXPECT_EQ(taken.status, 409) << taken.body;
    EXPECT_EQ(errorCode(taken), "name_taken");
    // The place of a name, straight from the database, with the total it is out of.
    auto place = httpRequest(port_, "GET", "/api/ranks/Ranking5?name=Aoi%28ID%3Aa1b2c3%29");
    ASSERT_EQ(place.status, 200) << place.body;
    auto j = json::parse(place.body);
    EXPECT_EQ(j["objectId"], id);
    EXPECT_EQ(j["rank"], 71);  // behind p50, which reached 5050 first
    EXPECT_EQ(j["total"], 121);
    EXPECT_EQ(j["ranked"], true);
    EXPECT_EQ(j["fields"]["Score"], 5050);
    // p0 has 5000, the lowest score left once the first record rose from 4000 to 5050, so it is
    // now last of 121.
    EXPECT_EQ(json::parse(httpRequest(port_, "GET", "/api/ranks/Ranking5?name=p0").body)["rank"], 121);
    struct Bad {
        const char* target;
        int status;
        const char* code;
    };
    // A name missing, empty or given twice is a query error, and so is a parameter the route does
    // not know. TestClass exists but has no ranking, hence 400, while a class that does not exist
    // gives 404.
    for (const Bad& b :
         {Bad{"/api/ranks/Ranking5?name=nobody", 404, "not_found"}, Bad{"/api/ranks/Ranking5", 400, "invalid_query"},
          Bad{"/api/ranks/Ranking5?name=p0&name=p1", 400, "invalid_query"},
          Bad{"/api/ranks/Ranking5?name=p0&limit=3", 400, "invalid_query"},
          Bad{"/api/ranks/Ranking5?name=", 400, "invalid_query"},
          Bad{"/api/ranks/TestClass?name=p0", 400, "invalid_query"},
          Bad{"/api/ranks/Nope?name=p0", 404, "unknown_class"}}) {
        auto r = httpRequest(port_, "GET", b.target);
        EXPECT_EQ(r.status, b.status) << b.target << " " << r.body;
        EXPECT_EQ(errorCode(r), b.code) << b.target;
    }
}

TEST_F(ServerApiTest, HotTop100FollowsEveryWriteAndMatchesTheDatabase) {
    auto token = newInstallation();
    auto create = [&](const std::string& name, int score) {
        auto r = post("/api/classes/Ranking", {{"Name", name}, {"Score", score}}, token);
        // A 201 is expected, so callers must pass a name the class does not hold yet; a known name
        // would be answered with 200.
        EXPECT_EQ(r.status, 201) << r.body;
        return json::parse(r.body).value("objectId", "");
    };
    // The top-N answers from memory, byte for byte those of a query that the database answers.
    auto check = [&](const std::string& after) {
        // 100 takes the whole list in memory and 7 only its start, so both the full and the cut
        // answer are compared.
        for (const char* limit : {"100", "7"}) {
            auto hot = httpRequest(port_, "GET", std::string("/api/classes/Ranking?order=-Score&limit=") + limit);
            // The extra filter lets through every score used here, so it changes nothing in the
            // result and only makes this a query for the database.
            auto db = httpRequest(port_, "GET",
                                  std::string("/api/classes/Ranking?order=-Score&gt.Score=-2147483648&limit=") + limit);
            ASSERT_EQ(hot.status, 200) << hot.body;
            EXPECT_EQ(hot.body, db.body) << "after " << after << ", limit " << limit;
        }
        // A query without a limit must give the same bytes as one with 100.
        EXPECT_EQ(httpRequest(port_, "GET", "/api/classes/Ranking?order=-Score").body,
                  httpRequest(port_, "GET", "/api/classes/Ranking?order=-Score&limit=100").body);
    };
    // The empty list is a case of its own: it has to match before the first record exists.
    check("nothing");
    std::vector<std::string> ids;
    // 37 and 100 share no factor, so the 100 scores are all different: 1000 to 1990 in steps of
    // 10, in scattered order. For example p1 gets 1370 and p3 gets 1110.
    for (int i = 0; i < 100; ++i) ids.push_back(create("p" + std::to_string(i), 1000 + (i * 37) % 100 * 10));
    check("filling the class");
    const auto put = [&](const std::string& id, int score) {
        auto r = httpRequest(port_, "PUT", "/api/classes/Ranking/" + id, json{{"Score", score}}.dump(),
                             {{"X-Installation-Token", token}});
        EXPECT_EQ(r.status, 200) << r.body;
    };
    // The class held exactly 100, so this pushes its lowest, p0 with 1000, out of the list.
    const auto top = create("champion", 99999);
    check("a create at the top");
    EXPECT_EQ(scores("/api/classes/Ranking?order=-Score&limit=1"), std::vector<int>{99999});
    // The last of the list is now p73 with 1010. The new record has the same score but came later,
    // so it belongs at place 101.
    const auto tie = create("tie at the cut", scores("/api/classes/Ranking?order=-Score&limit=100").back());
    EXPECT_EQ(httpRequest(port_, "GET", "/api/classes/Ranking/" + tie).status, 200)
        << "kept, behind the 100th that reached its score first";
    check("a create just past the cut");
    create("too low", 1);
    check("a create far below the cut");
    // p50 already has 1500, so this one goes right behind it and pushes p73 past the cut.
    const auto middle = create("middle tie", 1500);  // after the older 1500
    check("a tie in the middle");
    // p3 was already in the list and must move from its old place to the top without appearing
    // twice.
    put(ids[3], 123456);
    check("an update to the top");
    // The champion drops out of the list, so its place has to be filled from below the cut, by
    // p73. An update can lower a score, unlike a repeated submission, which keeps the best.
    put(top, 2);
    check("an update to the bottom");
    ASSERT_EQ(
        httpRequest(port_, "DELETE", "/api/classes/Ranking/" + middle, {}, {{"X-Installation-Token", token}}).status,
        200);
    // Deleting a listed record opens a place again, which now goes to the tie at 1010.
    check("a delete");
    // 100 records from the loop and four created after it, less the one deleted, make 103.
    EXPECT_EQ(json::parse(httpRequest(port_, "GET", "/api/classes/Ranking?count=1").body)["count"], 103);
    // The record of a name the class holds takes its owner's better score, rising from below the cut.
    auto rise = post("/api/classes/Ranking", {{"Name", "too low"}, {"Score", 5000}}, token);
    EXPECT_EQ(rise.status, 200) << rise.body;
    check("a better score of a name below the cut");
    // The web page shows the change at once as well.
    EXPECT_NE(httpRequest(port_, "GET", "/?stage=1").body.find("p3"), std::string::npos);
    put(ids[3], 3);
    // The angle brackets ask for a cell that holds exactly this name. A bare p3 would also be
    // found in p30 or p35.
    EXPECT_EQ(httpRequest(port_, "GET", "/?stage=1").body.find(">p3<"), std::string::npos);
}

TEST_F(ServerApiTest, ConcurrentReadersOfTheHotTop100SeeOnlyWholeLists) {
    stopServer();
    // The limits are raised beyond reach, because the readers loop without a pause and a 429 would
    // count as a fault.
    startServer(server::ApiLimits{1e9, 2e9, 1e9, 2e9, std::chrono::milliseconds(1000)});
    auto token = newInstallation();
    // The seeds fill the list to exactly 100 before any reader starts, so a shorter list seen
    // later is an error and not an early state.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(post("/api/classes/Ranking6", {{"Name", "seed" + std::to_string(i)}, {"Score", i}}, token).status,
                  201);
    const std::string target = "/api/classes/Ranking6?order=-Score&limit=100";
    std::atomic<bool> writing{true};
    std::atomic<int> reads{0}, writes{0};
    std::vector<std::string> faults;
    std::mutex faultMutex;
    // Reader threads call this at the same time, hence the lock. Five entries are enough to
    // explain a failure without flooding the output.
    auto fault = [&](const std::string& what) {
        std::lock_guard lock(faultMutex);
        if (faults.size() < 5) faults.push_back(what);
    };
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&, t] {
            // Each thread has its own cache and calls the handler directly, so what the threads
            // share is the handler and what lies behind it.
            server::QueryCache cache(std::chrono::milliseconds(1000));
            server::ApiRequest req;
            req.method = "GET";
            req.target = target;
            req.peer = "reader" + std::to_string(t);
            // The lowest possible number in all places lets the first list pass whatever its
            // scores are.
            std::vector<int> previous(100, std::numeric_limits<int>::min());
            // Readers go on while there are writers, and also until they have 200 reads between
            // them, so fast writers cannot end the test before enough was read.
            while (writing.load() || reads.load() < 200) {
                auto r = handler_->handle(req, cache);
                reads++;
                auto j = json::parse(r.body, nullptr, false);
                // The order of the tests matters: the body is looked into only once it is known to
                // be an object. fault() returns nothing, so returning it records the text and ends
                // this reader.
                if (r.status != 200 || !j.is_object() || !j["results"].is_array())
                    return fault("not an answer: " + r.body.substr(0, 80));
                const auto& rows = j["results"];
                if (rows.size() != 100) return fault("a list of " + std::to_string(rows.size()));
                std::set<std::string> seen;
                for (std::size_t k = 0; k < rows.size(); ++k) {
                    const int score = rows[k]["fields"]["Score"];
                    seen.insert(rows[k]["objectId"].get<std::string>());
                    if (k > 0 && score > rows[k - 1]["fields"]["Score"].get<int>())
                        return fault("out of order at " + std::to_string(k));
                    // Only creates and better scores: no place of the list ever gets a lower score than
                    // a reader saw before.
                    if (score < previous[k]) return fault("went back at " + std::to_string(k));
                    previous[k] = score;
                }
                // A record listed twice, perhaps at its old and its new place, would leave fewer
                // than 100 different ids.
                if (seen.size() != 100) return fault("a record twice");
            }
        });
    }
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&, t] {
            server::QueryCache cache(std::chrono::milliseconds(1000));
            std::mt19937 rng(static_cast<unsigned>(t) + 40);
            for (int i = 0; i < 150; ++i) {
                // New names and names coming back with a better score or not.
                const std::string body = json{{"Name", "w" + std::to_string(t) + "-" + std::to_string(rng() % 60)},
                                              {"Score", static_cast<int>(rng() % 400)}}
                                             .dump();
                server::ApiRequest req;
                req.method = "POST";
                req.target = "/api/classes/Ranking6";
                req.body = body;
                req.installationToken = token;
                req.peer = "writer";
                const int status = handler_->handle(req, cache).status;
                // New names give 201 and known names 200, whether or not the score was better.
                // Four writers of 150 rounds must therefore reach 600, and anything less means a
                // refused write.
                if (status == 201 || status == 200) writes++;
            }
        });
    }
    // The flag may fall only after the last write, or the readers could stop while the list still
    // changes. Both groups are joined before the checks read what they left.
    for (auto& w : writers) w.join();
    writing = false;
    for (auto& r : readers) r.join();
    // The text after the condition is evaluated only on failure, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_EQ(writes.load(), 600);
    EXPECT_GE(reads.load(), 200);  // the readers stop at 200 once the writers are done
    // No score is below 0, so the filter above -1 keeps all of them. Once everything is quiet, the
    // list in memory must equal what the database says.
    EXPECT_EQ(httpRequest(port_, "GET", target).body,
              httpRequest(port_, "GET", "/api/classes/Ranking6?order=-Score&limit=100&gt.Score=-1").body);
}

TEST_F(ServerApiTest, RankingPageShowsPagesOf20WithEscapedNamesAndTags) {
    auto token = newInstallation();
    for (int i = 1; i <= 45; ++i) {
        // Scores fall as i grows, so i is also the rank. The name with markup sits at 41, the
        // first row of page 3, with a score of 1000 - 41 = 959.
        std::string name = i == 41 ? "<img src=x onerror=alert(1)>(ID:abc123)"
                                   : "p" + std::to_string(i) + "(ID:zz" + std::to_string(1000 + i) + ")";
        ASSERT_EQ(post("/api/classes/Ranking", {{"Name", name}, {"Score", 1000 - i}}, token).status, 201);
    }
    auto page3 = httpRequest(port_, "GET", "/?stage=1&page=3");
    ASSERT_EQ(page3.status, 200);
    EXPECT_EQ(page3.headers["content-type"], "text/html; charset=utf-8");
    std::size_t rows = 0;
    for (auto p = page3.body.find("<tr class=\"row\">"); p != std::string::npos;
         p = page3.body.find("<tr class=\"row\">", p + 1))
        ++rows;
    // Pages 1 and 2 hold ranks 1 to 40, which leaves 41 to 45 for the third.
    EXPECT_EQ(rows, 5u);
    // The markup appears as text, and the tag is split from the name into a cell of its own.
    EXPECT_NE(page3.body.find("<td class=\"rank\">41</td><td class=\"name\">&lt;img src=x onerror=alert(1)&gt;</td><td "
                              "class=\"tag\">(ID:abc123)</td><td class=\"score\">959</td>"),
              std::string::npos);
    EXPECT_EQ(page3.body.find("<img"), std::string::npos);
    // Page 5 is within the allowed range although nobody has reached it, so it is an empty page
    // and not an error. Page 6 in the list below is a 404, since five pages of 20 already cover
    // the top 100.
    auto page5 = httpRequest(port_, "GET", "/?stage=1&page=5");
    EXPECT_NE(page5.body.find("id=\"empty\""), std::string::npos);
    auto other = httpRequest(port_, "GET", "/?stage=6");
    // Another stage shows another class, which has no records here; the 45 rows must not leak into
    // it.
    EXPECT_EQ(other.body.find("<tr class=\"row\">"), std::string::npos);
    EXPECT_NE(other.body.find(">INVADER</a>"), std::string::npos);
    // Page links reach the last filled page only.
    EXPECT_NE(page3.body.find(">41-60</a>"), std::string::npos);
    EXPECT_EQ(page3.body.find(">61-80</a>"), std::string::npos);
    for (const char* bad : {"/?stage=7", "/?stage=0", "/?stage=x", "/?page=6", "/ranking?stage=-1"}) {
        auto r = httpRequest(port_, "GET", bad);
        EXPECT_EQ(r.status, 404) << bad;
        // Errors on page addresses are meant for a browser, so they come as HTML and not as the
        // JSON of the API.
        EXPECT_EQ(r.headers["content-type"], "text/html; charset=utf-8") << bad;
        EXPECT_NE(r.body.find("id=\"problem\""), std::string::npos) << bad;
    }
    // An unknown parameter is refused with 400, unlike a stage or page out of range, which is not
    // found.
    EXPECT_EQ(httpRequest(port_, "GET", "/?stage=1&utm=x").status, 400);
    // Opened by the game for a player: their row is marked, on a page of its own (never cached for another).
    auto mine = httpRequest(port_, "GET", "/?stage=1&page=3&id=abc123");
    ASSERT_EQ(mine.status, 200);
    EXPECT_NE(mine.body.find("<tr class=\"row you\" aria-current=\"true\"><td class=\"rank\">41</td>"),
              std::string::npos);
    // The links carry the id along, so the player's row stays marked when they change to another
    // stage.
    EXPECT_NE(mine.body.find("href=\"/?stage=2&amp;page=1&amp;id=abc123\""), std::string::npos);
    // The same page asked for without the id, right after the marked one, must come back without
    // the mark, so the two may not share a cache entry.
    EXPECT_EQ(httpRequest(port_, "GET", "/?stage=1&page=3").body.find("row you"), std::string::npos);
    auto elsewhere = httpRequest(port_, "GET", "/?stage=1&page=1&id=abc123");
    EXPECT_EQ(elsewhere.body.find("row you"), std::string::npos);
    // The player's row is not on page 1, so the page names the place instead: rank 41 is on page
    // 3, because two pages of 20 end at 40.
    EXPECT_NE(elsewhere.body.find("You are #41: <a href=\"/?stage=1&amp;page=3&amp;id=abc123\">ranks 41-60</a>"),
              std::string::npos);
    // These differ from the accepted abc123 by capitals, by being one character short or long, by
    // an escaped plus sign, and by giving the parameter twice.
    for (const char* bad : {"/?id=ABC123", "/?id=abc12", "/?id=abc1234", "/?id=abc%2B12", "/?id=1&id=2"})
        EXPECT_EQ(httpRequest(port_, "GET", bad).status, 400) << bad;
    auto icon = httpRequest(port_, "GET", "/favicon.svg");
    EXPECT_EQ(icon.status, 200);
    EXPECT_EQ(icon.headers["content-type"], "image/svg+xml");
    // rfind with a start of 0 can match only at the very beginning, so this asks whether the body
    // starts with the tag.
    EXPECT_EQ(icon.body.rfind("<svg", 0), 0u);
}

TEST_F(ServerApiTest, MethodsAndAddressesFollowTheRouteTable) {
    struct Case {
        std::string method, target;
        int status;
        std::string code, allow;
    };
    // No token is sent, so the address and the method must be judged before anyone is asked to
    // prove who they are. A known address with a wrong method gives 405 and lists the right ones;
    // an unknown address gives 404 and no list. In the health case %68 is the letter h, and the
    // slash at the end does not matter.
    const std::vector<Case> cases{
        {"DELETE", "/", 405, "method_not_allowed", "GET"},
        {"POST", "/ranking?stage=2", 405, "method_not_allowed", "GET"},
        {"GET", "/api/installations", 405, "method_not_allowed", "POST"},
        {"GET", "/api/login", 405, "method_not_allowed", "POST"},
        {"POST", "/api/users/me", 405, "method_not_allowed", "GET"},
        {"PUT", "/api/ranks/Ranking", 405, "method_not_allowed", "GET"},
        {"GET", "/api/ranks/Nope", 404, "unknown_class", ""},
        {"PATCH", "/api/classes/Ranking", 405, "method_not_allowed", "GET, POST"},
        {"POST", "/api/classes/Ranking/abc", 405, "method_not_allowed", "GET, PUT, DELETE"},
        // An unknown class is not found whatever the method.
        {"PATCH", "/api/classes/Nope", 404, "unknown_class", ""},
        {"DELETE", "/api/classes//abc", 404, "unknown_class", ""},
        {"GET", "/api", 404, "not_found", ""},
        {"GET", "//", 404, "not_found", ""},
        {"GET", "/api/classes/Ranking/abc/more", 404, "not_found", ""},
        {"GET", "/api/%68ealth/", 200, "", ""},
        // The version's paths, and what is not one.
        {"GET", "/api/v1/health", 200, "", ""},
        {"GET", "/api/v1/installations", 405, "method_not_allowed", "POST"},
        {"PATCH", "/api/v1/classes/Ranking", 405, "method_not_allowed", "GET, POST"},
        {"GET", "/api/v1/classes/Nope", 404, "unknown_class", ""},
        {"GET", "/api/v1", 404, "not_found", ""},
        {"GET", "/api/v2/health", 404, "not_found", ""},
        {"GET", "/api/v1/v1/health", 404, "not_found", ""},
    };
    for (const auto& c : cases) {
        auto r = httpRequest(port_, c.method, c.target);
        EXPECT_EQ(r.status, c.status) << c.method << " " << c.target << " -> " << r.body;
        // Rows that succeed have no code, and their body is no error object, so there is nothing
        // to compare.
        if (!c.code.empty()) {
            EXPECT_EQ(errorCode(r), c.code) << c.method << " " << c.target;
        }
        EXPECT_EQ(r.headers["allow"], c.allow) << c.method << " " << c.target;
    }
    // No separate row is needed for HEAD here: it is answered with the status and type that GET
    // would give.
    auto head = httpRequest(port_, "HEAD", "/ranking");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.headers["content-type"], "text/html; charset=utf-8");
}

// A game build from before the version and one of today do the same things through their own
// paths, on one server: the answers are the same, and each sees what the other wrote.
TEST_F(ServerApiTest, TheUnversionedPathsAnswerAsVersionOne) {
    const std::string token = newInstallation();
    auto tokenHeader = [&](const std::string& t) {
        return std::map<std::string, std::string>{{"X-Installation-Token", t}};
    };
    // Sends one request under each prefix and compares the statuses; callers compare the bodies.
    // It fits reads and refused requests, since a write that succeeds would be carried out twice.
    auto both = [&](const std::string& method, const std::string& path, const std::string& body = {},
                    const std::map<std::string, std::string>& headers = {}) {
        const auto old = httpRequest(port_, method, "/api" + path, body, headers);
        const auto v1 = httpRequest(port_, method, "/api/v1" + path, body, headers);
        EXPECT_EQ(old.status, v1.status) << method << " " << path;
        return std::pair{old, v1};
    };
    // Health, and a record made through each: the same answer but for the record's own id.
    {
        auto [old, v1] = both("GET", "/health");
        EXPECT_EQ(old.body, v1.body);
    }
    // The two creates use different names, because a second submission of the same name would go
    // to the first record and not make its own.
    const auto viaOld = httpRequest(port_, "POST", "/api/classes/Ranking",
                                    json{{"Name", "old(ID:aaaaaa)"}, {"Score", 700}}.dump(), tokenHeader(token));
    const auto viaV1 = httpRequest(port_, "POST", "/api/v1/classes/Ranking",
                                   json{{"Name", "new(ID:bbbbbb)"}, {"Score", 900}}.dump(), tokenHeader(token));
    ASSERT_EQ(viaOld.status, 201) << viaOld.body;
    ASSERT_EQ(viaV1.status, 201) << viaV1.body;
    const std::string id = json::parse(viaOld.body).value("objectId", "");
    for (const std::string& path :
         std::vector<std::string>{"/classes/Ranking?order=-Score", "/classes/Ranking?count=1", "/classes/Ranking/" + id,
                                  "/ranks/Ranking?name=old%28ID%3Aaaaaaa%29"}) {
        auto [old, v1] = both("GET", path);
        EXPECT_EQ(old.status, 200) << path << " " << old.body;
        EXPECT_EQ(old.body, v1.body) << path;
    }
    // A change through one path is seen through the other; errors are the same too.
    EXPECT_EQ(
        httpRequest(port_, "PUT", "/api/v1/classes/Ranking/" + id, json{{"Score", 800}}.dump(), tokenHeader(token))
            .status,
        200);
    // This same query was answered a moment ago, when the score was 700. The change came through
    // the other prefix, so an answer cached under this spelling alone would now be out of date.
    EXPECT_EQ(scores("/api/classes/Ranking?order=-Score"), (std::vector<int>{900, 800}));
    {
        // The token is not a valid one, so both deletes are refused and the record stays. The
        // error bodies must match to the byte.
        auto [old, v1] = both("DELETE", "/classes/Ranking/" + id, {}, tokenHeader("0"));
        EXPECT_EQ(old.body, v1.body);
        EXPECT_EQ(errorCode(old), "unauthorized");
    }
    {
        auto [old, v1] = both("GET", "/users/me");
        EXPECT_EQ(old.body, v1.body);
    }
    // A write that carries a token but no path is a bad request, whichever way it is spelt.
    server::QueryCache cache{std::chrono::milliseconds(0)};
    // The handler is called directly because a request line cannot carry an empty target. The
    // others are a query with no path and a path without its leading slash.
    for (std::string_view target : {"", "?a=1", "api/classes/Ranking/x"}) {
        server::ApiRequest req;
        req.method = "DELETE";
        req.target = target;
        req.installationToken = token;
        req.peer = "127.0.0.1";
        const auto r = handler_->handle(req, cache);
        EXPECT_EQ(r.status, 400) << "'" << target << "': " << r.body;
    }
}

// docs/api.md and the route table cannot drift apart: every route is documented there as
// "`METHOD /path`", and every address documented so is a route (the static files at /play
// aside, which the server serves before the route table).
TEST(RouteTableTest, EveryRouteIsDocumentedAndEveryDocumentedRouteExists) {
    std::ifstream in(std::string(BB_SOURCE_DIR) + "/docs/api.md");
    ASSERT_TRUE(in) << "docs/api.md";
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // "{class}", "{objectId}": a capture whatever its name; the query is not part of the route.
    auto shape = [](std::string_view method, std::string path) {
        // Without a question mark find() returns npos, and substr() then keeps the whole path.
        path = path.substr(0, path.find('?'));
        // Every capture becomes a bare pair of braces: both /api/v1/classes/{class}/{id} and the
        // same path with {objectId} turn into /api/v1/classes/{}/{}.
        path = std::regex_replace(path, std::regex(R"(\{[^}/]*\})"), "{}");
        return std::string(method) + " " + path;
    };
    std::set<std::string> documented;
    // Matches a code span that starts with a method and a path. The path ends at a space or the
    // closing backtick, and further text in the span is allowed but dropped.
    const std::regex span(R"(`(GET|HEAD|POST|PUT|PATCH|DELETE) (/[^` ]*)[^`]*`)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), span); it != std::sregex_iterator(); ++it) {
        const std::string path = (*it)[2];
        if (server::StaticFiles::claims(path)) continue;
        documented.insert(shape((*it)[1].str(), path));
    }
    std::set<std::string> routed;
    for (const auto& route : server::ApiHandler::routes())
        routed.insert(shape(route.method, std::string(route.pattern)));
    // With nothing found in the document, the second loop below would pass without checking
    // anything.
    ASSERT_FALSE(documented.empty());
    for (const std::string& r : routed) EXPECT_TRUE(documented.count(r)) << r << " is a route docs/api.md leaves out";
    // The two loops look in opposite directions: the first finds routes that are not described,
    // the second descriptions that have no route.
    for (const std::string& d : documented) EXPECT_TRUE(routed.count(d)) << d << " is in docs/api.md but no route";
}

TEST(RouteTableTest, EveryRowIsFoundAndOnlyPasswordRoutesGoToThePasswordPool) {
    auto hashes = [](std::string_view method, std::string_view target) {
        const auto* route = server::ApiHandler::find(method, target);
        // An address without a route gives a null pointer, which counts as not hashing.
        return route && route->hashesPassword;
    };
    std::set<std::string> hashing;
    for (const auto& route : server::ApiHandler::routes()) {
        std::string path(route.pattern);
        // Fills the captures with sample values to get a path a client could send, such as
        // /api/v1/classes/Ranking3/a1B2c3D4e5. A pattern without a capture stays as it is.
        for (auto [capture, value] : {std::pair{"{class}", "Ranking3"}, std::pair{"{id}", "a1B2c3D4e5"}})
            if (auto at = path.find(capture); at != std::string::npos)
                path.replace(at, std::string(capture).size(), value);
        const std::string label = std::string(route.method) + " " + std::string(route.pattern);
        // Addresses are compared, so find() has to return the row of the table itself. That is
        // also why the loop takes each route by reference: a copy would have another address.
        EXPECT_EQ(server::ApiHandler::find(route.method, path), &route) << label;
        // A slash at the end and a query must not change the route. The root is already a slash
        // and gets only the query, since two slashes are not an address of this server.
        EXPECT_EQ(server::ApiHandler::find(route.method, path + (path == "/" ? "?page=2" : "/?page=2")), &route)
            << label;
        if (route.hashesPassword) hashing.insert(label);
        // Whatever changes data waits for a commit, never on a worker's event loop.
        EXPECT_EQ(route.writes || route.hashesPassword, route.method != "GET") << label;
    }
    EXPECT_EQ(hashing, (std::set<std::string>{"POST /api/v1/users", "POST /api/v1/login"}));

    struct Case {
        const char* method;
        const char* target;
        bool hashes;
    };
    // The unversioned addresses lead to the same rows, so they hash as well. What decides is the
    // decoded path together with the method: %6C is the letter l, while a GET of the login
    // address, a longer path or a second version prefix does not count.
    const std::vector<Case> cases{
        {"POST", "/api/login?from=game", true}, {"POST", "/api/%6Cogin", true},  // an escaped name is the same address
        {"POST", "/api/users/", true},          {"GET", "/api/login", false},
        {"POST", "/api/users/me", false},       {"POST", "/api/usersX", false},
        {"POST", "/api/logout", false},         {"POST", "/api/classes/Ranking", false},
        {"POST", "/api/login/%zz", false},      {"POST", "/api/v1/login", true},
        {"POST", "/api/v1/users", true},        {"POST", "/api/v2/login", false},
        {"POST", "/api/v1/v1/login", false},
    };
    for (const auto& c : cases) EXPECT_EQ(hashes(c.method, c.target), c.hashes) << c.method << " " << c.target;
    EXPECT_EQ(server::ApiHandler::find("GET", "/api/nothing"), nullptr);
    EXPECT_EQ(server::ApiHandler::find("GET", "no-slash"), nullptr);
}

// The game's client builds its paths in one place (platform/backend/ApiPaths.h); each is a route
// of this server, and names with slashes, queries or other scripts in them stay in their segment.
TEST(RouteTableTest, EveryPathTheGameCallsIsTheRouteItMeans) {
    namespace api = pb::api;
    // Each value holds characters that would break a path if left as they are: slashes and dots
    // would add segments, a question mark or # would end the path, and the ampersand would start a
    // second name parameter. The name also begins with a character of three UTF-8 bytes.
    const std::string cls = "Ranking/../2?x", id = "a b#c/d", name = "\xE5\x90\x8D&name=x/y";
    struct Case {
        const char* method;
        std::string path;
        const char* pattern;
    };
    const std::vector<Case> cases{
        {"GET", api::health(), "/api/v1/health"},
        {"POST", api::installations(), "/api/v1/installations"},
        {"POST", api::users(), "/api/v1/users"},
        {"GET", api::currentUser(), "/api/v1/users/me"},
        {"POST", api::login(), "/api/v1/login"},
        {"POST", api::logout(), "/api/v1/logout"},
        {"GET", api::classRecords(cls) + "?order=-Score&limit=3", "/api/v1/classes/{class}"},
        {"POST", api::classRecords(cls), "/api/v1/classes/{class}"},
        {"GET", api::record(cls, id), "/api/v1/classes/{class}/{id}"},
        {"PUT", api::record(cls, id), "/api/v1/classes/{class}/{id}"},
        {"DELETE", api::record(cls, id), "/api/v1/classes/{class}/{id}"},
        {"GET", api::rankOf(cls, name), "/api/v1/ranks/{class}"},
    };
    for (const auto& c : cases) {
        const auto* route = server::ApiHandler::find(c.method, c.path);
        // ASSERT, because the lines below follow the pointer.
        ASSERT_NE(route, nullptr) << c.method << " " << c.path;
        EXPECT_EQ(route->method, c.method) << c.path;
        // The pattern shows more than that some route was found: an unescaped slash in the class
        // would turn a list address into that of a single record or of nothing.
        EXPECT_EQ(route->pattern, c.pattern) << c.method << " " << c.path;
    }
    // Client and server each keep their own version constant, and this is what fails if only one
    // of them is raised.
    EXPECT_EQ(api::kVersion, server::ApiHandler::kVersion);
    EXPECT_EQ(api::escape("Ab-_.~9"), "Ab-_.~9");
    EXPECT_EQ(api::escape("a b/?#&=%"), "a%20b%2F%3F%23%26%3D%25");
    // Each byte is escaped by itself with capital digits, so one character of three bytes becomes
    // three escapes.
    EXPECT_EQ(api::escape("\xE5\x90\x8D"), "%E5%90%8D");
    // The ampersand and equals sign within the name are escaped, so the server sees one name
    // parameter and not two.
    EXPECT_EQ(api::rankOf("Ranking", name), "/api/v1/ranks/Ranking?name=%E5%90%8D%26name%3Dx%2Fy");
}

TEST(RankingPageTest, SplitsTheIdTagLikeTheGame) {
    struct Case {
        std::string name, shown, tag;
    };
    // A tag is 11 characters at the end of the name: four for the opening, six for the id and one
    // for the closing bracket. The id may be in any script, so the length has to be counted in
    // characters: six kana take 18 bytes and make a tag of 23 bytes.
    const std::vector<Case> cases{
        {"abcd(ID:x1y2z3)", "abcd", "(ID:x1y2z3)"},
        {"abc", "abc", ""},
        {"ab(ID:", "ab(ID:", ""},  // holds "(ID:" but shorter than 11
        {"(ID:aaaaaa)", "", "(ID:aaaaaa)"},
        {"NO NAME(id:000000)", "NO NAME", "(id:000000)"},
        {"x(ID:111111)y(ID:111111)", "x(ID:111111)y", "(ID:111111)"},      // only the tag at the end
        {"mika(ID:abc123)(ID:zzzzzz)", "mika(ID:abc123)", "(ID:zzzzzz)"},  // a tag in the name stays visible
        {"(ID:abc123) impostor", "(ID:abc123) impostor", ""},              // a tag that does not end it
        {"名前(ID:abcdef)", "名前", "(ID:abcdef)"},
        {"名前(ID:あいうえおか)", "名前", "(ID:あいうえおか)"},  // 11 characters, not 11 bytes
        {"(ID:あいうえおかき", "(ID:あいうえおかき", ""},        // no closing bracket: no tag
    };
    for (const auto& c : cases) {
        auto [shown, tag] = server::RankingPage::splitTag(c.name);
        // The two parts always join to the full name again, so nothing a player typed is lost from
        // the page.
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_EQ(tag, c.tag) << c.name;
    }
    // Quotes are escaped as well as angle brackets, so the text also fits inside an attribute. The
    // ampersands that escaping adds are not escaped a second time.
    EXPECT_EQ(server::RankingPage::escape("<a href=\"x\">&'</a>"), "&lt;a href=&quot;x&quot;&gt;&amp;&#39;&lt;/a&gt;");
}

}  // namespace
