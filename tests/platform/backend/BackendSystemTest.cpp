// The backend client inside the engine: completions arrive in the frame's delivery step.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <thread>

#include "platform/backend/BackendSystem.h"
#include "platform/engine/Engine.h"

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
