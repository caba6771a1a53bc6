// The backend client inside the engine: completions arrive in the frame's delivery step.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/backend/BackendSystem.h"
#include "platform/engine/Engine.h"
#include "tests/support/BackendServers.h"

using namespace platform;

namespace {

// Records in which frame step the behaviours ran, relative to the backend callback.
std::vector<std::string> g_order;

class UpdateMarker : public Behaviour {
public:
    void update() override { g_order.push_back("update"); }
};

}  // namespace

TEST(BackendSystemTest, CompletionsRunOnTheMainThreadBeforeTheFramesUpdates) {
    auto dir = std::filesystem::temp_directory_path() / ("bb_backend_system_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    {
        Engine engine;
        auto& backend = engine.addSystem<BackendSystem>(engine, "", dir.string());
        engine.createObject("M")->addComponent<UpdateMarker>();
        engine.frame();

        const auto mainThread = std::this_thread::get_id();
        bool done = false;
        std::thread::id ranOn;
        backend::Record r;
        r.className = "Ranking";
        r.set("Name", "Tester(ID:abc123)");
        r.set("Score", 4200);
        backend.client().save(r, [&](const backend::Result<backend::Record>& result) {
            done = true;
            ranOn = std::this_thread::get_id();
            g_order.push_back("completion");
            EXPECT_TRUE(result.ok()) << result.error().message;
            if (result.ok()) {
                EXPECT_FALSE(result.value().objectId.empty());
            }
        });
        // The work runs on the client's worker; its callback waits for a frame.
        backend.client().waitUntilIdle();
        EXPECT_FALSE(done);
        g_order.clear();
        engine.frame();
        EXPECT_TRUE(done);
        EXPECT_EQ(ranOn, mainThread);
        EXPECT_EQ(g_order, (std::vector<std::string>{"completion", "update"}));
        EXPECT_EQ(engine.app().reachability(), NetworkReachability::ReachableViaLocalArea);
    }
    std::filesystem::remove_all(dir);
}

TEST(BackendSystemTest, AnUnreachableServerIsReportedAsNoNetwork) {
    Engine engine;
    // Port 9 on loopback: nothing listens there, so the connection is refused at once.
    auto& backend = engine.addSystem<BackendSystem>(engine, "http://127.0.0.1:9", "");
    bool failed = false;
    backend::Query q("Ranking");
    backend.client().count(q, [&](const backend::Result<std::int64_t>& result) { failed = !result.ok(); });
    backend.client().waitUntilIdle();
    engine.frame();
    EXPECT_TRUE(failed);
    EXPECT_EQ(engine.app().reachability(), NetworkReachability::NotReachable);
}

// The player's choice of server reaches the client at the next scene load, not before; the old
// client goes then without waiting on its server (here one that never answers); a run given its
// server keeps it.
TEST(BackendSystemTest, AChosenServerIsUsedFromTheNextSceneAndTheOldOneIsNotWaitedFor) {
    bbtest::SilentServer silent;
    Engine engine;
    engine.registerScene("A", [](Engine&) {});
    auto& backend = engine.addSystem<BackendSystem>(engine, "", "");
    EXPECT_FALSE(backend.serverFixed());
    ASSERT_TRUE(backend.useServer(silent.url()));
    EXPECT_EQ(backend.serverUrl(), "") << "not before the next scene";
    EXPECT_EQ(backend.client().transportName(), "embedded");
    engine.loadScene("A");
    engine.frame();
    EXPECT_EQ(backend.serverUrl(), silent.url());
    EXPECT_EQ(backend.client().transportName(), "http");
    ASSERT_TRUE(silent.waitForConnection(5)) << "the new client asks its server at once";

    ASSERT_TRUE(backend.useServer(""));
    engine.loadScene("A");
    const auto start = std::chrono::steady_clock::now();
    engine.frame();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(backend.client().transportName(), "embedded");

    Engine run;
    auto& given = run.addSystem<BackendSystem>(run, "http://127.0.0.1:9", "", true);
    EXPECT_TRUE(given.serverFixed());
    EXPECT_FALSE(given.useServer(""));
    EXPECT_EQ(given.nextServerUrl(), "http://127.0.0.1:9");
}

// A check's answer comes in a frame's delivery step; a scene change drops it (it was the
// screen's that asked), as does a newer check.
TEST(BackendSystemTest, ACheckAnswersInTheDeliveryStepUnlessTheSceneChanged) {
    bbtest::DeadPort nothing;
    Engine engine;
    engine.registerScene("A", [](Engine&) {});
    auto& backend = engine.addSystem<BackendSystem>(engine, "", "");
    std::optional<backend::ServerCheck> first, second;
    backend.checkServer(nothing.url(), [&](const backend::ServerCheck& c) { first = c; });
    backend.checkServer(nothing.url(), [&](const backend::ServerCheck& c) { second = c; });
    backend.waitUntilIdle();
    EXPECT_FALSE(second) << "not outside the delivery step";
    engine.frame();
    EXPECT_FALSE(first) << "a newer check replaced it";
    ASSERT_TRUE(second);
    EXPECT_EQ(second->kind, backend::ServerCheck::Kind::Offline);

    std::optional<backend::ServerCheck> third;
    backend.checkServer(nothing.url(), [&](const backend::ServerCheck& c) { third = c; });
    backend.waitUntilIdle();
    engine.loadScene("A");
    engine.frame();
    EXPECT_FALSE(third);
}
