#pragma once
// The camera of "MainSceneEnd": it circles the goal "Cube" at 10 degrees a second about the
// world's vertical, sinking along its own -y while it is higher than 2 and always looking at
// the goal; once the circle has brought it to the goal's x or below, it dives straight ahead
// at 100 units a second, and within 4 units of the goal it opens "MainSceneEnd2".
//
// It always goes on: a dive that misses (the goal getting farther away) opens the next scene at
// once, and after kGiveUpSeconds it goes on wherever it is; a scene without a goal goes on at
// once.
//
// Scene: on the camera of "MainSceneEnd", placed where its circle starts.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace game {

class MainCameraEnd : public platform::Behaviour {
public:
    static constexpr float kCircleDegreesPerSecond = 10;
    static constexpr float kSinkPerSecond = 10;
    static constexpr float kLowest = 2;  // world y it sinks to
    static constexpr float kDivePerSecond = 100;
    static constexpr float kArrival = 4;  // distance at which it has reached the goal
    // How much farther from the goal a dive step may leave it before the dive counts as missed
    // (rounding, a goal that moves a little).
    static constexpr float kMissMargin = 0.01f;
    // A whole circle takes 36 s; this leaves time for a dive from far away.
    static constexpr float kGiveUpSeconds = 60;

    std::string className() const override { return "MainCameraEnd"; }
    void start() override;
    void update() override;

    platform::ObjectRef cube;
    // Seconds since the first frame.
    float time = 0;

private:
    void goOn(const char* why);
    bool gone_ = false;
};

}  // namespace game
