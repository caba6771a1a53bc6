#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimationSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace platform {

using PT = AnimatorController::ParameterType;
using CM = AnimatorController::ConditionMode;

namespace {

// A hostile clip (tiny length, huge frame time) must not fire events without bound.
constexpr long kMaxPassesPerAdvance = 1000;

const char* typeName(PT t) {
    switch (t) {
    case PT::Bool:
        return "bool";
    case PT::Float:
        return "float";
    case PT::Int:
        return "int";
    case PT::Trigger:
        return "trigger";
    }
    return "?";
}

}  // namespace

Animator::Animator(AnimatorControllerPtr controller) {
    setController(std::move(controller));
}

Animator::~Animator() = default;

// --- Controller and parameters ----------------------------------------------------------

void Animator::setController(AnimatorControllerPtr controller) {
    // Setting the controller it already has changes nothing; parameters, state and pose carry on.
    if (controller == controller_) return;
    // Comes first, while the old bones and channels are still known, so what the old controller
    // moved goes back to its rest values.
    unbind();
    controller_ = std::move(controller);
    syncedRevision_ = 0;
    values_.clear();
    valueNames_.clear();
    fadeFrom_ = -1;
    state_ = -1;
    if (!controller_) return;
    resetValues();
    syncedRevision_ = controller_->revision();
    // Without a default state the index is negative and state_ stays so; advance then asks again,
    // which picks up a state added later.
    enter(controller_->defaultStateIndex(), 0);
}

void Animator::resetValues() {
    const auto& params = controller_->parameters();
    values_.assign(params.size(), Value{});
    valueNames_.clear();
    for (std::size_t i = 0; i < params.size(); ++i) {
        const auto& p = params[i];
        values_[i] = Value{p.defaultFloat, p.defaultInt, p.defaultBool};
        valueNames_.push_back(p.name);
    }
}

// Catches up with changes made to a shared controller after this animator bound to it:
// values stay with their names, the state with its name.
void Animator::sync() {
    if (!controller_ || syncedRevision_ == controller_->revision()) return;
    const auto& params = controller_->parameters();
    std::vector<Value> values(params.size());
    std::vector<std::string> names;
    for (std::size_t i = 0; i < params.size(); ++i) {
        const auto& p = params[i];
        // A parameter with a new name starts at its default. A known one keeps its value even when
        // its index moved, say from 2 to 0, because the loop below matches names.
        values[i] = Value{p.defaultFloat, p.defaultInt, p.defaultBool};
        for (std::size_t j = 0; j < valueNames_.size(); ++j)
            if (valueNames_[j] == p.name) values[i] = values_[j];
        names.push_back(p.name);
    }
    values_ = std::move(values);
    valueNames_ = std::move(names);

    syncedRevision_ = controller_->revision();
}

void Animator::warnOnce(std::string key, const std::string& message) const {
    // insert tells whether the key is new, so a problem met in every frame is logged once per
    // animator. Prefixes such as "param:" and "bone:" keep equal names of different kinds apart.
    if (!warned_.insert(std::move(key)).second) return;
    engine().log().warning("anim", sceneObject().name() + ": " + message);
}

const AnimatorController::Parameter* Animator::lookup(std::string_view name, PT type, int& index, bool forRead) const {
    index = controller_ ? controller_->parameterIndex(name) : -1;
    // The size of values_ is tested as well, because callers use the index on values_ without a
    // check of their own.
    if (index < 0 || static_cast<std::size_t>(index) >= values_.size()) {
        warnOnce("param:" + std::string(name), "no animator parameter '" + std::string(name) + "'");
        index = -1;
        return nullptr;
    }
    const auto& p = controller_->parameters()[static_cast<std::size_t>(index)];
    // A trigger may be read as a bool, but a write needs the exact type: setBool on a trigger is
    // refused with a warning.
    bool fits = p.type == type || (forRead && type == PT::Bool && p.type == PT::Trigger);
    if (!fits) {
        warnOnce("type:" + std::string(name), "animator parameter '" + std::string(name) + "' is a " +
                                                  typeName(p.type) + ", not a " + typeName(type));
        index = -1;
        return nullptr;
    }
    return &p;
}

bool Animator::hasParameter(std::string_view name) const {
    return controller_ && controller_->parameterIndex(name) >= 0;
}

void Animator::setBool(std::string_view name, bool value) {
    const_cast<Animator*>(this)->sync();
    int i;
    if (lookup(name, PT::Bool, i, false)) values_[static_cast<std::size_t>(i)].b = value;
}

bool Animator::getBool(std::string_view name) const {
    const_cast<Animator*>(this)->sync();
    int i;
    return lookup(name, PT::Bool, i, true) ? values_[static_cast<std::size_t>(i)].b : false;
}

void Animator::setFloat(std::string_view name, float value) {
    sync();
    int i;
    if (!lookup(name, PT::Float, i, false)) return;
    if (!std::isfinite(value)) {
        warnOnce("nan:" + std::string(name),
                 "animator parameter '" + std::string(name) + "' set to a non-finite value; ignored");
        return;
    }
    values_[static_cast<std::size_t>(i)].f = value;
}

float Animator::getFloat(std::string_view name) const {
    const_cast<Animator*>(this)->sync();
    int i;
    return lookup(name, PT::Float, i, true) ? values_[static_cast<std::size_t>(i)].f : 0.0f;
}

void Animator::setInteger(std::string_view name, int value) {
    sync();
    int i;
    if (lookup(name, PT::Int, i, false)) values_[static_cast<std::size_t>(i)].i = value;
}

int Animator::getInteger(std::string_view name) const {
    const_cast<Animator*>(this)->sync();
    int i;
    return lookup(name, PT::Int, i, true) ? values_[static_cast<std::size_t>(i)].i : 0;
}

void Animator::setTrigger(std::string_view name) {
    sync();
    int i;
    // Stays set until a transition with a Trigger condition on it is taken or resetTrigger is
    // called, so a trigger set before its transition can be taken still waits for it.
    if (lookup(name, PT::Trigger, i, false)) values_[static_cast<std::size_t>(i)].b = true;
}

void Animator::resetTrigger(std::string_view name) {
    sync();
    int i;
    if (lookup(name, PT::Trigger, i, false)) values_[static_cast<std::size_t>(i)].b = false;
}

// --- States -------------------------------------------------------------------------------

std::string Animator::currentStateName() const {
    if (!controller_ || state_ < 0 || static_cast<std::size_t>(state_) >= controller_->states().size()) return {};
    return controller_->states()[static_cast<std::size_t>(state_)].name;
}

std::string Animator::currentStateFullName() const {
    std::string s = currentStateName();
    if (s.empty()) return s;
    return std::string(AnimatorController::kLayerName) + "." + s;
}

bool Animator::isInState(std::string_view name) const {
    std::string s = currentStateName();
    if (s.empty()) return false;
    if (name == s) return true;
    std::string_view layer = AnimatorController::kLayerName;
    // Accepts the layer name, a dot and the state name as well. The length is compared first, so
    // name[layer.size()] lies inside the string.
    return name.size() == layer.size() + 1 + s.size() && name.substr(0, layer.size()) == layer &&
           name[layer.size()] == '.' && name.substr(layer.size() + 1) == s;
}

float Animator::stateLength(int state) const {
    if (!controller_ || state < 0 || static_cast<std::size_t>(state) >= controller_->states().size()) return 0;
    const auto& s = controller_->states()[static_cast<std::size_t>(state)];
    // A state without a clip lasts one second per pass, so exit times still mean something.
    return s.clip ? s.clip->length() : 1.0f;
}

bool Animator::stateLoops(int state) const {
    if (!controller_ || state < 0 || static_cast<std::size_t>(state) >= controller_->states().size()) return false;
    const auto& s = controller_->states()[static_cast<std::size_t>(state)];
    // A clip of length 0 does not count as looping, which keeps the fmod in samplePose from
    // dividing by 0.
    return s.clip && s.clip->loop() && s.clip->length() > 0;
}

float Animator::stateSpeed(int state) const {
    if (!controller_ || state < 0 || static_cast<std::size_t>(state) >= controller_->states().size()) return 0;
    const auto& s = controller_->states()[static_cast<std::size_t>(state)];
    // The factors multiply: state speed 2, animator speed 0.5 and a speed parameter of 1.5 play at
    // 1.5.
    float v = s.speed * speed_;
    const auto& c = controller_->compiled();
    if (static_cast<std::size_t>(state) < c.speedParameter.size()) {
        int p = c.speedParameter[static_cast<std::size_t>(state)];
        if (p >= 0 && static_cast<std::size_t>(p) < values_.size()) v *= values_[static_cast<std::size_t>(p)].f;
    }
    // Playing backwards is not supported: a negative speed holds the pose.
    return std::isfinite(v) && v > 0 ? v : 0.0f;
}

float Animator::normalizedTime() const {
    if (state_ < 0) return 0;
    float len = stateLength(state_);
    // Not wrapped: 5 seconds into a looping clip of 2 seconds gives 2.5, two passes and a half.
    if (len > 0) return static_cast<float>(time_ / len);
    return advanced_ ? 1.0f : 0.0f;
}

void Animator::setSpeed(float s) {
    speed_ = std::isfinite(s) && s > 0 ? s : 0.0f;
}

void Animator::enter(int state, float fade) {
    if (fade > 0 && state_ >= 0) {
        // The state being left keeps its time and plays on as the source of the fade. A fade
        // already running is replaced, so no more than two states are blended at once.
        fadeFrom_ = state_;
        fadeFromTime_ = time_;
        fadeElapsed_ = 0;
        fadeDuration_ = fade;
    } else {
        fadeFrom_ = -1;
    }
    state_ = state;
    time_ = prevTime_ = 0;
    // fresh_ makes the first event window include its own start, so an event at time 0 is not
    // missed, and lastWindowFresh_ does the same for exit times. advanced_ holds exit times back
    // until the state has played one step.
    fresh_ = true;
    lastWindowFresh_ = true;
    advanced_ = false;
}

void Animator::play(std::string_view stateName, float normalizedTime) {
    sync();
    int s = controller_ ? controller_->stateIndex(stateName) : -1;
    if (s < 0) {
        warnOnce("state:" + std::string(stateName), "no animator state '" + std::string(stateName) + "'");
        return;
    }
    // Enters without a fade, and playing the state that is already current restarts it.
    enter(s, 0);
    // Starting at 0.5 of a 2 second clip sets both times to 1.0. Events before 1.0 are left out,
    // while one exactly at 1.0 still falls in the first window.
    if (std::isfinite(normalizedTime) && normalizedTime > 0)
        time_ = prevTime_ = static_cast<double>(normalizedTime) * stateLength(s);
}

// --- Transitions ------------------------------------------------------------------------

bool Animator::exitReached(float exitTime) const {
    if (!advanced_) return false;
    float len = stateLength(state_);
    if (len <= 0) return true;
    double nt = time_ / len;
    if (!stateLoops(state_) || exitTime >= 1.0f) return nt >= exitTime;
    // Looping: reached when the last advance passed exitTime + k for some pass k.
    double prev = prevTime_ / len;
    double a = std::floor(prev - exitTime);
    double b = std::floor(nt - exitTime);
    if (b > a) return true;
    return lastWindowFresh_ && prev - exitTime == a;  // the window started exactly on it
}

bool Animator::conditionsHold(const AnimatorController::CompiledTransition& t) const {
    for (const auto& c : t.conditions) {
        if (c.parameter < 0 || static_cast<std::size_t>(c.parameter) >= values_.size()) return false;
        const Value& v = values_[static_cast<std::size_t>(c.parameter)];
        bool isInt = controller_->parameters()[static_cast<std::size_t>(c.parameter)].type == PT::Int;
        float num = isInt ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
        case CM::True:
            ok = v.b;
            break;
        case CM::False:
            ok = !v.b;
            break;
        case CM::Greater:
            ok = num > c.threshold;
            break;
        case CM::Less:
            ok = num < c.threshold;
            break;
        case CM::Equals:
            ok = v.i == c.value;
            break;
        case CM::NotEqual:
            ok = v.i != c.value;
            break;
        case CM::Trigger:
            ok = v.b;
            break;
        }
        if (!ok) return false;
    }
    return true;
}

bool Animator::tryTransitions() {
    const auto& c = controller_->compiled();
    const AnimatorController::CompiledTransition* taken = nullptr;
    // Transitions from any state go before those of the current state, and in each list the first
    // that passes wins, so list order is priority. Without the allowSelf test, a condition that
    // stays true would restart its own target in every frame.
    for (const auto& t : c.fromAny) {
        if (t.to == state_ && !t.allowSelf) continue;
        if (t.hasExitTime && !exitReached(t.exitTime)) continue;
        if (conditionsHold(t)) {
            taken = &t;
            break;
        }
    }
    if (!taken && static_cast<std::size_t>(state_) < c.fromState.size()) {
        for (const auto& t : c.fromState[static_cast<std::size_t>(state_)]) {
            if (t.hasExitTime && !exitReached(t.exitTime)) continue;
            if (conditionsHold(t)) {
                taken = &t;
                break;
            }
        }
    }
    if (!taken) return false;
    // Only the triggers of the transition taken are used up. Those tested by transitions that were
    // not taken stay set for a later frame.
    for (const auto& cond : taken->conditions)
        if (cond.mode == CM::Trigger) values_[static_cast<std::size_t>(cond.parameter)].b = false;
    enter(taken->to, taken->duration);
    return true;
}

// --- Playback ----------------------------------------------------------------------------

void Animator::collectEvents(const AnimationClip& clip, double from, double to, bool inclusive,
                             std::vector<std::string>& out) const {
    const auto& events = clip.events();
    if (events.empty()) return;
    // The window is open at its start and closed at its end, so an event exactly on the border
    // between two steps is sent by the first of them and not again by the second.
    auto inWindow = [&](double t) { return (inclusive ? t >= from : t > from) && t <= to; };
    float len = clip.length();
    // Time runs on past the end of a clip that does not loop, so an event at the very end falls
    // into one window and is not repeated while the pose is held.
    if (!(clip.loop() && len > 0)) {
        for (const auto& e : events)
            if (inWindow(e.time)) out.push_back(e.method);
        return;
    }
    // For a 2 second clip and a step from 1.5 to 4.5, the passes are 0 to 2. An event at 0.5 is
    // tried at 0.5, 2.5 and 4.5 and sent for the last two.
    long first = static_cast<long>(std::floor(from / len));
    long last = static_cast<long>(std::floor(to / len));
    // When a step spans more passes than the limit, the events of the earliest ones are left out
    // and the latest are kept.
    first = std::max(first, last - kMaxPassesPerAdvance);
    for (long k = first; k <= last; ++k) {
        double base = static_cast<double>(k) * len;
        for (const auto& e : events) {
            // The end of one pass is the start of the next: an event at the very end of a
            // looping clip belongs to the pass it ends.
            if (inWindow(base + e.time)) out.push_back(e.method);
        }
    }
}

void Animator::advance(float dt, std::vector<std::string>& events) {
    if (!controller_) return;
    sync();
    // Binding waits until here because it needs the scene object and what lies below it. A changed
    // controller may have other states or clips, so it is bound anew.
    if (!bound_ || boundRevision_ != controller_->revision()) bind();
    if (state_ < 0 || static_cast<std::size_t>(state_) >= controller_->states().size()) {
        int d = controller_->defaultStateIndex();
        if (d < 0) return;
        enter(d, 0);
    }
    // A bad frame time counts as a pause: the pose is still applied and transitions are still
    // tried.
    if (!std::isfinite(dt) || dt < 0) dt = 0;

    // Goes before the time step, so a parameter set since the last advance already shows in this
    // frame's pose, and a state just entered gets the whole dt. Exit times are therefore judged by
    // the window of the previous advance.
    tryTransitions();

    double step = static_cast<double>(dt) * stateSpeed(state_);
    prevTime_ = time_;
    time_ += step;
    // Kept before fresh_ is cleared below, because exitReached looks at this window in the next
    // advance.
    lastWindowFresh_ = fresh_;
    const auto& st = controller_->states()[static_cast<std::size_t>(state_)];
    if (st.clip) collectEvents(*st.clip, prevTime_, time_, fresh_, events);
    fresh_ = false;
    advanced_ = true;

    if (fadeFrom_ >= 0) {
        // The outgoing state moves on at its own speed but sends no events. The fade itself runs
        // on plain dt: with a duration of 0.25 and steps of 0.1 the weights are 0.4 and 0.8, and
        // the third step ends the fade, so the new state is posed alone.
        fadeFromTime_ += static_cast<double>(dt) * stateSpeed(fadeFrom_);
        fadeElapsed_ += dt;
        if (fadeElapsed_ >= fadeDuration_) fadeFrom_ = -1;
    }
    applyPose();
}

// --- Bones and poses --------------------------------------------------------------------

void Animator::bind() {
    unbind();
    bound_ = true;
    boundRevision_ = controller_->revision();
    for (const auto& problem : controller_->compiled().problems)
        warnOnce("problem:" + problem, "animator controller: " + problem);
    SceneObject& self = sceneObject();
    const auto& states = controller_->states();
    // One list per state. trackBones_ has an entry for each track of the clip, trackChannels_ one
    // for each curve of all its tracks in a row. samplePose walks them in the same order, so what
    // is not found is entered as -1 instead of being skipped.
    trackBones_.assign(states.size(), {});
    trackChannels_.assign(states.size(), {});
    for (std::size_t s = 0; s < states.size(); ++s) {
        const auto& clip = states[s].clip;
        if (!clip) continue;
        for (const auto& track : clip->tracks()) {
            SceneObject* obj = nullptr;
            if (track.path.empty()) {
                obj = &self;
            } else {
                obj = self.child(track.path);
                // Only a bare name is searched for at any depth; a path with a slash gets no
                // second try.
                if (!obj && track.path.find('/') == std::string::npos) obj = self.findDescendant(track.path);
            }
            int index = -1;
            if (!obj) {
                warnOnce("bone:" + track.path, "animation '" + clip->name() + "': no bone '" + track.path + "'");
            } else {
                // An object gets one Bone however many clips key it, so its rest pose is captured
                // once and all states share the index.
                for (std::size_t b = 0; b < bones_.size(); ++b)
                    if (bones_[b].object.get() == obj) index = static_cast<int>(b);
                if (index < 0) {
                    const Transform& t = obj->transform();
                    Bone bone;
                    bone.object = Handle<SceneObject>(obj);
                    bone.restPosition = t.localPosition();
                    bone.restRotation = t.localRotation();
                    bones_.push_back(bone);
                    index = static_cast<int>(bones_.size() - 1);
                }
                Bone& bone = bones_[static_cast<std::size_t>(index)];
                // The flags add up over all states: if one clip keys the rotation, it is written
                // in every state, and states that do not key it write the rest rotation.
                bone.position = bone.position || !track.positions.empty();
                bone.rotation = bone.rotation || !track.rotations.empty();
            }
            trackBones_[s].push_back(index);
            for (const auto& curve : track.curves) trackChannels_[s].push_back(bindChannel(obj, *clip, track, curve));
        }
    }
    posA_.resize(bones_.size());
    posB_.resize(bones_.size());
    rotA_.resize(bones_.size());
    rotB_.resize(bones_.size());
    valA_.resize(channels_.size());
    valB_.resize(channels_.size());
}

int Animator::bindChannel(SceneObject* obj, const AnimationClip& clip, const AnimationClip::Track& track,
                          const AnimationClip::FloatCurve& curve) {
    if (!obj) return -1;  // the missing bone was reported already
    for (const auto& c : obj->components()) {
        if (c->pendingRemoval()) continue;
        auto* target = dynamic_cast<AnimatedValues*>(c.get());
        if (!target) continue;
        int index = target->animatedChannel(curve.channel);
        if (index < 0) continue;
        for (std::size_t i = 0; i < channels_.size(); ++i)
            if (channels_[i].target == target && channels_[i].index == index) return static_cast<int>(i);
        channels_.push_back(Channel{Handle<Component>(c.get()), target, index, target->animatedValue(index)});
        return static_cast<int>(channels_.size() - 1);
    }
    warnOnce("channel:" + track.path + ":" + curve.channel,
             "animation '" + clip.name() + "': no animated value '" + curve.channel + "' on '" +
                 (track.path.empty() ? sceneObject().name() : track.path) + "'");
    return -1;
}

void Animator::unbind() {
    // Back to the bind pose, so binding again captures the real rest pose.
    for (const Bone& b : bones_) {
        SceneObject* o = b.object.get();
        if (!o) continue;
        // Only what some clip keys is put back: a bone with rotation keys alone keeps the position
        // that other code gave it.
        if (b.position) o->transform().setLocalPosition(b.restPosition);
        if (b.rotation) o->transform().setLocalRotation(b.restRotation);
    }
    for (const Channel& c : channels_)
        if (c.owner) c.target->setAnimatedValue(c.index, c.rest);
    bones_.clear();
    trackBones_.clear();
    channels_.clear();
    trackChannels_.clear();
    bound_ = false;
}

void Animator::samplePose(int state, double time, std::vector<Vec3>& pos, std::vector<Quat>& rot,
                          std::vector<float>& values) const {
    for (std::size_t b = 0; b < bones_.size(); ++b) {
        pos[b] = bones_[b].restPosition;
        rot[b] = bones_[b].restRotation;
    }
    for (std::size_t c = 0; c < channels_.size(); ++c) values[c] = channels_[c].rest;
    const auto& st = controller_->states()[static_cast<std::size_t>(state)];
    if (!st.clip || static_cast<std::size_t>(state) >= trackBones_.size()) return;
    const AnimationClip& clip = *st.clip;
    float len = clip.length();
    float t = static_cast<float>(stateLoops(state) ? std::fmod(time, static_cast<double>(len))
                                                   : std::min(time, static_cast<double>(len)));
    const auto& tracks = clip.tracks();
    const auto& map = trackBones_[static_cast<std::size_t>(state)];
    const auto& curveMap = trackChannels_[static_cast<std::size_t>(state)];
    std::size_t curve = 0;
    for (std::size_t i = 0; i < tracks.size() && i < map.size(); ++i) {
        for (const auto& c : tracks[i].curves) {
            if (curve < curveMap.size() && curveMap[curve] >= 0)
                values[static_cast<std::size_t>(curveMap[curve])] = AnimationClip::sampleFloat(c, t);
            ++curve;
        }
        int b = map[i];
        if (b < 0) continue;
        AnimationClip::samplePosition(tracks[i], t, pos[static_cast<std::size_t>(b)]);
        AnimationClip::sampleRotation(tracks[i], t, rot[static_cast<std::size_t>(b)]);
    }
}

void Animator::applyPose() {
    if (bones_.empty() && channels_.empty()) return;
    samplePose(state_, time_, posB_, rotB_, valB_);
    if (fadeFrom_ >= 0) {
        samplePose(fadeFrom_, fadeFromTime_, posA_, rotA_, valA_);
        float w = std::clamp(fadeElapsed_ / fadeDuration_, 0.0f, 1.0f);
        for (std::size_t b = 0; b < bones_.size(); ++b) {
            posB_[b] = Vec3::lerp(posA_[b], posB_[b], w);
            rotB_[b] = Quat::slerp(rotA_[b], rotB_[b], w);
        }
        for (std::size_t c = 0; c < channels_.size(); ++c) valB_[c] = valA_[c] + (valB_[c] - valA_[c]) * w;
    }
    for (std::size_t c = 0; c < channels_.size(); ++c) {
        const Channel& ch = channels_[c];
        if (ch.owner && ch.target->animatedValue(ch.index) != valB_[c]) ch.target->setAnimatedValue(ch.index, valB_[c]);
    }
    for (std::size_t b = 0; b < bones_.size(); ++b) {
        SceneObject* o = bones_[b].object.get();
        if (!o) continue;
        Transform& t = o->transform();
        // Unchanged values are not written, so a resting pose does not look like a move to
        // physics and rendering.
        Bone& bone = bones_[b];
        if (bone.position && !(t.localPosition() == posB_[b])) t.setLocalPosition(posB_[b]);
        // The transform normalizes what it is given, so compare with what it kept last time.
        if (bone.rotation &&
            !(bone.written && rotB_[b] == bone.sampledRotation && t.localRotation() == bone.keptRotation)) {
            t.setLocalRotation(rotB_[b]);
            bone.written = true;
            bone.sampledRotation = rotB_[b];
            bone.keptRotation = t.localRotation();
        }
    }
}

// --- Events ------------------------------------------------------------------------------

void Animator::sendEvent(const std::string& method) {
    // A handler may destroy this animator, so the loop below asks the handle before it goes on.
    Handle<Animator> self(this);
    SceneObject& obj = sceneObject();
    // Gathered before the first call, since handlers may add or remove behaviours. One added by a
    // handler does not get this event, and one destroyed by it has an empty handle and is passed
    // over.
    std::vector<Handle<Behaviour>> receivers;
    for (Behaviour* b : obj.behaviours())
        if (b->alive() && !b->pendingRemoval() && b->hasMethod(method)) receivers.emplace_back(b);
    if (receivers.empty()) {
        warnOnce("event:" + method, "animation event '" + method + "' has no receiver");
        return;
    }
    for (auto& r : receivers) {
        // Once a handler has destroyed or disabled the animator, the remaining receivers do not
        // get the event either.
        if (!self || !self->isActiveAndEnabled()) return;
        if (Behaviour* b = r.get()) b->callMethod(method);
    }
}

// --- Registration -----------------------------------------------------------------------

void Animator::onEnable() {
    // Without the system nothing is registered here; when it is added later, its first animate
    // looks for animators that are already active.
    if (auto* s = engine().system<AnimationSystem>()) s->add(this);
}

void Animator::onDisable() {
    unregister();
}

void Animator::onDestroy() {
    unregister();
}

void Animator::unregister() {
    // Can run twice, on disabling and again on destruction; remove ignores an animator that is not
    // in its list.
    if (auto* s = engine().system<AnimationSystem>()) s->remove(this);
}

}  // namespace platform
