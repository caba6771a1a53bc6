#pragma once
// A named piece of animation: keyframed local positions and rotations of bones (named
// descendants of the animated object), keyed float channels of components on them
// (AnimatedValues: blend-shape weights) and events that call a behaviour method by name.
// Clips are immutable once handed to a controller in practice; they are shared between
// controllers and animators through std::shared_ptr.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace platform {

class AnimationClip {
public:
    struct PositionKey {
        float time;
        Vec3 value;
    };
    struct RotationKey {
        float time;
        Quat value;
    };
    struct FloatKey {
        float time;
        float value;
    };
    // Keys of one named float channel (see AnimatedValues) of the track's object.
    struct FloatCurve {
        std::string channel;
        std::vector<FloatKey> keys;  // sorted by time
    };
    // The keys of one bone. `path` is relative to the animated object ("Root/J_Bip_C_Hips"),
    // a bare bone name found anywhere below it ("J_Bip_R_Hand"), or empty for the object itself.
    struct Track {
        std::string path;
        std::vector<PositionKey> positions;  // sorted by time
        std::vector<RotationKey> rotations;  // sorted by time
        std::vector<FloatCurve> curves;
    };
    struct Event {
        float time;
        std::string method;
    };

    // Shorter lengths (negative and non-finite ones too) count as 0: an empty clip.
    static constexpr float kMinLength = 1e-4f;
    AnimationClip(std::string name, float lengthSeconds, bool loop = false);
    static std::shared_ptr<AnimationClip> make(std::string name, float lengthSeconds, bool loop = false) {
        return std::make_shared<AnimationClip>(std::move(name), lengthSeconds, loop);
    }

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }

    // Keys are kept in time order whatever order they are added in; a key at the time of an
    // existing one replaces it. Times are clamped to [0, length].
    AnimationClip& positionKey(std::string_view path, float time, Vec3 localPosition);
    AnimationClip& rotationKey(std::string_view path, float time, Quat localRotation);
    // Euler angles in degrees in the engine's convention (z, then x, then y).
    AnimationClip& eulerKey(std::string_view path, float time, Vec3 localEulerDegrees);
    // A named float channel of a component on the track's object ("Joy", a blend-shape weight).
    AnimationClip& floatKey(std::string_view path, std::string_view channel, float time, float value);
    // Calls `method` on the behaviours of the animated object when playback passes `time`.
    AnimationClip& event(float time, std::string method);

    const std::vector<Track>& tracks() const { return tracks_; }
    // Events in time order (ties keep the order they were added in).
    const std::vector<Event>& events() const { return events_; }

    // Samples at a clip time in seconds (clamped to the keys' range). A track without
    // position keys (or rotation keys) returns false for that channel.
    static bool samplePosition(const Track& t, float time, Vec3& out);
    static bool sampleRotation(const Track& t, float time, Quat& out);
    static float sampleFloat(const FloatCurve& c, float time);

private:
    Track& track(std::string_view path);
    float clampTime(float t) const;

    std::string name_;
    float length_;
    bool loop_;
    std::vector<Track> tracks_;
    std::vector<Event> events_;
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

}  // namespace platform
