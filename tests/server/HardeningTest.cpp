// The server against one hostile client: memory through the read cache, connections, invented
// tokens, look-alike names, log-in guessing and forged client addresses.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "server/QueryCache.h"
#include "tests/server/InProcessServer.h"
#include "tests/server/TestHttp.h"

using bbtest::httpRequest;
using nlohmann::json;

namespace {

server::ApiLimits generous() {
    server::ApiLimits l;
    l.writeRate = 1e6;
    l.writeBurst = 2e6;
    l.readRate = 1e6;
    l.readBurst = 2e6;
    l.installationRate = 1e6;
    l.installationBurst = 2e6;
    return l;
}

// With exceptions turned off, parse returns a discarded value for a body that is not JSON. That
// value is no object, so the body itself comes back and shows up in the failed comparison. An
// error object without a code gives an empty string.
std::string errorCode(const bbtest::HttpReply& r) {
    auto j = json::parse(r.body, nullptr, false);
    if (!j.is_object() || !j.contains("error")) return "(no error object: " + r.body + ")";
    return j["error"].value("code", "");
}

// Fills a cache of 1,048,576 bytes with answers of 102,400 each. Ten of them take 1,024,000 and
// can fit, an eleventh cannot, so fifty puts force many evictions.
TEST(QueryCacheTest, HoldsAtMostItsBytesAndDropsTheLeastRecentlyUsedFirst) {
    server::QueryCache cache(std::chrono::milliseconds(60000), 1024 * 1024);
    const std::string answer(100 * 1024, 'x');
    for (int i = 0; i < 50; ++i) {
        cache.put("k" + std::to_string(i), 1, answer);
        ASSERT_LE(cache.bytes(), cache.maxBytes()) << "after " << i;
        if (i >= 1) {
            // This get is also what keeps k0 in use. Without it k0 would be the oldest entry and
            // the first to go once eleven answers no longer fit.
            ASSERT_NE(cache.get("k0", 1), nullptr) << "the entry used at every step went first";
        }
    }
    EXPECT_LT(cache.entries(), 11u);
    EXPECT_EQ(cache.get("k1", 1), nullptr);   // the least recently used went
    EXPECT_NE(cache.get("k49", 1), nullptr);  // the newest stayed
    cache.put("huge", 1, std::string(2 * 1024 * 1024, 'y'));
    EXPECT_EQ(cache.get("huge", 1), nullptr) << "an answer larger than the cache is not kept";
    EXPECT_NE(cache.get("k49", 1), nullptr) << "nor does it push the others out";
    EXPECT_EQ(cache.get("k49", 2), nullptr) << "a write to the class makes the entry stale";
    // Many tiny answers count their keys and bookkeeping too.
    server::QueryCache tiny(std::chrono::milliseconds(60000), 64 * 1024);
    for (int i = 0; i < 100000; ++i) tiny.put("key-" + std::to_string(i), 1, "{}");
    EXPECT_LE(tiny.bytes(), tiny.maxBytes());
    // A key such as key-99999 and its {} are 11 bytes together, and nearly 6,000 such pairs would
    // fit in 65,536 bytes. Staying under 1,000 entries means each one is charged at least 65
    // bytes.
    EXPECT_LT(tiny.entries(), 1000u);
}

// A parameter the server cannot use must give a 400 with invalid_query. Ignoring it would answer a
// different question from the one the client asked.
TEST(QueryParameterTest, UnknownMalformedAndRepeatedParametersAreRefused) {
    bbtest::InProcessServer s(generous());
    // These cover a value that is no number, an empty one, a missing equals sign, a count other
    // than 0, 1 or true, repeated names, two gt conditions even on different fields, and a name in
    // the wrong case.
    const std::vector<std::string> refused{
        "count=x1",
        "count=",
        "count",
        "count=2",
        "limit=5&limit=6",
        "order=Score&order=-Score",
        "gt.Score=1&gt.Score=2",
        "gt.Score=1&gt.Name=2",
        "limit=",
        "where=1",
        "Limit=5",
        "order=-Password",
    };
    for (const auto& q : refused) {
        auto r = httpRequest(s.port, "GET", "/api/classes/Ranking?" + q);
        EXPECT_EQ(r.status, 400) << q << " -> " << r.body;
        EXPECT_EQ(errorCode(r), "invalid_query") << q;
    }
    // The near neighbours of the refused ones: leading zeros and empty pieces between ampersands
    // are allowed. Only the status is compared here; the next test checks that such spellings mean
    // the same query.
    for (const auto& q : {"count=1", "count=true", "count=0&limit=5", "order=-Score&limit=010", "&&limit=5&"})
        EXPECT_EQ(httpRequest(s.port, "GET", std::string("/api/classes/Ranking?") + q).status, 200) << q;
}

TEST(QueryParameterTest, SpellingsOfOneQueryShareOneCacheEntry) {
    bbtest::InProcessServer s(generous());
    const std::string token = s.newInstallation();
    ASSERT_EQ(httpRequest(s.port, "POST", "/api/classes/TestClass", R"({"message":"hello"})",
                          {{"X-Installation-Token", token}})
                  .status,
              201);
    // The handler is called directly with this cache, so that its entries can be counted after the
    // loop.
    server::QueryCache cache(std::chrono::milliseconds(60000));
    std::vector<std::string> targets;
    // Each round adds two spellings. For i = 45 the first has 45 % 20 = 5 zeros before the 5 and
    // 45 / 20 = 2 ampersands after it: limit=000005&&. The remainder and the quotient together
    // make all 200 of them different.
    for (int i = 0; i < 200; ++i) {
        targets.push_back("/api/classes/TestClass?limit=" + std::string(static_cast<std::size_t>(i % 20), '0') + "5" +
                          std::string(static_cast<std::size_t>(i / 20), '&'));
        // %6C is the percent-encoded letter l, so this is limit=5&order=message followed by i
        // empty pieces.
        targets.push_back("/api/classes/TestClass?%6Cimit=5&order=message" +
                          std::string(static_cast<std::size_t>(i), '&'));
    }
    for (const auto& t : targets) {
        server::ApiRequest req;
        req.method = "GET";
        req.target = t;
        req.peer = "10.1.1.1";
        ASSERT_EQ(s.handler->handle(req, cache).status, 200) << t;
    }
    // 400 targets, but only two queries: limit 5 without an order and limit 5 ordered by message.
    // More entries would mean that the raw spelling is part of the key, fewer that the order is
    // not.
    EXPECT_EQ(cache.entries(), 2u);
}

// The limits 1 to 1000 make a thousand different queries, which no normalising can merge. An
// answer with all hundred rows is over 25,000 bytes, so fewer than 84 of those fill the 2 MiB, and
// the bound is checked after every request rather than at the end.
TEST(QueryParameterTest, AFloodOfDistinctValidQueriesStaysWithinTheCacheBound) {
    bbtest::InProcessServer s(generous());
    const std::string token = s.newInstallation();
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(httpRequest(s.port, "POST", "/api/classes/TestClass",
                              json{{"message", std::to_string(i) + std::string(250, 'm')}}.dump(),
                              {{"X-Installation-Token", token}})
                      .status,
                  201);
    server::QueryCache cache(std::chrono::milliseconds(60000), 2 * 1024 * 1024);
    for (int limit = 1; limit <= 1000; ++limit) {
        const std::string t = "/api/classes/TestClass?limit=" + std::to_string(limit) +
                              (limit % 2 ? "&order=-message" : "&order=message");
        server::ApiRequest req;
        req.method = "GET";
        req.target = t;
        req.peer = "10.1.1.1";
        ASSERT_EQ(s.handler->handle(req, cache).status, 200) << t;
        ASSERT_LE(cache.bytes(), cache.maxBytes()) << t;
    }
    // Guards against passing for the wrong reason: a cache that stored nothing would also stay
    // within its bound.
    EXPECT_GT(cache.entries(), 10u);
}

}  // namespace

namespace {

// A client socket from a chosen loopback address (the whole 127/8 is this machine), so that one
// test can be several clients.
class Client {
public:
    explicit Client(std::uint16_t port, const char* from = "127.0.0.1") {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from, &local.sin_addr);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) return;
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    // The object owns the descriptor, and destroying it is how a test gives a connection's place
    // back to the server.
    ~Client() {
        if (fd_ >= 0) close(fd_);
    }
    bool connected() const { return connected_; }
    // MSG_NOSIGNAL turns a write to a closed connection into a false result; the SIGPIPE raised
    // otherwise would end the whole test process. A partial write counts as a failure too.
    bool send(const std::string& bytes) {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // What arrives within `ms` (until the server closes or goes quiet).
    std::string receive(int ms) {
        std::string out;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd_, POLLIN, 0};
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // The wait is kept at 1 ms or more because the deadline may pass between the loop's
            // check and this call, and poll takes a negative timeout as wait forever.
            if (poll(&p, 1, static_cast<int>(std::max<long>(1, left.count()))) <= 0) break;
            char buf[4096];
            ssize_t n = recv(fd_, buf, sizeof buf, 0);
            // Zero is an orderly close by the server and a negative result an error such as a
            // reset. Both count as closed.
            if (n <= 0) {
                closedByServer_ = true;
                break;
            }
            out.append(buf, static_cast<std::size_t>(n));
            // Returns as soon as the announced body is complete, so that a kept-alive connection
            // does not cost the full wait. A reply without a Content-Length is read until the
            // close or the deadline.
            if (out.find("\r\n\r\n") != std::string::npos && out.find("Content-Length") != std::string::npos) {
                auto reply = bbtest::parseReply(out);
                auto len = reply.headers.find("content-length");
                if (len != reply.headers.end() && reply.body.size() >= std::stoul(len->second)) break;
            }
        }
        return out;
    }
    // Whether the server has closed the connection, waiting up to `ms`.
    bool closedWithin(int ms) {
        // A close is noticed only by reading, so this reads in slices of 20 ms and drops whatever
        // arrives. A reply that matters must be taken with receive first.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!closedByServer_ && std::chrono::steady_clock::now() < deadline) receive(20);
        return closedByServer_;
    }
    std::string health() {
        if (!send("GET /api/health HTTP/1.1\r\nHost: x\r\n\r\n")) return {};
        return receive(5000);
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    // Set only by receive and never cleared, so a close seen while reading a reply still counts in
    // a later closedWithin.
    bool closedByServer_ = false;
};

int statusOf(const std::string& raw) {
    return bbtest::parseReply(raw).status;
}

// A body the server cannot delimit must not be read as the next request (RFC 9112 6.3): a
// Transfer-Encoding other than chunked alone is answered 400 and the connection closed. Before,
// the 400 came from the empty JSON body, the connection stayed open and the "body", a DELETE,
// ran as a second request.
TEST(RequestSmugglingTest, ATransferEncodingOtherThanChunkedIsRefusedAndTheConnectionClosed) {
    bbtest::InProcessServer s(generous());
    const std::string token = s.newInstallation();
    const auto created =
        httpRequest(s.port, "POST", "/api/classes/Ranking", json{{"Name", "kept(ID:aaaaaa)"}, {"Score", 5}}.dump(),
                    {{"X-Installation-Token", token}});
    ASSERT_EQ(created.status, 201) << created.body;
    const std::string id = json::parse(created.body)["objectId"];
    const std::string hidden =
        "DELETE /api/classes/Ranking/" + id + " HTTP/1.1\r\nHost: x\r\nX-Installation-Token: " + token + "\r\n\r\n";
    for (const std::string coding : {"gzip", "identity", "xchunked", "chunked, gzip", "gzip, chunked",
                                     "chunked\r\nTransfer-Encoding: chunked", "chunked\r\nContent-Length: 0"}) {
        SCOPED_TRACE(coding);
        Client c(s.port);
        ASSERT_TRUE(c.send("POST /api/classes/Ranking HTTP/1.1\r\nHost: x\r\nX-Installation-Token: " + token +
                           "\r\nTransfer-Encoding: " + coding + "\r\n\r\n" + hidden));
        const std::string answer = c.receive(3000);
        EXPECT_EQ(statusOf(answer), 400) << answer;
        EXPECT_NE(answer.find("Transfer-Encoding"), std::string::npos) << answer;
        EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer;
        EXPECT_TRUE(c.closedWithin(2000)) << "the connection stayed open for the rest of the stream";
        EXPECT_EQ(answer.find("HTTP/1.1 ", 1), std::string::npos) << "a second answer came: " << answer;
    }
    EXPECT_EQ(httpRequest(s.port, "GET", "/api/classes/Ranking/" + id).status, 200) << "the hidden DELETE ran";
    // Chunked alone is read as it should be.
    Client chunked(s.port);
    const std::string body = json{{"Name", "chunk(ID:bbbbbb)"}, {"Score", 6}}.dump();
    char size[16];
    std::snprintf(size, sizeof size, "%zx", body.size());
    ASSERT_TRUE(chunked.send("POST /api/classes/Ranking HTTP/1.1\r\nHost: x\r\nX-Installation-Token: " + token +
                             "\r\nTransfer-Encoding: Chunked\r\n\r\n" + size + "\r\n" + body + "\r\n0\r\n\r\n"));
    EXPECT_EQ(statusOf(chunked.receive(3000)), 201);
    EXPECT_EQ(statusOf(chunked.health()), 200) << "a chunked request closed the connection";
}

TEST(ConnectionLimitTest, CapsPerAddressAndInTotalAnswerAndLetOthersIn) {
    server::HttpLimits http;
    http.maxConnections = 8;
    http.maxConnectionsPerAddress = 3;
    bbtest::InProcessServer s(generous(), http);
    std::vector<std::unique_ptr<Client>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<Client>(s.port, "127.0.0.2"));
        ASSERT_EQ(statusOf(held.back()->health()), 200) << i;  // served and kept alive
    }
    Client fourth(s.port, "127.0.0.2");
    const std::string refused = fourth.receive(3000);
    EXPECT_EQ(statusOf(refused), 429) << refused;
    EXPECT_NE(refused.find("too_many_connections"), std::string::npos);
    EXPECT_TRUE(fourth.closedWithin(2000));
    // Other addresses still get in, up to the total.
    for (int i = 0; i < 5; ++i) {
        held.push_back(std::make_unique<Client>(s.port, ("127.0.0." + std::to_string(10 + i)).c_str()));
        ASSERT_EQ(statusOf(held.back()->health()), 200) << i;
    }
    EXPECT_EQ(s.http->openConnections(), 8u);
    // At the total a newcomer takes a place of the address holding the most (127.0.0.2, three),
    // until none holds two more than a newcomer does; then one is refused.
    Client first(s.port, "127.0.0.30"), second(s.port, "127.0.0.31");
    EXPECT_EQ(statusOf(first.health()), 200);
    EXPECT_EQ(statusOf(second.health()), 200);
    int closed = 0;
    for (int i = 0; i < 3; ++i) closed += held[static_cast<std::size_t>(i)]->closedWithin(500) ? 1 : 0;
    EXPECT_EQ(closed, 2);
    Client overTotal(s.port, "127.0.0.32");
    EXPECT_EQ(statusOf(overTotal.receive(3000)), 503);
    EXPECT_EQ(s.http->openConnections(), 8u);
    // A closed connection gives its place back.
    held.pop_back();
    for (int i = 0; i < 100 && s.http->openConnections() > 7; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Client again(s.port, "127.0.0.2");
    EXPECT_EQ(statusOf(again.health()), 200);
}

// A few addresses holding every slot of the cap once kept everyone else out (503) until they let
// go. Now a newcomer from an address that holds fewer connections than the one holding the most
// takes the place of that address's oldest connection waiting for a request, so a new address
// always gets in while others hold the cap, and the heavy ones cannot grow at its expense.
TEST(ConnectionLimitTest, ANewAddressGetsInWhileAFewAddressesHoldTheWholeCap) {
    server::HttpLimits http;
    http.maxConnections = 40;
    http.maxConnectionsPerAddress = 100;
    bbtest::InProcessServer s(generous(), http);
    std::vector<std::unique_ptr<Client>> heavy;
    for (int a = 0; a < 4; ++a) {
        for (int i = 0; i < 10; ++i) {
            heavy.push_back(std::make_unique<Client>(s.port, ("127.0.1." + std::to_string(a + 1)).c_str()));
            ASSERT_EQ(statusOf(heavy.back()->health()), 200) << a << " " << i;
        }
    }
    ASSERT_EQ(s.http->openConnections(), 40u);
    // Newcomers get in, one after the other, each in the place of a heavy address's connection.
    std::vector<std::unique_ptr<Client>> light;
    for (int i = 0; i < 8; ++i) {
        light.push_back(std::make_unique<Client>(s.port, ("127.0.2." + std::to_string(i + 1)).c_str()));
        EXPECT_EQ(statusOf(light.back()->health()), 200) << "newcomer " << i << " was kept out";
    }
    EXPECT_LE(s.http->openConnections(), 40u);
    int closed = 0;
    for (auto& c : heavy) closed += c->closedWithin(50) ? 1 : 0;
    EXPECT_EQ(closed, 8) << "each newcomer took exactly one place";
    // The connections still open are served as before.
    for (auto& c : heavy) {
        if (!c->closedWithin(0)) {
            EXPECT_EQ(statusOf(c->health()), 200);
        }
    }
    for (auto& c : light) EXPECT_EQ(statusOf(c->health()), 200);
    // A heavy address gains nothing: it holds more than the newcomers, so it is refused.
    Client more(s.port, "127.0.1.1");
    EXPECT_EQ(statusOf(more.receive(3000)), 503);
}

TEST(ConnectionLimitTest, SlowHeadersAndBodiesAreDroppedLongBeforeTheIdleTimeout) {
    server::HttpLimits http;
    http.idleTimeout = std::chrono::milliseconds(3000);
    http.headerTimeout = std::chrono::milliseconds(400);
    http.bodyTimeout = std::chrono::milliseconds(400);
    bbtest::InProcessServer s(generous(), http);
    // Sends about one byte every 100 ms, so the connection is never idle and only a limit on the
    // whole header or body can end it. True means the server closed it. Both checks are needed,
    // since a first write after the close may still succeed.
    auto trickle = [](Client& c, const std::string& bytes, int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (std::size_t i = 0; std::chrono::steady_clock::now() < end; ++i) {
            if (!c.send(std::string(1, bytes[i % bytes.size()]))) return true;
            if (c.closedWithin(100)) return true;
        }
        return false;
    };
    Client slowHeaders(s.port);
    ASSERT_TRUE(slowHeaders.send("GET /api/health HTTP/1.1\r\n"));
    EXPECT_TRUE(trickle(slowHeaders, "X-Slow: aaaaaaaa", 1500)) << "a header trickling in held the connection";
    Client slowBody(s.port);
    // Announces 500 bytes and sends one. The trickle adds about 15 more in its 1.5 s, so the body
    // cannot complete and only the body timeout can close the connection.
    ASSERT_TRUE(slowBody.send("POST /api/login HTTP/1.1\r\nHost: x\r\nContent-Length: 500\r\n\r\n{"));
    EXPECT_TRUE(trickle(slowBody, "\"aaaa\"", 1500)) << "a body trickling in held the connection";
    // A quiet kept-alive connection is not a slow request: it lives until the idle timeout.
    Client idle(s.port);
    ASSERT_EQ(statusOf(idle.health()), 200);
    // 1200 ms is three times the header timeout, so that clock must not run while the connection
    // waits for a next request. The second exchange shows it still works, and the last wait leaves
    // slack beyond the 3000 ms idle timeout.
    EXPECT_FALSE(idle.closedWithin(1200));
    EXPECT_EQ(statusOf(idle.health()), 200);
    EXPECT_TRUE(idle.closedWithin(4500));
}

TEST(ConnectionLimitTest, OutOfDescriptorsTheAcceptorWaitsInsteadOfSpinning) {
    bbtest::InProcessServer s(generous());
    Client keptAlive(s.port, "127.0.0.3");
    ASSERT_EQ(statusOf(keptAlive.health()), 200);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Leave this process a few descriptors, then take them all with connections to the server.
    int highest = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        highest = std::max(highest, std::stoi(entry.path().filename().string()));
    rlimit low = saved;
    low.rlim_cur = static_cast<rlim_t>(highest + 40);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> flood;
    for (int i = 0; i < 400; ++i) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) break;
        flood.push_back(fd);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(s.port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Refused or not: the flood is the point.
        (void)connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto failuresBefore = s.http->acceptFailures();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const auto failures = s.http->acceptFailures() - failuresBefore;
    // The open connections are still served meanwhile.
    EXPECT_EQ(statusOf(keptAlive.health()), 200);
    for (int fd : flood) close(fd);
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_GT(s.http->acceptFailures(), 0u) << "the flood never ran the server out of descriptors";
    EXPECT_LT(failures, 30u) << "the acceptor retried at once, over and over";
    Client later(s.port);
    EXPECT_EQ(statusOf(later.health()), 200);
}

TEST(ConnectionLimitTest, TheDescriptorLimitIsRaisedToWhatTheSystemAllows) {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // The soft limit cannot be set above the hard one, and with a hard limit of exactly 256 there
    // would be nothing to raise.
    if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max <= 256) GTEST_SKIP() << "the hard limit is 256 or less";
    rlimit low = saved;
    low.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    const auto raised = server::ConnectionGate::raiseDescriptorLimit();
    EXPECT_EQ(raised.before, 256u);
    // The target is the hard limit, capped at 1,048,576, which is also the result when the hard
    // limit is infinite.
    EXPECT_EQ(raised.now, std::min<std::uint64_t>(saved.rlim_max, 1u << 20));
    setrlimit(RLIMIT_NOFILE, &saved);
    // 1024 descriptors less 100 held back leave 924. With 64 the difference would be negative, and
    // the result is 16 instead.
    EXPECT_EQ(server::ConnectionGate::connectionsFor(1024, 100), 924u);
    EXPECT_EQ(server::ConnectionGate::connectionsFor(64, 100), 16u);
}

}  // namespace

namespace {

// An IPv6 client picks any of the 2^64 addresses of its network at will: the per-address limits
// count its /64 (and an IPv4 address as itself).
TEST(TrustedProxiesTest, LimitsCountAnIpv4AddressOrAnIpv6Slash64) {
    const std::pair<const char*, const char*> cases[] = {
        {"203.0.113.9", "203.0.113.9"},
        {"::ffff:203.0.113.9", "203.0.113.9"},
        {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
        {"2001:db8:1:2::ffff", "2001:db8:1:2::/64"},
        {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
        {"::1", "::/64"},
        {"not an address", "not an address"},
    };
    for (const auto& [address, key] : cases) EXPECT_EQ(server::TrustedProxies::limitKey(address), key) << address;
    server::ConnectionGate gate(0, 2);
    server::ConnectionGate::Refusal why;
    auto a = gate.admit(server::TrustedProxies::limitKey("2001:db8:1:2::1"), false, why);
    auto b = gate.admit(server::TrustedProxies::limitKey("2001:db8:1:2:ffff::9"), false, why);
    EXPECT_TRUE(a && b);
    EXPECT_FALSE(gate.admit(server::TrustedProxies::limitKey("2001:db8:1:2:1:2:3:4"), false, why));
    EXPECT_EQ(why, server::ConnectionGate::Refusal::PerAddress);
    EXPECT_TRUE(gate.admit(server::TrustedProxies::limitKey("2001:db8:1:3::1"), false, why));
}

TEST(TrustedProxiesTest, OnlyListedProxiesNameTheClient) {
    std::string why;
    auto proxies = server::TrustedProxies::parse("10.0.0.5, 10.1.0.0/16,fd00::/8", why);
    ASSERT_TRUE(proxies) << why;
    auto addr = [](const char* a) { return boost::asio::ip::make_address(a); };
    // One element of forwarded is one header line, which may itself list several addresses
    // separated by commas.
    struct Case {
        const char* peer;
        std::vector<std::string_view> forwarded;
        const char* client;
    };
    const std::vector<Case> cases{
        {"203.0.113.7", {"198.51.100.1"}, "203.0.113.7"},            // not a proxy: the header is the client's word
        {"10.0.0.5", {"198.51.100.1"}, "198.51.100.1"},              // a proxy names its client
        {"10.0.0.5", {"6.6.6.6, 198.51.100.1"}, "198.51.100.1"},     // what the client wrote itself is left of that
        {"10.0.0.5", {"198.51.100.1, 10.1.2.3"}, "198.51.100.1"},    // through two proxies
        {"10.0.0.5", {"198.51.100.1", "10.1.2.3"}, "198.51.100.1"},  // the same over two header lines
        {"10.0.0.5", {"garbage, 10.1.2.3"}, "10.1.2.3"},      // the walk ends at the proxy that passed garbage on
        {"10.0.0.5", {}, "10.0.0.5"},                         // no header: the proxy itself
        {"10.0.0.6", {"198.51.100.1"}, "10.0.0.6"},           // one address past the listed one
        {"10.2.0.1", {"198.51.100.1"}, "10.2.0.1"},           // outside the range
        {"::ffff:10.0.0.5", {"2001:db8::1"}, "2001:db8::1"},  // an IPv4 proxy over IPv6
        {"fd12::1", {" [2001:db8::2] "}, "2001:db8::2"},
    };
    for (const auto& c : cases) EXPECT_EQ(proxies->clientOf(addr(c.peer), c.forwarded), c.client) << c.peer;
    // An empty list is refused as well, along with an octet over 255, a prefix longer than the
    // address (33 of 32 bits, 129 of 128), a missing length and a host name.
    for (const char* bad : {"", "10.0.0.300", "10.0.0.0/33", "proxy.example", "10.0.0.0/", "::/129"})
        EXPECT_FALSE(server::TrustedProxies::parse(bad, why)) << bad;
}

TEST(TrustedProxiesTest, AForwardedForFromAPeerOutsideTheListIsIgnored) {
    server::ApiLimits limits = generous();
    limits.writeRate = 2;
    limits.writeBurst = 4;
    server::HttpLimits http;
    std::string why;
    http.trustedProxies = *server::TrustedProxies::parse("127.0.0.5", why);
    bbtest::InProcessServer s(limits, http);
    // Each of the eight requests opens its own connection and names a different client, with last
    // numbers 0 to 7, and the result is how many were let through.
    auto burst = [&](const char* from, const std::string& prefix) {
        int created = 0;
        for (int i = 0; i < 8; ++i) {
            Client c(s.port, from);
            c.send(
                "POST /api/installations HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 0\r\n"
                "X-Forwarded-For: " +
                prefix + std::to_string(i) + "\r\n\r\n");
            if (statusOf(c.receive(5000)) == 201) ++created;
        }
        return created;
    };
    EXPECT_LE(burst("127.0.0.1", "198.51.100."), 6) << "a client escaped the limit by naming other addresses";
    EXPECT_EQ(burst("127.0.0.5", "203.0.113."), 8) << "the clients behind the proxy were not told apart";
}

}  // namespace

namespace {

TEST(AuthFailureTest, InventedTokensCountAgainstTheAddressBeforeAnyBucketOfTheirOwn) {
    bbtest::InProcessServer s(server::ApiLimits{});  // the defaults of the command line
    const std::string valid = s.newInstallation();
    server::QueryCache cache(std::chrono::milliseconds(0));
    auto create = [&](const std::string& token, const std::string& peer) {
        const std::string body = R"({"message":"probe"})";
        server::ApiRequest req;
        req.method = "POST";
        req.target = "/api/classes/TestClass";
        req.body = body;
        req.installationToken = token;
        req.peer = peer;
        return s.handler->handle(req, cache).status;
    };
    int unauthorized = 0, limited = 0;
    for (int i = 0; i < 300; ++i) {
        char token[65];
        std::snprintf(token, sizeof token, "%064d", i);
        const int status = create(token, "198.51.100.7");
        if (status == 401) ++unauthorized;
        if (status == 429) ++limited;
    }
    EXPECT_LE(unauthorized, 12) << "every invented token got its own budget";
    EXPECT_EQ(unauthorized + limited, 300);
    // The flooding address is held back for a while, also with a good token; others are not.
    EXPECT_EQ(create(valid, "198.51.100.7"), 429);
    EXPECT_EQ(create(valid, "198.51.100.8"), 201);
    // Its log-ins and whatever else presents credentials are held back too; its plain reads of the
    // ranking are not, so the players sharing that address keep seeing it.
    auto ask = [&](const char* method, const char* target, const std::string& token = {}) {
        server::ApiRequest req;
        req.method = method;
        req.target = target;
        req.body = R"({"username":"someone","password":"some-password"})";
        req.installationToken = token;
        req.peer = "198.51.100.7";
        return s.handler->handle(req, cache).status;
    };
    EXPECT_EQ(ask("POST", "/api/login"), 429);
    EXPECT_EQ(ask("POST", "/api/installations"), 429);
    EXPECT_EQ(ask("GET", "/api/classes/TestClass?owner=me", valid), 429);
    EXPECT_EQ(ask("GET", "/api/classes/Ranking?order=-Score&limit=100"), 200);
    EXPECT_EQ(ask("GET", "/api/classes/Ranking?count=1"), 200);
    EXPECT_EQ(ask("GET", "/api/ranks/Ranking?name=someone"), 404);
    EXPECT_EQ(ask("GET", "/?stage=2"), 200);
    EXPECT_EQ(ask("HEAD", "/api/health"), 200);
    // Reads that authenticate count the same way.
    int sessionFailures = 0;
    for (int i = 0; i < 50; ++i) {
        server::ApiRequest req;
        req.method = "GET";
        req.target = "/api/users/me";
        req.sessionToken = std::string(64, static_cast<char>('a' + i % 6));
        req.peer = "198.51.100.9";
        if (s.handler->handle(req, cache).status == 401) ++sessionFailures;
    }
    EXPECT_LE(sessionFailures, 12);
}

// Each new installation is a row kept for good: one address may make only a few at once and a
// few an hour (an IPv6 client by its /64), and is told when to try again.
TEST(InstallationLimitTest, OneAddressMakesInstallationsAtABoundedRate) {
    bbtest::InProcessServer s(server::ApiLimits{});  // the defaults of the command line
    server::QueryCache cache(std::chrono::milliseconds(0));
    auto make = [&](const std::string& peer) {
        server::ApiRequest req;
        req.method = "POST";
        req.target = "/api/installations";
        req.peer = peer;
        return s.handler->handle(req, cache);
    };
    int made = 0;
    std::optional<server::ApiResponse> refused;
    for (int i = 0; i < 30; ++i) {
        auto r = make("2001:db8:7:7::/64");
        if (r.status == 201)
            ++made;
        else if (!refused)
            refused = r;
    }
    ASSERT_TRUE(refused);
    EXPECT_EQ(made, static_cast<int>(server::ApiLimits{}.installationBurst));
    EXPECT_EQ(refused->status, 429);
    EXPECT_EQ(refused->errorCode, "rate_limited");
    EXPECT_GE(refused->retryAfter, 60) << "told to try again in a second, when the bucket fills in minutes";
    EXPECT_EQ(make("2001:db8:7:8::/64").status, 201) << "another network was held back too";
}

TEST(AuthFailureTest, WrongPasswordsFromOneAddressAreHeldBack) {
    bbtest::InProcessServer s(server::ApiLimits{});
    ASSERT_EQ(httpRequest(s.port, "POST", "/api/users", R"({"username":"target","password":"right-password"})").status,
              201);
    int failed = 0, limited = 0;
    for (int i = 0; i < 16; ++i) {
        // Different names, so that no account's own lock is what stops them.
        auto r = httpRequest(
            s.port, "POST", "/api/login",
            json{{"username", "guess" + std::to_string(i)}, {"password", "password" + std::to_string(i)}}.dump());
        if (r.status == 401) ++failed;
        if (r.status == 429) ++limited;
    }
    // At most 12 of the 16 guesses may reach the password check, which leaves at least 16 - 12 = 4
    // answered with 429.
    EXPECT_LE(failed, 12);
    EXPECT_GE(limited, 4);
}

}  // namespace

namespace {

TEST(AccountHardeningTest, LockedLogInsAndLogOutEverywhereOverHttp) {
    platform::backend::Service::Limits accounts;
    accounts.loginFailuresBeforeLock = 3;
    bbtest::InProcessServer s(generous(), {}, 2, accounts);
    auto post = [&](const std::string& target, const json& body, const std::map<std::string, std::string>& h = {}) {
        return httpRequest(s.port, "POST", target, body.dump(), h);
    };
    auto up = post("/api/users", {{"username", "Nao"}, {"password", "naos-password"}});
    ASSERT_EQ(up.status, 201) << up.body;
    EXPECT_EQ(errorCode(post("/api/users", {{"username", "NAO"}, {"password", "another-one"}})), "user_name_taken");
    const std::string first = json::parse(up.body)["sessionToken"];
    auto second = post("/api/login", {{"username", "nao"}, {"password", "naos-password"}});
    ASSERT_EQ(second.status, 200) << second.body;
    auto all = post("/api/logout", {{"all", true}}, {{"X-Session-Token", first}});
    ASSERT_EQ(all.status, 200) << all.body;
    EXPECT_EQ(json::parse(all.body)["sessionsEnded"], 2);
    EXPECT_EQ(errorCode(httpRequest(s.port, "GET", "/api/users/me", {},
                                    {{"X-Session-Token", json::parse(second.body)["sessionToken"]}})),
              "invalid_session");
    EXPECT_EQ(errorCode(post("/api/logout", {{"all", "yes"}}, {{"X-Session-Token", first}})), "invalid_request");

    for (int i = 0; i < 3; ++i) {
        post("/api/login", {{"username", "Nao"}, {"password", "not-it-" + std::to_string(i)}});
        post("/api/login", {{"username", "Nobody"}, {"password", "not-it-" + std::to_string(i)}});
    }
    // Locked: the right password does not get in, and the answer is an unknown name's, byte for
    // byte and header for header, so it tells nobody that the account exists.
    auto locked = post("/api/login", {{"username", "Nao"}, {"password", "naos-password"}});
    auto unknown = post("/api/login", {{"username", "Nobody"}, {"password", "naos-password"}});
    EXPECT_EQ(locked.status, 401) << locked.body;
    EXPECT_EQ(errorCode(locked), "login_failed");
    EXPECT_EQ(locked.status, unknown.status);
    EXPECT_EQ(locked.body, unknown.body);
    EXPECT_EQ(locked.headers.count("retry-after"), unknown.headers.count("retry-after"));
    EXPECT_EQ(locked.headers.count("retry-after"), 0u);
}

// What a request means must not depend on which of two copies the parser keeps: a member named
// twice in a JSON body ("Score":1,"Score":2147483647 stored the last) and a token header given
// twice (the first one was used) are refused.
TEST(StrictInputTest, DuplicateMembersAndRepeatedTokenHeadersAreRefused) {
    bbtest::InProcessServer s(generous());
    const std::string token = s.newInstallation();
    const std::string other = s.newInstallation();
    auto count = [&] {
        return json::parse(httpRequest(s.port, "GET", "/api/classes/Ranking?count=1").body)["count"].get<int>();
    };
    const struct {
        const char* target;
        std::string body;
    } bodies[] = {
        {"/api/classes/Ranking", R"x({"Name":"twice(ID:aaaaaa)","Score":1,"Score":2147483647})x"},
        {"/api/classes/Ranking", R"x({"Name":"a(ID:aaaaaa)","Name":"b(ID:bbbbbb)","Score":5})x"},
        {"/api/users", R"x({"username":"Mio","password":"mios-password","password":"other-password"})x"},
        {"/api/login", R"x({"username":"Mio","username":"Rin","password":"mios-password"})x"},
        {"/api/logout", R"x({"all":false,"all":true})x"},
    };
    for (const auto& b : bodies) {
        SCOPED_TRACE(b.body);
        const auto r = httpRequest(s.port, "POST", b.target, b.body, {{"X-Installation-Token", token}});
        EXPECT_EQ(r.status, 400) << r.body;
        EXPECT_EQ(errorCode(r), "invalid_request");
        EXPECT_NE(r.body.find("more than once"), std::string::npos) << r.body;
    }
    EXPECT_EQ(count(), 0) << "a body with a member given twice was stored";
    // The same names in separate objects are no duplicates.
    EXPECT_EQ(
        httpRequest(s.port, "POST", "/api/classes/TestClass", R"({"message":"hi"})", {{"X-Installation-Token", token}})
            .status,
        201);

    const std::string record = json{{"Name", "head(ID:cccccc)"}, {"Score", 7}}.dump();
    for (const std::string& twice : {"X-Installation-Token: " + token + "\r\nX-Installation-Token: " + other,
                                     "X-Installation-Token: " + token + "\r\nx-installation-token: " + token,
                                     "X-Installation-Token: " + token + "\r\nX-Session-Token: " + std::string(64, 'a') +
                                         "\r\nX-Session-Token: " + std::string(64, 'b')}) {
        SCOPED_TRACE(twice);
        Client c(s.port);
        ASSERT_TRUE(c.send("POST /api/classes/Ranking HTTP/1.1\r\nHost: x\r\n" + twice +
                           "\r\nContent-Length: " + std::to_string(record.size()) + "\r\n\r\n" + record));
        const std::string answer = c.receive(3000);
        EXPECT_EQ(statusOf(answer), 400) << answer;
        EXPECT_NE(answer.find("more than once"), std::string::npos) << answer;
    }
    EXPECT_EQ(count(), 0) << "a request with a token header given twice was served";
}

TEST(NameHardeningTest, InvisibleAndControlCharactersAreRefusedAndNamesStoredInNfc) {
    bbtest::InProcessServer s(generous());
    const std::string token = s.newInstallation();
    auto create = [&](const std::string& name) {
        return httpRequest(s.port, "POST", "/api/classes/Ranking", json{{"Name", name}, {"Score", 5}}.dump(),
                           {{"X-Installation-Token", token}});
    };
    // In order: a zero-width space, a right-to-left override, the control character U+009B written
    // as its two UTF-8 bytes, and the mark that ends a directional isolate. None has a glyph of
    // its own, so such a name could pass for another.
    for (const char* bad : {"mika\u200B(ID:abc123)", "\u202Emika(ID:abc123)", "mi\xC2\x9Bka", "mika\u2069"}) {
        auto r = create(bad);
        EXPECT_EQ(r.status, 400) << r.body;
        EXPECT_EQ(errorCode(r), "invalid_field");
    }
    // Sends e followed by the combining diaeresis U+0308. NFC joins the two into the single
    // character U+00EB, so both ways of typing the name are stored alike.
    auto made = create("Zoe\u0308(ID:abc123)");
    ASSERT_EQ(made.status, 201) << made.body;
    EXPECT_EQ(json::parse(made.body)["fields"]["Name"], "Zo\u00EB(ID:abc123)");
}

}  // namespace
