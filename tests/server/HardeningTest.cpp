// The server against one hostile client: memory through the read cache, connections, invented
// tokens, look-alike names, log-in guessing and forged client addresses.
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
    return l;
}

std::string errorCode(const bbtest::HttpReply& r) {
    auto j = json::parse(r.body, nullptr, false);
    if (!j.is_object() || !j.contains("error")) return "(no error object: " + r.body + ")";
    return j["error"].value("code", "");
}

TEST(QueryCacheTest, HoldsAtMostItsBytesAndDropsTheLeastRecentlyUsedFirst) {
    server::QueryCache cache(std::chrono::milliseconds(60000), 1024 * 1024);
    const std::string answer(100 * 1024, 'x');
    for (int i = 0; i < 50; ++i) {
        cache.put("k" + std::to_string(i), 1, answer);
        ASSERT_LE(cache.bytes(), cache.maxBytes()) << "after " << i;
        if (i >= 1) {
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
    EXPECT_LT(tiny.entries(), 1000u);
}

TEST(QueryParameterTest, UnknownMalformedAndRepeatedParametersAreRefused) {
    bbtest::InProcessServer s(generous());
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
    server::QueryCache cache(std::chrono::milliseconds(60000));
    std::vector<std::string> targets;
    for (int i = 0; i < 200; ++i) {
        targets.push_back("/api/classes/TestClass?limit=" + std::string(static_cast<std::size_t>(i % 20), '0') + "5" +
                          std::string(static_cast<std::size_t>(i / 20), '&'));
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
    EXPECT_EQ(cache.entries(), 2u);
}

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
    EXPECT_GT(cache.entries(), 10u);
}

}  // namespace
