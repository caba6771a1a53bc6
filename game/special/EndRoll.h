#pragma once
// The short credits "EndRoll", reached from the fade screen after the last stage: the three
// pairs of name captions (NameCaptions; the third pair fades in twice as fast), then from 25 s
// the credits panel "Canvas/Panel" scrolls up at 100 canvas units a second. Once the panel is at
// y 7000 the music fades out (0.5 a second) and is removed, and the home screen opens; with the
// music off it opens at once. The return button leaves at any time. On Android the back key
// quits.
//
// Scene: on an object of "EndRoll", with the six "Canvas/NameText..." labels, the panel, the
// return button and the ending music "BGM".
#include <string>

#include "game/special/NameCaptions.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/ui/RectTransform.h"

namespace game {

class EndRoll : public platform::Behaviour {
public:
    static constexpr float kThirdPairRate = 1;
    static constexpr float kScrollAfter = 25;       // seconds
    static constexpr float kScrollPerSecond = 100;  // canvas units
    static constexpr float kPanelEnd = 7000;        // y of the panel when the credits are over
    static constexpr float kMusicRate = 0.5f;       // volume per second
    static constexpr float kLogEvery = 1000;        // the panel's y goes to the log at each step

    std::string className() const override { return "EndRoll"; }
    void start() override;
    void update() override;

    NameCaptions captions;
    platform::Handle<platform::RectTransform> rect;
    platform::Handle<platform::AudioSource> ad;
    float num = 0;
    float time = 0;

private:
    bool gone_ = false;
    float logged_ = 0;
};

}  // namespace game
