#pragma once
// The timing cue of a pitch, on the canvas over the batting view: a ring on the pitch's line
// where the ball will be when a swing meets it dead on (its straight sweet window), and a
// second ring that closes in on it as the ball comes, so the player sees the moment coming;
// the ring lights while the ball is in the window and fades once it has passed.
//
// Presentation only: it reads the ball in the air (its clock, its flight, its window) and
// moves images of its own, which no rule, timer or counter reads; the timing rules are the
// balls'. Its images are disabled while they show nothing, so the run report lists them only
// while they are on screen.
//
// It lives on "Canvas/TimingCue" (which fills the canvas) with the images "Ring" and
// "Closing", and watches the pitcher's ball and, where there is one, the robot's.
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Sequence.h"

namespace platform {
class Camera;
class Image;
}  // namespace platform

namespace game {

class BallBase;

class TimingCue : public platform::Behaviour {
public:
    static constexpr float kRingSize = 190;       // canvas units across
    static constexpr float kLeadSeconds = 1.0f;   // the closing ring shows this long before the window
    static constexpr float kClosingScale = 2.8f;  // and starts this many times the ring's size
    static constexpr float kFadeSeconds = 0.35f;  // the ring fades over this once the window is past
    static constexpr const char* kRingPicture = "CueRing";
    static constexpr const char* kLitPicture = "CueRingLit";

    enum class Phase { Hidden, Coming, Lit, Past };

    std::string className() const override { return "TimingCue"; }
    void start() override;

    Phase phase() const { return phase_; }

private:
    // Once a frame, after the updates and the deferred calls: the ball where it will be drawn.
    platform::Sequence follow();
    void refresh();
    BallBase* ballInAir() const;
    void hide();

    std::vector<platform::Handle<BallBase>> balls_;
    platform::Handle<platform::Image> ring_, closing_;
    platform::Handle<platform::Camera> view_;
    Phase phase_ = Phase::Hidden;
};

}  // namespace game
