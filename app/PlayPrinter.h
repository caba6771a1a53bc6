#pragma once
// Prints a play as it goes, one line per ball and one for the result, so a headless run
// (a machine without a display, a quick check of the bot) shows what happened:
//
//   ball 1: home run, 412 m, 7 crushes
//   ball 2: missed
//   result: 5 balls played, 123456 points (best 412 m, 1 home run, 9 crushes of 40 targets)
//   scene reached: ResultScene after 180.0 s
//
// It watches the stage driver and its balls at the end of every frame: a ball is over when
// the driver counts it off (its remaining balls drop), the result is the play record the
// driver wrote when the play ended. In the robot stage, where two balls are in play, a line
// tells what both did since the line before.
#include <functional>
#include <string>

#include "platform/engine/System.h"

namespace app {

class PlayPrinter : public platform::System {
public:
    using Sink = std::function<void(const std::string& line)>;
    // Without a sink the lines go to standard output.
    explicit PlayPrinter(Sink sink = {});

    void endFrame(platform::Engine& engine) override;
    void sceneUnloaded(platform::Engine& engine) override;
    // The closing line: the scene the run ended in, and the game time it ran.
    void finish(platform::Engine& engine);

private:
    void print(const std::string& line);
    void startBall();

    Sink sink_;
    bool inStage_ = false;
    bool resultShown_ = false;
    int ballsLeft_ = 0;
    int ballNumber_ = 0;
    // What the ball in play did so far.
    bool hit_ = false;
    float distance_ = 0;
    int homerunsAtStart_ = 0;
    int crushesAtStart_ = 0;
};

}  // namespace app
