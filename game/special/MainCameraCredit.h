#pragma once
// The camera of "MainSceneEnd2": it tilts about its own x axis at 4 degrees a second until it
// looks 5 degrees above the horizon (an Euler x of 355); then the pictures of the batter and
// the pitcher fade in to 0.8 opacity, 10 s after the tilt the screen darkens over 5 s, the
// music fades out, and the full credits "EndRoll2" open. With the music off the credits open as
// soon as the screen is black. On Android the back key quits.
//
// The tilt is bounded: it turns the camera from the pitch it starts at down to the end angle,
// never by more than kMaxTiltDegrees, and a camera that starts level with or below that angle
// does not tilt at all (turning on would take it over the top of the sky and round).
//
// Scene: on the camera of "MainSceneEnd2", started looking up at the sky; "Canvas/Image" and
// "Canvas/Image2" (the two pictures) and "Canvas/Black" start fully transparent; the music
// "BGM" is the ending's, carried over from "MainSceneEnd".
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Image.h"

namespace game {

class MainCameraCredit : public platform::Behaviour {
public:
    static constexpr float kTiltDegreesPerSecond = 4;
    static constexpr float kEndAngle = 355;  // Euler x: 5 degrees above the horizon
    static constexpr float kMaxTiltDegrees = 90;
    static constexpr float kPictureOpacity = 0.8f;
    static constexpr float kPictureRate = 0.5f;  // opacity per second
    static constexpr float kDarkenAfter = 10;    // seconds after the tilt
    static constexpr float kBlackRate = 0.2f;
    static constexpr float kMusicRate = 0.5f;  // volume per second

    std::string className() const override { return "MainCameraCredit"; }
    void start() override;
    void update() override;

    // How far the camera will tilt from the pitch it started at, in degrees (the bounded form).
    static float TiltFor(float startEulerX);

    platform::Handle<platform::Image> batter;
    platform::Handle<platform::Image> pitcher;
    platform::Handle<platform::Image> blackBoard;
    platform::Handle<platform::AudioSource> ad;
    float touka = 0;
    float touka2 = 0;
    // Seconds since the tilt ended.
    float time = 0;

private:
    float tiltLeft_ = 0;
    bool gone_ = false;
};

}  // namespace game
