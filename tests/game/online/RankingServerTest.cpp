// The ranking server the player chooses in the home screen's settings panel: the entry checks
// what answers at an address, keeps a Blast Batter server (or one that is offline now) and
// refuses anything else, and the game uses the choice from the next scene on and at every
// launch after; a run given its server (--backend) keeps that one and shows it read-only.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "game/online/OnlineBackend.h"
#include "game/online/RankingServerEntry.h"
#include "game/state/Boot.h"
#include "platform/backend/BackendSystem.h"
#include "platform/backend/Client.h"
#include "platform/engine/Engine.h"
#include "platform/settings/SettingsStore.h"
#include "platform/setup/EngineSetup.h"
#include "platform/ui/InputField.h"
#include "scenes/kit/SceneRegistry.h"
#include "tests/support/BackendServers.h"
#include "tests/support/GameFixture.h"

namespace {

namespace fs = std::filesystem;
namespace pb = platform::backend;
using State = game::RankingServerEntry::State;

constexpr const char* kEntry = "Canvas/SettingPanel/RankingServer";
const std::string kField = std::string(kEntry) + "/AddressField";
const std::string kStatus = std::string(kEntry) + "/StatusText";

// The game as the app starts it on a data directory: the stored choice taken at boot, unless
// the run is given its server (`given`, as --backend gives it; "" for the embedded one).
struct Launch : bbtest::GameFixture {
    explicit Launch(const fs::path& dir, std::optional<std::string> given = std::nullopt,
                    std::optional<std::string> stored = std::nullopt)
        : GameFixture(given ? platform::EngineSetup::headless().dataDir(dir).backend(*given)
                            : platform::EngineSetup::headless().dataDir(dir)) {
        scenes::registerAll(engine);
        settings->setString("name", "Aoi(ID:abc123)");
        if (stored) settings->setString("rankingServer", *stored);
        game::Boot::Run(engine);
    }
    platform::BackendSystem& backend() { return *engine.system<platform::BackendSystem>(); }
    game::RankingServerEntry* entry() { return engine.findComponent<game::RankingServerEntry>(kEntry); }
    // The home screen with its settings panel open and the entry showing the choice.
    void openSettings() {
        load("StartingScene");
        ASSERT_TRUE(click("Canvas/SettingButton"));
        engine.frame();  // the check of the choice, if any, answers
        ASSERT_NE(entry(), nullptr);
    }
    // The address typed and CONNECT pressed; the check answers in the frame after.
    void connect(const std::string& address) {
        auto* f = engine.findComponent<platform::InputField>(kField);
        ASSERT_NE(f, nullptr);
        f->setText(address);
        f->endEdit();
        ASSERT_TRUE(click(std::string(kEntry) + "/ConnectButton"));
        engine.frame();
    }
    std::string storedServer() const { return settings->getString("rankingServer", "<none>"); }
    std::string field() const {
        auto* f = engine.findComponent<platform::InputField>(kField);
        return f ? f->text() : "<no field>";
    }
    bool has(const std::string& text) const { return this->text(kStatus).find(text) != std::string::npos; }
};

TEST(RankingServerChoice, AServerIsCheckedKeptAndUsedFromTheNextSceneAndAtTheNextLaunch) {
    bbtest::RankingServer server(BB_SERVER_BINARY);
    ASSERT_TRUE(server.running()) << server.output();
    {
        // Another player's record, on the server only.
        pb::ClientConfig config;
        config.serverUrl = server.url();
        pb::Client other(config);
        pb::Record r;
        r.className = "Ranking";
        r.set("Name", "Ren(ID:zzz999)");
        r.set("Score", 5000);
        std::optional<pb::Result<pb::Record>> saved;
        other.save(r, [&](const pb::Result<pb::Record>& s) { saved = s; });
        other.waitUntilIdle();
        other.deliverCompletions();
        ASSERT_TRUE(saved && saved->ok());
    }
    bbtest::TempDir dir("bb-ranking-server");
    {
        Launch g(dir.path);
        g.openSettings();
        EXPECT_EQ(g.entry()->state(), State::ThisDevice) << "a settings file from before the choice";
        EXPECT_TRUE(g.has("この端末のみ")) << g.text(kStatus);
        EXPECT_EQ(g.field(), "");

        g.connect(server.url());
        EXPECT_EQ(g.entry()->state(), State::Connected) << g.text(kStatus);
        EXPECT_TRUE(g.has("接続できました")) << g.text(kStatus);
        EXPECT_TRUE(g.has("Saved: used from the next screen on")) << g.text(kStatus);
        EXPECT_EQ(g.storedServer(), server.url());
        EXPECT_EQ(g.backend().serverUrl(), "") << "this screen keeps the ranking it had";

        g.load("RankingScene");
        g.runUntil(g.engine.time().time + 0.2);
        EXPECT_EQ(g.backend().serverUrl(), server.url());
        EXPECT_EQ(game::OnlineBackend::Of(g.engine)->transportName(), "http");
        EXPECT_EQ(g.text("Canvas/Scroll View/Viewport/Content/Panel1/Text2").rfind("Ren", 0), 0u)
            << "the ranking comes from the server";
    }
    // The next launch starts on it, and the panel says it is connected, nothing more to do.
    Launch again(dir.path);
    again.openSettings();
    EXPECT_EQ(again.backend().serverUrl(), server.url());
    EXPECT_EQ(again.field(), server.url());
    EXPECT_EQ(again.entry()->state(), State::Connected);
    EXPECT_EQ(again.text(kStatus),
              game::RankingServerEntry::StatusText(State::Connected, game::RankingServerEntry::Note::None));
}

// Only an address where a Blast Batter server answers, or where nothing answers now, is kept:
// anything else answering there is not, nor what is no address at all; THIS DEVICE ONLY goes
// back to the device's own ranking.
TEST(RankingServerChoice, WhatIsNoBlastBatterServerIsNotKept) {
    bbtest::RankingServer server(BB_SERVER_BINARY);
    ASSERT_TRUE(server.running()) << server.output();
    bbtest::FixedReplyServer website(404, R"({"error":"no such page"})");
    bbtest::DeadPort nothing;
    bbtest::TempDir dir("bb-ranking-server");
    Launch g(dir.path, std::nullopt, server.url());
    g.openSettings();
    ASSERT_EQ(g.entry()->state(), State::Connected) << g.text(kStatus);

    const struct {
        const char* what;
        std::string address;
        State state;
        std::string stored;  // afterwards
        const char* says;
    } steps[] = {
        {"something else answers", website.url(), State::NotOurs, server.url(), "Not saved"},
        {"not http", "ftp://example.org/", State::NotAnAddress, server.url(), "is not an http:// or https:// address"},
        {"no such port", "http://127.0.0.1:99999", State::NotAnAddress, server.url(), "a port outside 1 to 65535"},
        {"nothing answers now", nothing.url(), State::Offline, nothing.url(), "Saved"},
        {"blank is this device", "   ", State::ThisDevice, "", "Saved"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        g.connect(s.address);
        EXPECT_EQ(g.entry()->state(), s.state) << g.text(kStatus);
        EXPECT_TRUE(g.has(s.says)) << g.text(kStatus);
        EXPECT_EQ(g.storedServer(), s.stored);
    }
    g.connect(server.url());
    ASSERT_EQ(g.entry()->state(), State::Connected);
    ASSERT_TRUE(g.click(std::string(kEntry) + "/ThisDeviceButton"));
    EXPECT_EQ(g.entry()->state(), State::ThisDevice);
    EXPECT_EQ(g.storedServer(), "");
    EXPECT_EQ(g.field(), "");
    g.load("StartingScene");
    EXPECT_EQ(g.backend().serverUrl(), "") << "the device's own ranking again";
}

// --backend keeps its server for the run whatever is stored, and leaves the stored choice
// alone; the entry shows the run's server read-only. A stored address that is none (a
// hand-edited file) is not used.
TEST(RankingServerChoice, TheRunsOwnServerWinsAndABrokenStoredOneIsNotUsed) {
    bbtest::RankingServer server(BB_SERVER_BINARY);
    ASSERT_TRUE(server.running()) << server.output();
    bbtest::TempDir dir("bb-ranking-server");
    {
        Launch g(dir.path, server.url(), "");
        g.openSettings();
        EXPECT_EQ(g.backend().serverUrl(), server.url());
        EXPECT_EQ(g.field(), server.url());
        EXPECT_EQ(g.entry()->state(), State::Connected) << g.text(kStatus);
        EXPECT_TRUE(g.has("This run's server is fixed")) << g.text(kStatus);
        EXPECT_FALSE(g.engine.findComponent<platform::InputField>(kField)->interactable());
        EXPECT_FALSE(g.shown(std::string(kEntry) + "/ConnectButton"));
        EXPECT_FALSE(g.shown(std::string(kEntry) + "/ThisDeviceButton"));
        g.entry()->Connect();
        g.entry()->ThisDeviceOnly();
        EXPECT_EQ(g.storedServer(), "") << "nothing of the run's server is stored";
    }
    {
        Launch g(dir.path, "", server.url());  // --backend embedded
        g.load("StartingScene");
        EXPECT_EQ(g.backend().serverUrl(), "");
        EXPECT_EQ(g.storedServer(), server.url());
    }
    Launch g(dir.path, std::nullopt, "ranking.example.org");
    g.openSettings();
    EXPECT_EQ(g.backend().serverUrl(), "");
    bool warned = false;
    for (const auto& l : g.engine.log().entries())
        warned |= l.message.find("'ranking.example.org' is not an http:// or https:// address") != std::string::npos;
    EXPECT_TRUE(warned);
}

}  // namespace
