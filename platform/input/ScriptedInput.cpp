#include "platform/input/ScriptedInput.h"

#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Slider.h"

namespace platform {

namespace {
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

// script_ is declared before done_, so it is already filled when its steps are counted; the
// parameter has been moved from by then.
ScriptedInput::ScriptedInput(Script script) : script_(std::move(script)), done_(script_.steps.size(), false) {}

std::vector<std::string> ScriptedInput::errors() const {
    std::vector<std::string> all = script_.errors;
    all.insert(all.end(), runErrors_.begin(), runErrors_.end());
    return all;
}

void ScriptedInput::fail(Engine& engine, const ScriptStep& step, const std::string& message) {
    std::string line = "line " + std::to_string(step.line) + ": " + message;
    engine.log().warning("script", line);
    runErrors_.push_back(std::move(line));
}

template <class T>
T* ScriptedInput::control(Engine& engine, const ScriptStep& step, const char* kind) {
    SceneObject* obj = engine.find(step.target);
    T* c = obj ? obj->getComponent<T>() : nullptr;
    if (obj && !c) {
        fail(engine, step, "'" + step.target + "' is no " + kind);
        return nullptr;
    }
    // A null component at this point means that the object itself was not found, because the wrong
    // type has returned above.
    if (!c || !c->isActiveAndEnabled()) {
        fail(engine, step, "no active control '" + step.target + "'");
        return nullptr;
    }
    if (!c->acceptsPointer()) {
        fail(engine, step, "control '" + step.target + "' is not interactable");
        return nullptr;
    }
    return c;
}

bool ScriptedInput::due(const Engine& engine, const ScriptStep& step) const {
    if (step.frame >= 0) return origin_ >= 0 && engine.time().frameCount >= origin_ + step.frame;
    return step.seconds <= engine.time().time + kTimeEpsilon;
}

void ScriptedInput::poll(Engine& engine, std::vector<InputEvent>& out) {
    lastRun_.clear();
    for (std::size_t i = firstPending_; i < script_.steps.size(); ++i) {
        if (done_[i] || !due(engine, script_.steps[i])) continue;
        done_[i] = true;
        ++run_;
        lastRun_.push_back(&script_.steps[i]);
        runStep(engine, script_.steps[i], out);
    }
    while (firstPending_ < done_.size() && done_[firstPending_]) ++firstPending_;
}

void ScriptedInput::runStep(Engine& engine, const ScriptStep& step, std::vector<InputEvent>& out) {
    switch (step.verb) {
    case ScriptVerb::Click:
        if (auto* b = control<Button>(engine, step, "button")) b->press();
        break;
    case ScriptVerb::Slider:
        if (auto* s = control<Slider>(engine, step, "slider")) s->setValue(step.x);
        break;
    case ScriptVerb::Type:
        if (auto* f = control<InputField>(engine, step, "input field")) {
            f->setText(step.text);
            f->endEdit();
        }
        break;
    case ScriptVerb::Dropdown:
        if (auto* d = control<Dropdown>(engine, step, "drop-down")) {
            if (step.index >= static_cast<int>(d->options().size()))
                fail(engine, step, "'" + step.target + "' has no option " + std::to_string(step.index));
            else
                d->setValue(step.index);
        }
        break;
    case ScriptVerb::Tap:
        out.push_back(InputEvent::pointerDown({step.x, step.y}));
        out.push_back(InputEvent::pointerUp({step.x, step.y}));
        break;
    case ScriptVerb::Key:
        out.push_back(InputEvent::keyDown(step.key));
        out.push_back(InputEvent::keyUp(step.key));
        break;
    case ScriptVerb::Joystick: {
        // The axes follow the stick, and so do the on-screen joysticks that are shown.
        out.push_back(InputEvent::stick(step.x, step.y));
        engine.forEachObject(
            [&](SceneObject* o) {
                for (Joystick* j : o->getComponents<Joystick>())
                    if (j->isActiveAndEnabled()) j->setValue(step.x, step.y);
            },
            false);
        break;
    }
    case ScriptVerb::Load:
        if (!engine.hasScene(step.target))
            fail(engine, step, "no scene '" + step.target + "'");
        else
            engine.loadScene(step.target);
        break;
    }
}

}  // namespace platform
