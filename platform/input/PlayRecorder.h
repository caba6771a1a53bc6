#pragma once
// Keeps the input of a play as it happens: the steps that drive the game from the frame a
// recording begins (a stage scene's load) until it ends, each with its frame counted from that
// frame, for a Play (Play.h). Always there in the game (the engine set-up adds it); the game
// says when a play begins and ends (game/state/StagePlay).
//
// What it keeps is what a replay feeds back: with a script playing, the script's own steps as
// they run; with live devices, what the recorder of scripts (ScriptRecorder) makes of them
// (taps at their release, a drag's slider values, key presses). While a replay plays (the input
// system's replay) nothing is kept: a watched play is never recorded again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/System.h"
#include "platform/input/Script.h"
#include "platform/input/ScriptRecorder.h"

namespace platform {

class PlayRecorder : public System {
public:
    // Far more than a stage's 180 s of input: what a player could not make on purpose, and
    // what keeps a stuck key from filling the memory.
    static constexpr std::size_t kMaxSteps = 100000;

    PlayRecorder();

    // From this frame on (step 1 of the frame, before its input is read).
    void begin(const Engine& engine);
    // Stops; the steps since begin, each with its frame. Empty when nothing was being recorded.
    std::vector<ScriptStep> end();
    bool recording() const { return recording_; }
    // More steps came than kMaxSteps; the play keeps the first ones only.
    bool overflowed() const { return overflowed_; }

    void sampleInput(Engine& engine) override;

private:
    void keep(ScriptStep step);

    ScriptRecorder live_;
    bool recording_ = false;
    bool overflowed_ = false;
    std::int64_t origin_ = 0;
    std::int64_t frame_ = 0;
    std::vector<ScriptStep> steps_;
};

}  // namespace platform
