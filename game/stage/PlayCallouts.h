#pragma once
// What the player is told of each ball, in words on the canvas: the timing grade as the bat
// meets the ball ("PERFECT!", "GOOD", "EARLY", "LATE"), "STRIKE" for a ball let by and
// "MISS" for a swing that did not meet it, "HOME RUN!" over the home run's cut-in, and a
// "+1" that rises from each place a crush happens, seen through the camera that shows it.
//
// Presentation only: it listens to the balls (BallBase::onHitTiming, onPassed, onCrushed) and
// shows labels of its own, which no rule, timer or counter reads. A callout's label is
// disabled while it shows nothing, so it is in the run report only while it is on screen.
//
// It lives on "Canvas/Callouts" (which fills the canvas and lies under the HUD, so nothing of
// it covers the numbers) with the labels "TimingText" and "PlusOne0".."PlusOne<kPopups - 1>",
// and finds "Canvas/HomeRunText", which lies over the cut-in. It also dresses the cut-in's
// heroine "Canvas/ImageCutinChar" in the worn hat and uniform.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Vec2.h"

namespace platform {
class Camera;
class Image;
class Label;
}  // namespace platform

namespace game {

class BallBase;

class PlayCallouts : public platform::Behaviour {
public:
    static constexpr float kCalloutSeconds = 1.2f;  // a grade, a strike or a miss stays this long
    static constexpr float kPopupSeconds = 1.0f;    // a "+1" rises and fades over this
    static constexpr float kPopupRise = 160.0f;     // canvas units it rises meanwhile
    static constexpr int kPopups = 12;              // "+1"s on screen at once at most
    // The room a "+1" takes: one closer to another than this stacks above it, never over it.
    static constexpr float kPopupWidth = 150.0f, kPopupHeight = 80.0f;

    std::string className() const override { return "PlayCallouts"; }
    void start() override;
    void update() override;

    // Shows a callout now (what the balls' events do).
    void callout(const char* text, platform::Color colour);
    // Starts a "+1" at a world point.
    void popup(platform::Vec3 at);

    // The cut-in picture of the heroine in a hat and uniform (state/Costume.h codes): the girl
    // of the cut-in wears what she wears in the stage.
    static std::string cutinPicture(int hat, int cloth);

    // Where a world point shows on the canvas through the camera now showing the play (the
    // ball camera while it is on, else the batting view); none when it is out of sight.
    std::optional<platform::Vec2> onCanvas(platform::Vec3 world) const;

private:
    void listen(BallBase& ball);
    void noteSwing();
    const platform::Camera* viewCamera() const;

    platform::Handle<platform::Label> timing_, homeRun_;
    platform::Handle<platform::Image> cutinBand_;
    platform::Handle<platform::Camera> mainCamera_, ballCamera_;
    platform::ObjectRef batter_;
    struct Popup {
        platform::Handle<platform::Label> label;
        platform::Vec3 at;
        double shownAt = -1;
    };
    std::array<Popup, kPopups> popups_{};
    std::size_t nextPopup_ = 0;
    double calloutAt_ = -1;
    // The balls it listens to, whose pitches a swing can be at.
    std::vector<platform::Handle<BallBase>> balls_;
    // The batter swung at the pitch in the air: a ball let by is a strike, one that passes a
    // swing a miss. A swing counts when it starts while a pitch is in the air; one with no
    // ball on its way (a practice swing, one in the wind-up) is at no pitch.
    bool swung_ = false;
    bool swinging_ = false;  // the batter's swing was on in the last update
};

}  // namespace game
