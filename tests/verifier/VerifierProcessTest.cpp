// The ranking's verification as players and cheats meet it: a real play of the desktop build,
// recorded by the game executable from a scripted human play, submitted to a real
// blast-batter-server with its verifier, verified and then watched by the game executable to the
// same outcome; the same real play sent with a forged claim (more points, another stage, another
// seed, damaged bytes) refused with its reason; and a verifier killed with SIGKILL in the middle of
// a replay, which leaves the play pending until the next verifier verifies it.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/backend/Base64.h"
#include "tests/server/TestHttp.h"
#include "tests/support/BackendServers.h"
#include "tests/support/TempDir.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

std::string readAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Runs `args` (the executable first) to its end, its output to `log`; the exit status.
int run(const std::vector<std::string>& args, const std::string& log) {
    std::string cmd;
    for (const auto& a : args) cmd += "'" + a + "' ";
    cmd += ">'" + log + "' 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A process started and left running, its output to `log`.
pid_t start(const std::vector<std::string>& args, const std::string& log) {
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Whether `parent` has a child process now (the verifier's replay).
bool hasChild(pid_t parent) {
    DIR* d = opendir("/proc");
    if (!d) return false;
    bool found = false;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
        const std::string stat = readAll(std::string("/proc/") + e->d_name + "/stat");
        // "pid (comm) state ppid ...": the name may hold spaces, so from its last ')'.
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 1));
        std::string state;
        long ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent) {
            found = true;
            break;
        }
    }
    closedir(d);
    return found;
}

// One real play of stage 1, recorded once for the whole suite: the scripted human play of the
// docs, from the stage select to the result, as the game executable saves it for the ranking.
struct RecordedPlay {
    std::string bytes;
    std::string report;
    std::string problem;
    // The report's "plays"."recorded".
    json recorded() const { return json::parse(report, nullptr, false)["plays"]["recorded"]; }
};

const RecordedPlay& realPlay() {
    static const RecordedPlay play = [] {
        RecordedPlay p;
        bbtest::TempDir dir("bb-verifier-play");
        const std::string saved = dir.file("play.bbplay"), report = dir.file("report.json");
        const int code = run({BB_GAME_EXE, "--headless", "--scene", "StageSelectScene", "--script",
                              std::string(BB_SOURCE_DIR) + "/docs/play-script-example.txt", "--seconds", "130",
                              "--data-dir", dir.file("data"), "--save-play", saved, "--report", report},
                             dir.file("game.log"));
        if (code != 0) {
            p.problem = "the game exited with " + std::to_string(code) + ": " + readAll(dir.file("game.log"));
            return p;
        }
        p.bytes = readAll(saved);
        p.report = readAll(report);
        const json r = json::parse(p.report, nullptr, false);
        if (p.bytes.empty() || !r.is_object() || !r.contains("plays") || !r["plays"].contains("recorded"))
            p.problem = "no play recorded: " + readAll(dir.file("game.log"));
        return p;
    }();
    return play;
}

// A player on the server: its installation and its submissions, by hand as any client may build
// them.
struct Player {
    explicit Player(std::uint16_t serverPort) : port(serverPort) {
        const auto made = bbtest::httpRequest(port, "POST", "/api/installations");
        token = json::parse(made.body, nullptr, false).value("installationToken", "");
    }
    // The claim of `play`'s outcome (or of other points), as the game sends a new best.
    json submit(const std::string& cls, const std::string& name, const std::string& bytes, const json& claim) {
        json body{{"Name", name},
                  {"Score", claim["point"]},
                  {"play",
                   {{"data", platform::backend::Base64::encode(bytes)},
                    {"seed", claim["seed"]},
                    {"distance", claim["highDistance"]},
                    {"homeruns", claim["homerunNum"]},
                    {"crushes", claim["crushNum"]}}}};
        const auto r =
            bbtest::httpRequest(port, "POST", "/api/classes/" + cls, body.dump(), {{"X-Installation-Token", token}});
        return json::parse(r.body, nullptr, false);
    }
    // The play's state as its owner reads it, once it is no longer `from` (or after `seconds`).
    json playOnceNot(const std::string& playId, const std::string& from, double seconds = 30) {
        json p;
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        do {
            const auto r = bbtest::httpRequest(port, "GET", "/api/plays/" + playId + "?data=0", {},
                                               {{"X-Installation-Token", token}});
            p = json::parse(r.body, nullptr, false);
            if (!p.is_object() || p.value("state", "") != from) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (Clock::now() < until);
        return p;
    }
    std::uint16_t port;
    std::string token;
};

json claimOf(const RecordedPlay& p) {
    json c = p.recorded()["outcome"];
    c["seed"] = p.recorded()["seed"];
    return c;
}

class VerifiedPlays : public testing::Test {
protected:
    void SetUp() override {
        const RecordedPlay& p = realPlay();
        ASSERT_TRUE(p.problem.empty()) << p.problem;
        ASSERT_GT(p.recorded()["steps"].get<int>(), 10) << "a human play, with its taps";
        ASSERT_GT(p.recorded()["outcome"]["point"].get<int>(), 0);
        ASSERT_EQ(p.recorded()["stage"], 1);
    }
};

TEST_F(VerifiedPlays, ARealPlayIsVerifiedRanksAndIsWatchedToTheSameOutcome) {
    const RecordedPlay& p = realPlay();
    bbtest::RankingServer server(BB_SERVER_BINARY, {"--verifier-workers", "1"});
    ASSERT_TRUE(server.running()) << server.output();
    Player aoi(server.port());
    const json created = aoi.submit("Ranking", "Aoi(ID:abc123)", p.bytes, claimOf(p));
    ASSERT_EQ(created.value("state", ""), "pending") << created.dump();
    const std::string playId = created["submission"]["play"];
    EXPECT_TRUE(json::parse(bbtest::httpRequest(server.port(), "GET", "/api/classes/Ranking").body)["results"].empty())
        << "a pending score does not rank";

    const json decided = aoi.playOnceNot(playId, "pending");
    ASSERT_EQ(decided.value("state", ""), "verified") << decided.dump();
    const json rows = json::parse(bbtest::httpRequest(server.port(), "GET", "/api/classes/Ranking").body)["results"];
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["state"], "verified");
    EXPECT_EQ(rows[0]["play"], playId);
    EXPECT_EQ(rows[0]["fields"]["Score"], p.recorded()["outcome"]["point"]);
    // Anyone can fetch it (at the API's version 1 path as at the older one): the same bytes as were sent.
    const json pub = json::parse(bbtest::httpRequest(server.port(), "GET", "/api/v1/plays/" + playId).body);
    EXPECT_EQ(platform::backend::Base64::decode(pub.value("data", ""), 1 << 20).value_or(""), p.bytes);

    // Watched by the game from the web page's link, on a fresh data directory: the play plays
    // out to the same outcome, and the watcher keeps no best of it.
    bbtest::TempDir dir("bb-verifier-watch");
    const std::string report = dir.file("watch.json");
    ASSERT_EQ(run({BB_GAME_EXE, "--headless", "--watch", server.url() + "/play/?watch=" + playId, "--data-dir",
                   dir.file("data"), "--report", report},
                  dir.file("watch.log")),
              0)
        << readAll(dir.file("watch.log"));
    const json watched = json::parse(readAll(report));
    ASSERT_TRUE(watched["plays"].contains("watched")) << watched["plays"].dump();
    EXPECT_TRUE(watched["plays"]["watched"]["reachedResult"].get<bool>());
    EXPECT_EQ(watched["plays"]["watched"]["outcome"], p.recorded()["outcome"]);
    EXPECT_EQ(watched["plays"]["watched"]["frames"], p.recorded()["frames"]);
    EXPECT_FALSE(watched["plays"].contains("recorded")) << "a watched play is no play of the watcher's";
    EXPECT_EQ(watched["settings"].value("highscore", 0), 0) << watched["settings"].dump();
}

// Whatever a client claims, only what the replay scores counts; each refusal says why.
TEST_F(VerifiedPlays, AForgedClaimWithARealPlayIsRejectedWithItsReason) {
    const RecordedPlay& p = realPlay();
    std::string damaged = p.bytes;
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x5a);
    const json real = claimOf(p);
    json more = real, farther = real, otherSeed = real;
    more["point"] = real["point"].get<int>() + 1000;
    farther["highDistance"] = real["highDistance"].get<int>() + 50;
    otherSeed["seed"] = real["seed"].get<std::uint32_t>() + 1;
    struct Case {
        const char* what;
        const char* cls;
        std::string bytes;
        json claim;
        const char* reason;
    };
    const std::vector<Case> cases{
        {"more points", "Ranking", p.bytes, more, "the replay scores"},
        {"a longer drive", "Ranking", p.bytes, farther, "the replay scores"},
        {"another stage's ranking", "Ranking2", p.bytes, real, "not of the ranking Ranking2"},
        {"another seed", "Ranking", p.bytes, otherSeed, "seed"},
        {"damaged bytes", "Ranking", damaged, real, ""},
    };
    bbtest::RankingServer server(BB_SERVER_BINARY, {"--verifier-workers", "2"});
    ASSERT_TRUE(server.running()) << server.output();
    std::vector<std::pair<std::string, Player>> sent;
    int n = 0;
    for (const Case& c : cases) {
        Player cheat(server.port());
        const std::string name = "Cheat" + std::to_string(n) + "(ID:abc12" + std::to_string(n) + ")";
        ++n;
        const json created = cheat.submit(c.cls, name, c.bytes, c.claim);
        ASSERT_EQ(created.value("state", ""), "pending") << c.what << ": " << created.dump();
        sent.emplace_back(created["submission"]["play"], cheat);
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const json decided = sent[i].second.playOnceNot(sent[i].first, "pending");
        EXPECT_EQ(decided.value("state", ""), "rejected") << cases[i].what << ": " << decided.dump();
        EXPECT_NE(decided.value("reason", "").find(cases[i].reason), std::string::npos)
            << cases[i].what << ": " << decided.dump();
        EXPECT_FALSE(decided.value("reason", "").empty()) << cases[i].what;
    }
    for (const char* cls : {"Ranking", "Ranking2"})
        EXPECT_TRUE(json::parse(bbtest::httpRequest(server.port(), "GET", std::string("/api/classes/") + cls).body)
                        .value("results", json::array({1}))
                        .empty())
            << "no forged score ranks in " << cls;
}

// A verifier that dies in the middle of a replay (the machine's OOM killer, an operator's kill
// -9) decides nothing: the play stays pending, and the next verifier takes it and verifies it.
TEST_F(VerifiedPlays, AVerifierKilledMidReplayLeavesThePlayPendingAndTheNextVerifiesIt) {
    const RecordedPlay& p = realPlay();
    bbtest::RankingServer server(BB_SERVER_BINARY, {"--no-verifier"});
    ASSERT_TRUE(server.running()) << server.output();
    Player aoi(server.port());
    const json created = aoi.submit("Ranking", "Aoi(ID:abc123)", p.bytes, claimOf(p));
    const std::string playId = created["submission"]["play"];
    ASSERT_EQ(created.value("state", ""), "pending") << created.dump();

    bbtest::TempDir dir("bb-verifier-kill");
    const pid_t first = start({BB_VERIFIER_EXE, "--db", server.database(), "--workers", "1"}, dir.file("first.log"));
    ASSERT_GT(first, 0);
    bool replaying = false;
    for (const auto until = Clock::now() + std::chrono::seconds(20); !replaying && Clock::now() < until;)
        if (!(replaying = hasChild(first))) std::this_thread::sleep_for(std::chrono::microseconds(200));
    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    ASSERT_TRUE(replaying) << "the verifier started no replay: " << readAll(dir.file("first.log"));
    // Its replay, orphaned, ends on its own with no one to hear it.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(aoi.playOnceNot(playId, "", 0).value("state", ""), "pending") << readAll(dir.file("first.log"));
    EXPECT_EQ(readAll(dir.file("first.log")).find("verified"), std::string::npos) << "killed before its verdict";

    EXPECT_EQ(run({BB_VERIFIER_EXE, "--db", server.database(), "--workers", "1", "--once"}, dir.file("second.log")), 0)
        << readAll(dir.file("second.log"));
    EXPECT_EQ(aoi.playOnceNot(playId, "pending", 5).value("state", ""), "verified") << readAll(dir.file("second.log"));
    const json rows = json::parse(bbtest::httpRequest(server.port(), "GET", "/api/classes/Ranking").body)["results"];
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["fields"]["Score"], p.recorded()["outcome"]["point"]);
}

}  // namespace
