#pragma once
// Input from a script (see Script.h): each step runs in the first frame whose game time has
// reached its seconds; steps due in the same frame run in file order. Steps on controls
// (click, slider, type, dropdown) act on the named control directly, as a player's finger on
// it would; tap and key go through the normal pointer and key handling, pressed and released
// within the frame. A step that names a missing, inactive or non-interactable control, an
// option that does not exist or an unknown scene is an error line ("line N: ...") and the
// play goes on.
#include <string>
#include <vector>

#include "platform/input/InputSource.h"
#include "platform/input/Script.h"

namespace platform {

class ScriptedInput : public InputSource {
public:
    explicit ScriptedInput(Script script);

    void poll(Engine& engine, std::vector<InputEvent>& out) override;
    // Parse errors first, then the run-time errors in the order they happened.
    std::vector<std::string> errors() const override;

    const Script& script() const { return script_; }
    std::size_t stepsRun() const { return run_; }
    bool finished() const { return run_ == script_.steps.size(); }
    // The steps the last poll ran, in the order it ran them (a recorded play keeps them).
    const std::vector<const ScriptStep*>& lastRun() const { return lastRun_; }
    // Steps that run by frame (ScriptStep::frame) count from this frame; until it is set they
    // wait.
    void setFrameOrigin(std::int64_t frame) { origin_ = frame; }

private:
    bool due(const Engine& engine, const ScriptStep& step) const;
    void runStep(Engine& engine, const ScriptStep& step, std::vector<InputEvent>& out);
    void fail(Engine& engine, const ScriptStep& step, const std::string& message);
    template <class T>
    T* control(Engine& engine, const ScriptStep& step, const char* kind);

    Script script_;
    std::vector<bool> done_;
    std::size_t run_ = 0;
    std::size_t firstPending_ = 0;
    std::vector<std::string> runErrors_;
    std::vector<const ScriptStep*> lastRun_;
    std::int64_t origin_ = -1;
};

}  // namespace platform
