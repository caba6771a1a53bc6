#pragma once
// Plays an AnimatorController on its scene object: keeps the parameter values, the current
// state of the one layer ("Base Layer"), a crossfade, and the bones the clips animate.
// AnimationSystem advances it in frame step 8; without that system the animator is a plain
// holder of parameters and state (nothing moves).
//
// Choices worth knowing:
// - A transition's target is the current state at once, also during its crossfade; the
//   crossfade blends the poses only, and the outgoing state sends no more events.
// - One transition at most per frame; any-state transitions are tried first, then the
//   current state's own, each group in the order they were added.
// - Transitions are tried before the clip time advances, so a parameter set in `update`
//   changes the state in the same frame.
// - Channels that some clip of the controller animates but the playing clip does not are
//   put back to the pose the bone had (or the value a float channel had) when the animator
//   bound to it. Bones and channels are looked up when the animator first plays and again
//   after its controller is set anew (none, then the same one).
// - A trigger stays set until a transition that tests it is taken (or it is reset).
// - Events go to every behaviour of the object that exposes the method, enabled or not.
// - The state and parameters are kept while the object is inactive.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/anim/AnimatedValues.h"
#include "platform/anim/AnimatorController.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace platform {

class SceneObject;

class Animator : public Component {
public:
    Animator() = default;
    explicit Animator(AnimatorControllerPtr controller);
    ~Animator() override;

    // A different controller (or none) binds afresh: parameters to their defaults, the default
    // state from its start, bones looked up again. Setting the controller it already has does
    // nothing; set none first to restart.
    void setController(AnimatorControllerPtr controller);
    const AnimatorControllerPtr& controller() const { return controller_; }

    // Parameters. An unknown name (or one of another type) logs a warning once and does nothing.
    bool hasParameter(std::string_view name) const;
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;  // also true for a trigger that is set
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);

    // The current state of the base layer: "Idle" (empty without a controller or states).
    std::string currentStateName() const;
    // "Base Layer.Idle".
    std::string currentStateFullName() const;
    // Accepts the short name or the full one.
    bool isInState(std::string_view name) const;
    static constexpr std::string_view layerName() { return AnimatorController::kLayerName; }
    // Time in the current state divided by its clip's length (1 per pass; keeps growing).
    float normalizedTime() const;
    bool inTransition() const { return fadeFrom_ >= 0; }

    // Multiplies every state's speed (not below 0).
    float speed() const { return speed_; }
    void setSpeed(float s);

    // Jumps to a state now, without a crossfade.
    void play(std::string_view stateName, float normalizedTime = 0);

    // --- Called by AnimationSystem ------------------------------------------------------
    // Tries the transitions, advances the clip time by dt, applies the pose and appends the
    // names of the events passed to `events`.
    void advance(float dt, std::vector<std::string>& events);
    // Calls the method on the behaviours of this object that have it; logs once when none has.
    // Stops early when a receiver destroys or deactivates the object.
    void sendEvent(const std::string& method);

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Bone {
        Handle<SceneObject> object;
        Vec3 restPosition;
        Quat restRotation;
        bool position = false;  // some clip keys this channel
        bool rotation = false;
        bool written = false;
        Quat sampledRotation;  // last rotation written, and what the transform made of it
        Quat keptRotation;
    };
    struct Channel {
        Handle<Component> owner;
        AnimatedValues* target = nullptr;
        int index = -1;
        float rest = 0;
    };

    const AnimatorController::Parameter* lookup(std::string_view name, AnimatorController::ParameterType type,
                                                int& index, bool forRead) const;
    void warnOnce(std::string key, const std::string& message) const;
    void sync();
    void resetValues();
    void enter(int state, float fade);
    bool exitReached(float exitTime) const;
    bool conditionsHold(const AnimatorController::CompiledTransition& t) const;
    bool tryTransitions();
    float stateLength(int state) const;
    bool stateLoops(int state) const;
    float stateSpeed(int state) const;
    void collectEvents(const AnimationClip& clip, double from, double to, bool inclusive,
                       std::vector<std::string>& out) const;
    void bind();
    void unbind();
    int bindChannel(SceneObject* obj, const AnimationClip& clip, const AnimationClip::Track& track,
                    const AnimationClip::FloatCurve& curve);
    void samplePose(int state, double time, std::vector<Vec3>& pos, std::vector<Quat>& rot,
                    std::vector<float>& values) const;
    void applyPose();
    void unregister();

    AnimatorControllerPtr controller_;
    std::uint64_t syncedRevision_ = 0;
    std::uint64_t boundRevision_ = 0;
    std::vector<Value> values_;
    std::vector<std::string> valueNames_;

    int state_ = -1;
    // Double: a looping idle may play for hours without its frame steps losing precision.
    double time_ = 0;      // seconds of clip time in the current state
    double prevTime_ = 0;  // ... before the last advance
    bool fresh_ = true;    // the next advance includes events at its start time
    bool lastWindowFresh_ = true;
    bool advanced_ = false;

    int fadeFrom_ = -1;
    double fadeFromTime_ = 0;
    float fadeElapsed_ = 0;
    float fadeDuration_ = 0;

    float speed_ = 1;

    bool bound_ = false;
    std::vector<Bone> bones_;
    std::vector<std::vector<int>> trackBones_;  // by state, by track of its clip: bone index or -1
    std::vector<Channel> channels_;
    std::vector<std::vector<int>> trackChannels_;  // by state, by float curve of its clip: channel or -1
    std::vector<Vec3> posA_, posB_;
    std::vector<Quat> rotA_, rotB_;
    std::vector<float> valA_, valB_;

    mutable std::unordered_set<std::string> warned_;
};

}  // namespace platform
