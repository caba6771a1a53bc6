#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Index of the first key whose time is greater than t.
template <class Key>
std::size_t upper(const std::vector<Key>& keys, float t) {
    return static_cast<std::size_t>(
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; }) - keys.begin());
}

// The value at `time` between the keys around it (held before the first and after the last);
// false when there are no keys.
template <class Key, class V, class Blend>
bool sampleKeys(const std::vector<Key>& k, float time, V& out, Blend blend) {
    if (k.empty()) return false;
    // With keys at 1 and 3 seconds, time 2.5 gives i = 1 and a blend factor of (2.5 - 1) / 2 =
    // 0.75. A time exactly on the first key also gives i = 1, with factor 0, so the key's own
    // value comes out.
    const std::size_t i = upper(k, time);
    if (i == 0) {
        out = k.front().value;
    } else if (i == k.size()) {
        out = k.back().value;
    } else {
        const auto& a = k[i - 1];
        const auto& b = k[i];
        const float span = b.time - a.time;
        out = blend(a.value, b.value, span > 0 ? (time - a.time) / span : 1.0f);
    }
    return true;
}

template <class Key, class V>
void insertKey(std::vector<Key>& keys, float time, V value) {
    // The first key not earlier than `time` is either the one to overwrite or the place to insert
    // before, so no two keys in a list share a time.
    auto it = std::lower_bound(keys.begin(), keys.end(), time, [](const Key& k, float v) { return k.time < v; });
    if (it != keys.end() && it->time == time)
        it->value = value;
    else
        keys.insert(it, Key{time, value});
}

}  // namespace

AnimationClip::AnimationClip(std::string name, float lengthSeconds, bool loop)
    : name_(std::move(name)),
      length_(std::isfinite(lengthSeconds) && lengthSeconds >= kMinLength ? lengthSeconds : 0.0f),
      loop_(loop) {}

float AnimationClip::clampTime(float t) const {
    if (!std::isfinite(t) || t < 0) return 0;
    return std::min(t, length_);
}

// The reference points into tracks_, so it holds only until a new path is added.
AnimationClip::Track& AnimationClip::track(std::string_view path) {
    for (auto& t : tracks_)
        if (t.path == path) return t;
    Track t;
    t.path = std::string(path);
    tracks_.push_back(std::move(t));
    return tracks_.back();
}

AnimationClip& AnimationClip::positionKey(std::string_view path, float time, Vec3 localPosition) {
    insertKey(track(path).positions, clampTime(time), localPosition);
    return *this;
}

AnimationClip& AnimationClip::rotationKey(std::string_view path, float time, Quat localRotation) {
    insertKey(track(path).rotations, clampTime(time), localRotation.normalized());
    return *this;
}

AnimationClip& AnimationClip::eulerKey(std::string_view path, float time, Vec3 localEulerDegrees) {
    return rotationKey(path, time, Quat::euler(localEulerDegrees));
}

AnimationClip& AnimationClip::floatKey(std::string_view path, std::string_view channel, float time, float value) {
    // Tested before the track is looked up, so a rejected value leaves no empty track or curve
    // behind.
    if (!std::isfinite(value)) return *this;
    Track& t = track(path);
    for (auto& c : t.curves) {
        if (c.channel == channel) {
            insertKey(c.keys, clampTime(time), value);
            return *this;
        }
    }
    t.curves.push_back(FloatCurve{std::string(channel), {}});
    insertKey(t.curves.back().keys, clampTime(time), value);
    return *this;
}

AnimationClip& AnimationClip::event(float time, std::string method) {
    float t = clampTime(time);
    // upper_bound, not lower_bound, puts the new event behind those with an equal time.
    auto it = std::upper_bound(events_.begin(), events_.end(), t, [](float v, const Event& e) { return v < e.time; });
    events_.insert(it, Event{t, std::move(method)});
    return *this;
}

bool AnimationClip::samplePosition(const Track& t, float time, Vec3& out) {
    return sampleKeys(t.positions, time, out, [](Vec3 a, Vec3 b, float f) { return Vec3::lerp(a, b, f); });
}

bool AnimationClip::sampleRotation(const Track& t, float time, Quat& out) {
    return sampleKeys(t.rotations, time, out, [](Quat a, Quat b, float f) { return Quat::slerp(a, b, f); });
}

float AnimationClip::sampleFloat(const FloatCurve& c, float time) {
    // Stays 0 for a curve without keys.
    float out = 0;
    sampleKeys(c.keys, time, out, [](float a, float b, float f) { return a + (b - a) * f; });
    return out;
}

}  // namespace platform
