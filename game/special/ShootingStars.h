#pragma once
// Shooting stars over the credits' sky, so the long stretches in which the words only wait
// (between the name captions, while the warning stays) never stand still: every few seconds a
// streak crosses the upper sky, down and to the left, and fades. Behind everything else on the
// canvas: the words are never crossed.
//
// Presentation only: its own images move on the game clock from a fixed sequence of places and
// times, so a run is the same every time; it draws nothing from the game's random generator,
// and nothing reads it. It lives on "Canvas/ShootingStars" (which fills the canvas) with the
// images "Streak0".."Streak<kStreaks - 1>", each of kStreakSize.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/ui/Vec2.h"

namespace game {

class ShootingStars : public platform::Behaviour {
public:
    static constexpr int kStreaks = 3;
    static constexpr platform::Vec2 kStreakSize{256, 104};
    static constexpr float kSeconds = 0.9f;     // one crossing
    static constexpr float kDistance = 640;     // canvas units it travels meanwhile
    static constexpr float kGapSeconds = 2.0f;  // between two starts at least,
    static constexpr float kGapSpread = 2.2f;   // and up to this much more
    // Its way: down and to the left, along the streak's picture.
    static constexpr platform::Vec2 kDirection{-0.926f, -0.377f};

    static constexpr float kFirstStart = 1.5f;  // the first soon after the credits open

    std::string className() const override { return "ShootingStars"; }
    void update() override;

    // When the n-th streak sets off (seconds since the scene started), how long until the next
    // one, and where it starts (canvas units).
    static float StartOf(int n);
    static float GapAfter(int n);
    static platform::Vec2 PlaceOf(int n);

private:
    float time_ = 0;
    int first_ = 0;
    float firstStart_ = kFirstStart;
};

}  // namespace game
