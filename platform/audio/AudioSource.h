#pragma once
// A component that plays clips from its scene object. An object that is not active in the
// hierarchy (or a disabled source) does not sound: disabling stops what the source plays,
// and play requests on it are refused with a warning. With `playOnAwake` the source starts
// its clip each time it becomes active (a scene's "BGM" plays while it is active).
//
// The sound itself is mixed by the engine's AudioSystem; without one (a test that does not
// add it) a source keeps its settings, plays nothing and reports not playing.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"

namespace platform {

class AudioSystem;

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    // Applies to the clip started by `play`, also while it plays; one-shots never loop.
    bool loop = false;
    bool playOnAwake = true;
    // A muted source keeps playing (playheads move) at zero volume.
    bool mute = false;

    // 0 to 1; changes apply at once to everything the source plays, one-shots included.
    float volume() const { return volume_; }
    void setVolume(float v);

    // Starts `clip` from its beginning, replacing what `play` started before.
    void play();
    // Plays `clip` once on top of whatever plays, at volume x `volumeScale`.
    void playOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    // Stops everything the source plays, one-shots included.
    void stop();
    // True while anything started on this source still sounds.
    bool isPlaying() const;
    // Seconds into the clip started by `play`; 0 when it does not play.
    double time() const;

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    AudioSystem* audio() const;
    float volume_ = 1;
};

}  // namespace platform
