#pragma once
// The game's real scenes on an engine with every headless system, its stored settings and its
// backend in a fresh data directory, against either transport: the embedded backend in that
// directory, or a real blast-batter-server the fixture starts. Another player's records are
// written the way another device would write them (its own installation identity).
//
// As in every headless engine, a frame's delivery waits for what the backend was asked before
// it (platform/setup/EngineSetup.h): a completion arrives in the very next frame and a chain of
// k requests ends within k frames, the same on every run.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/online/OnlineBackend.h"
#include "platform/backend/Client.h"
#include "platform/backend/Service.h"
#include "platform/backend/SqliteStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/input/InputSystem.h"
#include "platform/settings/SettingsStore.h"
#include "platform/setup/EngineSetup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "scenes/kit/SceneRegistry.h"
#include "tests/support/BackendServers.h"
#include "tests/support/GameFixture.h"

namespace onlinetest {

namespace pb = platform::backend;

enum class Transport { Embedded, Http };
inline void PrintTo(Transport t, std::ostream* os) {
    *os << (t == Transport::Embedded ? "embedded" : "http");
}
inline std::string transportName(const testing::TestParamInfo<Transport>& info) {
    return info.param == Transport::Embedded ? "Embedded" : "Http";
}

// Where a test's game keeps its ranking, and a second installation that writes to it.
class Backend {
public:
    explicit Backend(Transport t) : transport(t) {
        // Without its rate limit: the tests write a hundred records at once.
        if (t == Transport::Http)
            server = std::make_unique<bbtest::RankingServer>(BB_SERVER_BINARY,
                                                             std::vector<std::string>{"--rate-limit", "0"});
    }
    bool ready() const { return !server || server->running(); }
    // What the game is given as --backend: empty for the embedded one.
    std::string url() const { return server ? server->url() : std::string(); }

    // A record written by another player's device.
    pb::Record create(const std::string& cls, const std::string& name, int score) {
        pb::Record r;
        r.className = cls;
        r.set("Name", name);
        r.set("Score", score);
        if (server) {
            auto done = sync<pb::Record>([&](auto cb) { other().save(r, cb); });
            EXPECT_TRUE(done.ok()) << done.errorMessage();
            return done.ok() ? done.value() : r;
        }
        auto made = service().createRecord(pb::Caller{otherToken_, {}}, r);
        EXPECT_TRUE(made.ok()) << made.errorMessage();
        return made.ok() ? made.value() : r;
    }
    // The class as it stands, best first.
    std::vector<pb::Record> records(const std::string& cls) {
        const pb::Query q = pb::Query(cls).orderBy("Score", true).limitTo(1000);
        auto found = server ? sync<std::vector<pb::Record>>([&](auto cb) { other().find(q, cb); }) : service().find(q);
        EXPECT_TRUE(found.ok()) << found.errorMessage();
        return found.ok() ? found.value() : std::vector<pb::Record>{};
    }
    // The game's device forgets its backend identity, as a reinstall would: its records then
    // belong to a device it no longer is.
    void forgetIdentity() {
        for (const auto& f : std::filesystem::directory_iterator(dataDir.path))
            if (f.path().filename().string().rfind("backend-identity-", 0) == 0) std::filesystem::remove(f.path());
    }

    Transport transport;
    bbtest::TempDir dataDir{"bb-online"};
    std::unique_ptr<bbtest::RankingServer> server;

private:
    template <class T, class F>
    pb::Result<T> sync(F ask) {
        std::optional<pb::Result<T>> out;
        ask([&out](const pb::Result<T>& r) { out = r; });
        other().waitUntilIdle();
        other().deliverCompletions();
        return out ? *out : pb::Result<T>::failure("test", "no answer");
    }
    pb::Client& other() {
        if (!otherClient_) {
            pb::ClientConfig config;
            config.serverUrl = url();
            config.dataDir = otherDir_.path.string();
            otherClient_ = std::make_unique<pb::Client>(std::move(config));
        }
        return *otherClient_;
    }
    // The embedded backend's database, opened beside the game's (SQLite takes both).
    pb::Service& service() {
        if (!service_) {
            std::filesystem::create_directories(dataDir.path);
            store_ = std::make_unique<pb::SqliteStore>((dataDir.path / "backend.sqlite").string(), 1);
            service_ = std::make_unique<pb::Service>(*store_);
            otherToken_ = service_->createInstallation().value().token;
        }
        return *service_;
    }

    bbtest::TempDir otherDir_{"bb-other"};
    std::unique_ptr<pb::Client> otherClient_;
    std::unique_ptr<pb::SqliteStore> store_;
    std::unique_ptr<pb::Service> service_;
    std::string otherToken_;
};

struct Game : bbtest::GameFixture {
    explicit Game(Backend& backend, const std::string& url = "__backend__")
        : GameFixture(platform::EngineSetup::headless()
                          .dataDir(backend.dataDir.path)
                          .backend(url == "__backend__" ? backend.url() : url)) {
        client = game::OnlineBackend::Of(engine);
        scenes::registerAll(engine);
    }

    void frame() { engine.frame(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void runFor(double seconds) {
        const double end = engine.time().time + seconds;
        while (engine.time().time < end) frame();
    }
    bool type(const std::string& path, const std::string& text) {
        auto* f = engine.findComponent<platform::InputField>(path);
        if (!f) return false;
        f->setText(text);
        f->endEdit();
        return true;
    }
    // Chooses option `index` of a shown drop-down in the next frame.
    bool choose(const std::string& path, int index) {
        platform::Handle<platform::Dropdown> d = engine.findComponent<platform::Dropdown>(path);
        if (!d) return false;
        input->during([d, index] {
            if (d) d->setValue(index);
        });
        frame();
        return true;
    }
    int logged(const std::string& text) const {
        int n = 0;
        for (const auto& l : engine.log().entries()) n += l.message == text;
        return n;
    }
    std::string log() const {
        std::string all;
        for (const auto& l : engine.log().entries()) all += "[" + l.subsystem + "] " + l.message + "\n";
        return all;
    }

    pb::Client* client = nullptr;
};

}  // namespace onlinetest
