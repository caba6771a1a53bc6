/*
 * Reports a play by comparing the stage driver's counters from frame to frame, without changing
 * them. endFrame() opens a stage when it first finds a driver, gathers what the balls did, prints
 * a line for each ball counted off and then the result once. sceneUnloaded() ends the stage, so
 * the next driver found starts afresh. finish() belongs at the end of the run, as it prints the
 * scene and stage state as they then stand.
 */
#include "app/PlayPrinter.h"

#include <algorithm>
#include <cstdio>

#include "game/stage/Ball.h"
#include "game/stage/GameManager.h"
#include "platform/engine/Engine.h"

namespace app {

namespace {

std::string plural(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

PlayPrinter::PlayPrinter(Sink sink) : System(platform::SystemSlot::Observer), sink_(std::move(sink)) {}

void PlayPrinter::print(const std::string& line) {
    if (sink_) {
        sink_(line);
        return;
    }
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);  // seen as it happens, also through a pipe
}

// The home run and crush counts run on through the play, so their values are kept here and
// subtracted when the ball ends: 2 crushes at the start and 9 at the end give 7.
void PlayPrinter::startBall() {
    hit_ = false;
    distance_ = 0;
    homerunsAtStart_ = game::GameManager::homerunNum;
    crushesAtStart_ = game::GameManager::crushNum;
}

void PlayPrinter::sceneUnloaded(platform::Engine&) {
    inStage_ = false;
}

void PlayPrinter::endFrame(platform::Engine& engine) {
    auto* manager = engine.findComponent<game::GameManager>("GameManager");
    if (!manager) return;
    if (!inStage_) {
        // A stage began: the driver has set up its play record in its start.
        inStage_ = true;
        resultShown_ = false;
        ballsLeft_ = manager->ballNum;
        ballNumber_ = 0;
        startBall();
        print("stage " + engine.activeSceneName() + ": " + plural(ballsLeft_, "ball", "balls") + ", " +
              std::to_string(static_cast<int>(manager->limitTime)) + " s");
    }

    // Done before the balls are counted off below, so a hit seen in the same frame still goes on
    // that ball's line. Either reference may be empty.
    for (const platform::ObjectRef& ref : {manager->ball, manager->ball2}) {
        const platform::SceneObject* obj = ref.get();
        const auto* ball = obj ? obj->getComponent<game::Ball>() : nullptr;
        if (!ball || !ball->hitFlag) continue;
        hit_ = true;
        // The farthest distance stands, over both balls and all frames since the last line.
        distance_ = std::max(distance_, ball->distance);
    }

    // Each ball counted off ends one line.
    while (manager->ballNum < ballsLeft_) {
        --ballsLeft_;
        ++ballNumber_;
        const int homeruns = game::GameManager::homerunNum - homerunsAtStart_;
        const int crushes = game::GameManager::crushNum - crushesAtStart_;
        std::string line = "ball " + std::to_string(ballNumber_) + ": ";
        if (!hit_) {
            line += "missed";
        } else {
            line += homeruns > 0 ? "home run" : "hit";
            line += ", " + std::to_string(static_cast<int>(distance_)) + " m, " + plural(crushes, "crush", "crushes");
        }
        print(line);
        startBall();
    }

    // A false saveFlag is taken as the end of the play. The flag is tested every frame, so
    // resultShown_ holds the result to one line per stage. Coming after the loop, it follows the
    // last ball's line.
    if (!manager->saveFlag && !resultShown_) {
        resultShown_ = true;
        // With balls still left, the end is put down to the clock.
        const bool ballsOut = manager->ballNum <= 0;
        print("result: " + (ballsOut ? plural(ballNumber_, "ball", "balls") + " played" : std::string("time out")) +
              ", " + plural(game::GameManager::point, "point", "points") + " (best " +
              std::to_string(game::GameManager::highDistance.get()) + " m, " +
              plural(game::GameManager::homerunNum, "home run", "home runs") + ", " +
              plural(game::GameManager::crushNum, "crush", "crushes") + " of " +
              plural(game::GameManager::targetNum, "target", "targets") + ")");
    }
}

void PlayPrinter::finish(platform::Engine& engine) {
    char seconds[32];
    // Game time counted in ticks, not wall clock time: 10800 frames of 1/60 s give 180.0.
    std::snprintf(seconds, sizeof seconds, "%.1f",
                  static_cast<double>(engine.time().frameCount) * static_cast<double>(engine.deltaTime()));
    std::string line = "scene reached: " + engine.activeSceneName() + " after " + seconds + " s";
    if (inStage_ && !resultShown_) line += " (the play was still going)";
    print(line);
}

}  // namespace app
