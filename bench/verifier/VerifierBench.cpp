// The verifier's throughput: for every stage in the build, a whole bot play recorded as the game
// records it, then replayed as the verifier replays it, in this process (the game's own work)
// and in a sandboxed child of blast-batter-verifier as the workers run it (the process, the game's
// set-up and the sandbox on top). Plays per core per second are one worker's, which uses one
// core; each figure is the median of a few replays and a ratio to stage 1 in the same run. Then
// the size of plays: the bot's, a scripted human play's, and a busy human-like one (the slider
// dragged before every pitch, the swing mashed, the screen tapped throughout) against the 16 KB
// bound.
//
//   bench_verifier [replays per stage=5]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/online/QuickRanking.h"
#include "game/stage/AutoPlayer.h"
#include "game/state/Boot.h"
#include "game/state/StagePlay.h"
#include "game/state/StageTable.h"
#include "platform/engine/StaticFields.h"
#include "platform/input/PlayCodec.h"
#include "platform/input/Script.h"
#include "platform/setup/EngineSetup.h"
#include "scenes/kit/SceneRegistry.h"
#include "verifier/Replay.h"
#include "verifier/Worker.h"

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One play of `scene` from its first frame, by the bot or by `script`: what the game sends.
std::optional<game::StagePlay::Finished> record(const std::string& scene, std::optional<platform::Script> script) {
    platform::StaticFields::resetAll();
    auto setup = platform::EngineSetup::headless().with(~platform::Systems::Backend).seed(1);
    if (script) setup.script(std::move(*script));
    auto engine = setup.build();
    scenes::registerAll(*engine);
    game::Boot::Run(*engine);
    game::StagePlay::Install(*engine, game::AutoPlayer::PlayHooks());
    if (!script) game::AutoPlayer::attach(*engine, {});
    engine->loadScene(scene);
    for (int i = 0; i < 200 * 60 && !game::StagePlay::LastFinished(*engine); ++i) engine->frame();
    const auto* f = game::StagePlay::LastFinished(*engine);
    std::optional<game::StagePlay::Finished> out;
    if (f) out = *f;
    platform::StaticFields::resetAll();
    return out;
}

// A busy player in stage 1 for its whole time: before each pitch the power slider dragged to
// and fro for a second, Go, the swing button mashed around the pitch, and taps all over the
// screen four times a second throughout.
// `pitches` 0: the slider dragged every 15 s and the screen tapped, but no Go, until the stage's
// time runs out (its longest play).
platform::Script busyScript(int pitches = 12) {
    std::string text;
    char line[160];
    for (int ball = 0; ball < 12; ++ball) {
        if (pitches == 0) {
            for (int f = 0; f < 60; ++f) {
                std::snprintf(line, sizeof line, "%.4f slider Canvas/Slider %.3f\n", 2.6 + 15.0 * ball + f / 60.0,
                              0.3 + 0.01 * f);
                text += line;
            }
            continue;
        }
        const double go = 3.6 + 15.0 * ball;
        for (int f = 0; f < 60; ++f) {
            std::snprintf(line, sizeof line, "%.4f slider Canvas/Slider %.3f\n", go - 1.0 + f / 60.0,
                          0.5 + 0.5 * ((f % 20) < 10 ? (f % 10) / 10.0 : 1.0 - (f % 10) / 10.0));
            text += line;
        }
        std::snprintf(line, sizeof line, "%.4f click Canvas/GoButton\n", go);
        text += line;
        for (int m = 0; m < 8; ++m) {
            std::snprintf(line, sizeof line, "%.4f click Canvas/SwingButton\n", go + 4.72 + 0.15 * m);
            text += line;
        }
    }
    for (int t = 0; t < 200 * 4; ++t) {
        std::snprintf(line, sizeof line, "%.4f tap %d %d\n", 0.25 * t + 0.01, 100 + (t * 137) % 880,
                      300 + (t * 331) % 1300);
        text += line;
    }
    platform::Script s = platform::Script::parse(text);
    std::stable_sort(s.steps.begin(), s.steps.end(), [](const platform::ScriptStep& a, const platform::ScriptStep& b) {
        return a.seconds < b.seconds;
    });
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    verifier::WorkerOptions child;
    child.childBinary = BB_VERIFIER_EXE;

    struct Figures {
        int stage;
        double inProcess, inChild;  // plays per core per second
    };
    std::vector<Figures> figures;
    std::vector<std::string> scenesInBuild;
    {
        auto probe = platform::EngineSetup::headless().with(platform::Systems::None).build();
        scenes::registerAll(*probe);
        for (const game::StageTable::Row& row : game::StageTable::rows())
            if (probe->hasScene(row.scene)) scenesInBuild.emplace_back(row.scene);
    }
    for (const std::string& scene : scenesInBuild) {
        const auto& row = game::StageTable::forScene(scene);
        if (game::QuickRanking::ClassName(row.number).empty()) {
            std::printf("stage %d %-14s no ranking, so no play is recorded\n", row.number, scene.c_str());
            continue;
        }
        const auto played = record(scene, std::nullopt);
        if (!played || played->bytes.empty()) {
            std::printf("stage %d %s: no play recorded%s\n", row.number, scene.c_str(),
                        played ? (": " + played->problem).c_str() : "");
            continue;
        }
        std::vector<double> here, there;
        bool same = true;
        for (int r = 0; r < repeats; ++r) {
            auto t0 = Clock::now();
            const verifier::ReplayReport rep = verifier::replay(played->bytes);
            here.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
            same = same && rep.played && rep.point == played->outcome.point;
            t0 = Clock::now();
            const verifier::ChildOutcome out = verifier::replayInChild(child, played->bytes);
            there.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
            same = same && out.finished && out.report.point == played->outcome.point;
            if (!out.finished) std::printf("  the child failed: %s\n", out.failure.c_str());
        }
        const Figures f{row.number, 1.0 / median(here), 1.0 / median(there)};
        figures.push_back(f);
        std::printf(
            "stage %d %-14s %5lld frames, %4zu bytes: in process %6.1f ms (%5.2f plays/core/s, %4.0fx real time), "
            "in a sandboxed child %6.1f ms (%5.2f plays/core/s)%s\n",
            row.number, scene.c_str(), static_cast<long long>(played->play.frames), played->bytes.size(),
            1000.0 * median(here), f.inProcess, played->play.frames / 60.0 * f.inProcess, 1000.0 * median(there),
            f.inChild, same ? "" : "  REPLAY DIFFERS");
    }
    if (figures.empty() || figures.front().stage != 1) {
        std::fprintf(stderr, "bench_verifier: no stage 1 in this build\n");
        return 1;
    }
    std::printf("against stage 1 in this run (plays per core per second, in process / in a child):\n");
    for (const Figures& f : figures)
        std::printf("  stage %d  %.2f / %.2f\n", f.stage, f.inProcess / figures.front().inProcess,
                    f.inChild / figures.front().inChild);

    std::printf("play sizes (the bound is %zu bytes):\n", platform::PlayCodec::kMaxBytes);
    const auto human = record("StageSelectScene",
                              platform::Script::load(std::string(BB_SOURCE_DIR) + "/docs/play-script-example.txt"));
    if (human)
        std::printf("  the docs' scripted play of stage 1: %zu steps, %lld frames, %zu bytes\n",
                    human->play.steps.size(), static_cast<long long>(human->play.frames), human->bytes.size());
    const auto busy = record("MainScene", busyScript());
    if (busy)
        std::printf("  a busy human-like play of stage 1: %zu steps, %lld frames, %zu bytes%s%s\n",
                    busy->play.steps.size(), static_cast<long long>(busy->play.frames), busy->bytes.size(),
                    busy->problem.empty() ? "" : ": ", busy->problem.c_str());
    const auto longest = record("MainScene", busyScript(0));
    if (longest)
        std::printf("  a busy play of stage 1 to its time-out: %zu steps, %lld frames, %zu bytes%s%s\n",
                    longest->play.steps.size(), static_cast<long long>(longest->play.frames), longest->bytes.size(),
                    longest->problem.empty() ? "" : ": ", longest->problem.c_str());
    return 0;
}
