#include "platform/input/PlayRecorder.h"

#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"

namespace platform {

PlayRecorder::PlayRecorder() : System(SystemSlot::Plays) {
    live_.setStepSink([this](const ScriptStep& s) { keep(s); }, false);
}

void PlayRecorder::begin(const Engine& engine) {
    recording_ = true;
    overflowed_ = false;
    origin_ = engine.time().frameCount;
    steps_.clear();
}

std::vector<ScriptStep> PlayRecorder::end() {
    recording_ = false;
    return std::move(steps_);
}

void PlayRecorder::keep(ScriptStep step) {
    if (!recording_) return;
    if (steps_.size() >= kMaxSteps) {
        overflowed_ = true;
        return;
    }
    step.frame = frame_ - origin_;
    step.seconds = 0;
    step.line = 0;
    steps_.push_back(std::move(step));
}

void PlayRecorder::sampleInput(Engine& engine) {
    frame_ = engine.time().frameCount;
    InputSystem* input = engine.system<InputSystem>();
    if (!input || input->replaying()) return;
    if (auto* script = dynamic_cast<ScriptedInput*>(input->source())) {
        for (const ScriptStep* s : script->lastRun())
            if (s->verb != ScriptVerb::Load) keep(*s);
        return;
    }
    // Live devices: the recorder of scripts follows them all along (it keeps what a press or a
    // drag began before the recording), and its steps are kept while a play is recorded.
    live_.sampleInput(engine);
}

}  // namespace platform
