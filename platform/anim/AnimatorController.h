#pragma once
// The definition an Animator plays: parameters with defaults, states (each with a clip or
// none), a default state and the transitions between states. One controller is shared by
// every animator that uses it (std::shared_ptr); each animator keeps its own parameter values
// and playback. There is one layer, "Base Layer".
//
//   auto c = AnimatorController::make();
//   c->addBool("Swing");
//   c->addState("Idle", idleClip);
//   c->addState("Swing", swingClip);
//   c->addTransition("Idle", "Swing").whenTrue("Swing");
//   c->addTransition("Swing", "Idle").atExit(1.0f);
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace platform {

class AnimatorController {
public:
    enum class ParameterType { Bool, Float, Int, Trigger };
    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Bool;
        // Default value; bools and triggers use 0 or 1, ints are stored exactly.
        float defaultFloat = 0;
        int defaultInt = 0;
        bool defaultBool = false;
    };

    struct State {
        std::string name;
        AnimationClipPtr clip;  // none: the state holds the rest pose for one second per pass
        float speed = 1;
        // Optional float parameter that multiplies the speed (empty: none).
        std::string speedParameter;

        State& setSpeed(float s) {
            speed = s;
            return touch();
        }
        State& setSpeedParameter(std::string p) {
            speedParameter = std::move(p);
            return touch();
        }

    private:
        friend class AnimatorController;
        State& touch();
        AnimatorController* owner_ = nullptr;
    };

    enum class ConditionMode { True, False, Greater, Less, Equals, NotEqual, Trigger };
    struct Condition {
        std::string parameter;
        ConditionMode mode;
        float threshold = 0;
        int value = 0;
    };

    class Transition {
    public:
        Transition(AnimatorController* owner, std::string from, std::string to, bool fromAny)
            : owner_(owner), from_(std::move(from)), to_(std::move(to)), fromAny_(fromAny) {}

        // Conditions; all must hold.
        Transition& whenTrue(std::string boolParameter);
        Transition& whenFalse(std::string boolParameter);
        Transition& whenGreater(std::string parameter, float threshold);  // float or int
        Transition& whenLess(std::string parameter, float threshold);     // float or int
        Transition& whenEquals(std::string intParameter, int value);
        Transition& whenNotEqual(std::string intParameter, int value);
        // The trigger is consumed when this transition is taken.
        Transition& whenTriggered(std::string trigger);
        // Exit time as a normalized time of the source state (1 = the end of its clip). With
        // conditions, both must hold. On a looping clip an exit time below 1 is reached at that
        // fraction of every pass; otherwise it stays reached once passed.
        Transition& atExit(float normalizedTime);
        // Crossfade length in seconds (0, the default: the new pose at once).
        Transition& duration(float seconds);
        // Any-state transitions skip their own target unless allowed.
        Transition& allowSelf(bool allow = true);

        const std::string& from() const { return from_; }
        const std::string& to() const { return to_; }
        bool fromAny() const { return fromAny_; }
        const std::vector<Condition>& conditions() const { return conditions_; }
        bool hasExitTime() const { return hasExitTime_; }
        float exitTime() const { return exitTime_; }
        float durationSeconds() const { return duration_; }
        bool canTransitionToSelf() const { return allowSelf_; }

    private:
        Transition& add(Condition c);
        AnimatorController* owner_;
        std::string from_, to_;
        bool fromAny_;
        std::vector<Condition> conditions_;
        bool hasExitTime_ = false;
        float exitTime_ = 0;
        float duration_ = 0;
        bool allowSelf_ = false;
    };

    static constexpr std::string_view kAnyState = "Any State";
    static constexpr std::string_view kLayerName = "Base Layer";

    explicit AnimatorController(std::string name = {}) : name_(std::move(name)) {}
    AnimatorController(const AnimatorController&) = delete;
    AnimatorController& operator=(const AnimatorController&) = delete;
    static std::shared_ptr<AnimatorController> make(std::string name = {}) {
        return std::make_shared<AnimatorController>(std::move(name));
    }

    const std::string& name() const { return name_; }

    // Adding a parameter that exists replaces its type and default.
    AnimatorController& addBool(std::string name, bool defaultValue = false);
    AnimatorController& addFloat(std::string name, float defaultValue = 0);
    AnimatorController& addInteger(std::string name, int defaultValue = 0);
    AnimatorController& addTrigger(std::string name);

    // The first state added is the default one. Adding a state that exists replaces its clip.
    State& addState(std::string name, AnimationClipPtr clip = nullptr);
    AnimatorController& setDefaultState(std::string name);

    // `from` may be kAnyState.
    Transition& addTransition(std::string from, std::string to);
    Transition& addAnyTransition(std::string to) { return addTransition(std::string(kAnyState), std::move(to)); }

    const std::vector<Parameter>& parameters() const { return parameters_; }
    const std::deque<State>& states() const { return states_; }
    const std::deque<Transition>& transitions() const { return transitions_; }
    int parameterIndex(std::string_view name) const;
    int stateIndex(std::string_view name) const;
    // Index of the default state, -1 when there are no states (or the named one is missing).
    int defaultStateIndex() const;

    // Grows with every change, so animators that share the controller can catch up.
    std::uint64_t revision() const { return revision_; }

    // The definition resolved to indices, rebuilt after a change. Transitions that name a
    // missing state or parameter (or a parameter of the wrong type) are left out and listed
    // in `problems`, which the animator logs once.
    struct CompiledCondition {
        int parameter;
        ConditionMode mode;
        float threshold;
        int value;
    };
    struct CompiledTransition {
        int to;
        std::vector<CompiledCondition> conditions;
        bool hasExitTime;
        float exitTime;
        float duration;
        bool allowSelf;
    };
    struct Compiled {
        std::vector<CompiledTransition> fromAny;
        std::vector<std::vector<CompiledTransition>> fromState;  // by state index
        std::vector<int> speedParameter;                         // by state index, -1: none
        std::vector<std::string> problems;
    };
    const Compiled& compiled() const;

private:
    void touch() { ++revision_; }
    Parameter& parameter(std::string name, ParameterType type);

    std::string name_;
    std::vector<Parameter> parameters_;
    std::deque<State> states_;            // deque: references returned by addState stay valid
    std::deque<Transition> transitions_;  // same for addTransition
    std::string defaultState_;
    std::uint64_t revision_ = 1;
    mutable Compiled compiled_;
    mutable std::uint64_t compiledRevision_ = 0;
};

using AnimatorControllerPtr = std::shared_ptr<AnimatorController>;

}  // namespace platform
