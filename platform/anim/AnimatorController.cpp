/*
 * Records an animation state machine by name through chained calls and turns it into index tables
 * on demand. The builder calls store names unchecked, so a transition may be added before the
 * states or parameters it mentions. Each of them also raises the controller's revision.
 * `compiled()` compares that revision with the one it last built for, and on a difference resolves
 * the names again, leaving out transitions that do not resolve and describing them in `problems`.
 */
#include "platform/anim/AnimatorController.h"

#include <cmath>

namespace platform {

using PT = AnimatorController::ParameterType;
using CM = AnimatorController::ConditionMode;

// `owner_` is set only by `addState`, so a state built elsewhere changes without raising a
// revision. Writing the public fields directly also bypasses this call; a new `speedParameter` set
// that way stays unseen by `compiled()` until some other change.
AnimatorController::State& AnimatorController::State::touch() {
    if (owner_) owner_->touch();
    return *this;
}

// --- Transition builder -----------------------------------------------------------------

AnimatorController::Transition& AnimatorController::Transition::add(Condition c) {
    conditions_.push_back(std::move(c));
    owner_->touch();
    return *this;
}

AnimatorController::Transition& AnimatorController::Transition::whenTrue(std::string p) {
    return add({std::move(p), CM::True});
}
AnimatorController::Transition& AnimatorController::Transition::whenFalse(std::string p) {
    return add({std::move(p), CM::False});
}
AnimatorController::Transition& AnimatorController::Transition::whenGreater(std::string p, float threshold) {
    return add({std::move(p), CM::Greater, threshold});
}
AnimatorController::Transition& AnimatorController::Transition::whenLess(std::string p, float threshold) {
    return add({std::move(p), CM::Less, threshold});
}
AnimatorController::Transition& AnimatorController::Transition::whenEquals(std::string p, int value) {
    // The 0 fills `threshold`, which comes before `value` in `Condition`; without it the integer
    // would land in the float field.
    return add({std::move(p), CM::Equals, 0, value});
}
AnimatorController::Transition& AnimatorController::Transition::whenNotEqual(std::string p, int value) {
    return add({std::move(p), CM::NotEqual, 0, value});
}
AnimatorController::Transition& AnimatorController::Transition::whenTriggered(std::string p) {
    return add({std::move(p), CM::Trigger});
}

AnimatorController::Transition& AnimatorController::Transition::atExit(float normalizedTime) {
    hasExitTime_ = true;
    // Zero, negative, NaN and infinite times all become 0, yet the exit time still counts as set:
    // `atExit(-0.5f)` without conditions passes the check in `compiled()`.
    exitTime_ = std::isfinite(normalizedTime) && normalizedTime > 0 ? normalizedTime : 0.0f;
    owner_->touch();
    return *this;
}

AnimatorController::Transition& AnimatorController::Transition::duration(float seconds) {
    duration_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
    owner_->touch();
    return *this;
}

AnimatorController::Transition& AnimatorController::Transition::allowSelf(bool allow) {
    allowSelf_ = allow;
    owner_->touch();
    return *this;
}

// --- Definition -------------------------------------------------------------------------

AnimatorController::Parameter& AnimatorController::parameter(std::string name, ParameterType type) {
    touch();
    for (auto& p : parameters_) {
        if (p.name == name) {
            // Replacing in place keeps the index but clears the other defaults: `addFloat("Speed",
            // 2)` followed by `addInteger("Speed", 3)` leaves `defaultFloat` 0 and `defaultInt` 3.
            p = Parameter{std::move(name), type};
            return p;
        }
    }
    parameters_.push_back(Parameter{std::move(name), type});
    // The reference lasts only until the vector grows, so callers write the default through it at
    // once and don't keep it.
    return parameters_.back();
}

AnimatorController& AnimatorController::addBool(std::string name, bool defaultValue) {
    parameter(std::move(name), PT::Bool).defaultBool = defaultValue;
    return *this;
}

AnimatorController& AnimatorController::addFloat(std::string name, float defaultValue) {
    parameter(std::move(name), PT::Float).defaultFloat = std::isfinite(defaultValue) ? defaultValue : 0.0f;
    return *this;
}

AnimatorController& AnimatorController::addInteger(std::string name, int defaultValue) {
    parameter(std::move(name), PT::Int).defaultInt = defaultValue;
    return *this;
}

AnimatorController& AnimatorController::addTrigger(std::string name) {
    parameter(std::move(name), PT::Trigger);
    return *this;
}

AnimatorController::State& AnimatorController::addState(std::string name, AnimationClipPtr clip) {
    touch();
    for (auto& s : states_) {
        if (s.name == name) {
            // Speed, speed parameter and index survive. Omitting the clip on a repeated call
            // removes the one the state had.
            s.clip = std::move(clip);
            return s;
        }
    }
    State s;
    s.name = std::move(name);
    s.clip = std::move(clip);
    s.owner_ = this;
    states_.push_back(std::move(s));
    return states_.back();
}

AnimatorController& AnimatorController::setDefaultState(std::string name) {
    defaultState_ = std::move(name);
    touch();
    return *this;
}

AnimatorController::Transition& AnimatorController::addTransition(std::string from, std::string to) {
    touch();
    // Must be compared before `from` is moved away on the next line. Repeated from/to pairs are
    // not merged; each call adds another transition.
    bool any = from == kAnyState;
    transitions_.emplace_back(this, std::move(from), std::move(to), any);
    return transitions_.back();
}

int AnimatorController::parameterIndex(std::string_view name) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::stateIndex(std::string_view name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::defaultStateIndex() const {
    if (states_.empty()) return -1;
    if (defaultState_.empty()) return 0;
    // A named default that is missing gives -1 and does not fall back to state 0.
    return stateIndex(defaultState_);
}

namespace {

// Strict on types: a trigger can't be tested with `whenTrue`, nor a float with `whenEquals`.
bool typeFits(CM mode, PT type) {
    switch (mode) {
    case CM::True:
    case CM::False:
        return type == PT::Bool;
    case CM::Greater:
    case CM::Less:
        return type == PT::Float || type == PT::Int;
    case CM::Equals:
    case CM::NotEqual:
        return type == PT::Int;
    case CM::Trigger:
        return type == PT::Trigger;
    }
    return false;
}

}  // namespace

const AnimatorController::Compiled& AnimatorController::compiled() const {
    // The revision starts at 1 and the compiled one at 0, so the first call builds even for an
    // empty controller.
    if (compiledRevision_ == revision_) return compiled_;
    Compiled c;
    c.fromState.resize(states_.size());
    c.speedParameter.assign(states_.size(), -1);
    if (!defaultState_.empty() && stateIndex(defaultState_) < 0)
        c.problems.push_back("default state '" + defaultState_ + "' does not exist");
    for (std::size_t i = 0; i < states_.size(); ++i) {
        const State& s = states_[i];
        if (s.speedParameter.empty()) continue;
        int p = parameterIndex(s.speedParameter);
        // An integer parameter is refused too. The state itself stays usable, with -1 for no
        // multiplier.
        if (p < 0 || parameters_[static_cast<std::size_t>(p)].type != PT::Float)
            c.problems.push_back("state '" + s.name + "': speed parameter '" + s.speedParameter +
                                 "' is not a float parameter");
        else
            c.speedParameter[i] = p;
    }
    for (const Transition& t : transitions_) {
        std::string label = "transition '" + t.from() + "' -> '" + t.to() + "'";
        int from = t.fromAny() ? -1 : stateIndex(t.from());
        int to = stateIndex(t.to());
        // -1 means both "any state" and "not found", so a misspelled source must be dropped here
        // or it would be filed under `fromAny` below.
        if (!t.fromAny() && from < 0) {
            c.problems.push_back(label + ": no state '" + t.from() + "'");
            continue;
        }
        if (to < 0) {
            c.problems.push_back(label + ": no state '" + t.to() + "'");
            continue;
        }
        // With nothing to wait for, such a transition would hold on every try.
        if (t.conditions().empty() && !t.hasExitTime()) {
            c.problems.push_back(label + ": neither conditions nor an exit time");
            continue;
        }
        CompiledTransition ct{to, {}, t.hasExitTime(), t.exitTime(), t.durationSeconds(), t.canTransitionToSelf()};
        // One bad condition discards the whole transition; keeping the remaining conditions would
        // let it fire more easily than defined. The flag is needed because `continue` in the inner
        // loop would skip just that condition.
        bool ok = true;
        for (const Condition& cond : t.conditions()) {
            int p = parameterIndex(cond.parameter);
            if (p < 0) {
                c.problems.push_back(label + ": no parameter '" + cond.parameter + "'");
                ok = false;
                break;
            }
            if (!typeFits(cond.mode, parameters_[static_cast<std::size_t>(p)].type)) {
                c.problems.push_back(label + ": parameter '" + cond.parameter + "' has the wrong type");
                ok = false;
                break;
            }
            ct.conditions.push_back({p, cond.mode, cond.threshold, cond.value});
        }
        if (!ok) continue;
        // Appending in definition order preserves the priority among transitions of one source.
        // With Idle 0 and Swing 1, "Idle" -> "Swing" becomes an entry in `fromState[0]` with `to`
        // 1.
        if (from < 0)
            c.fromAny.push_back(std::move(ct));
        else
            c.fromState[static_cast<std::size_t>(from)].push_back(std::move(ct));
    }
    // Stored only once complete, with the revision last, so an exception during the build leaves
    // the cache marked stale. References returned earlier now show the new tables.
    compiled_ = std::move(c);
    compiledRevision_ = revision_;
    return compiled_;
}

}  // namespace platform
