#pragma once
// The robot's ball of the extra-stage driver's robot stage ("Robot/Sphere"): the full ball's
// hit and distance, with a smaller set of targets and no cut-in, pool of its own for debris,
// fireworks, fighter or happy end. Every pitch costs one of the driver's balls, a missed one
// as it passes the batter, a batted one when its show ends.
#include "game/special/ReducedBall.h"

namespace game {

class Ball2 : public ReducedBall {
public:
    static constexpr float kSoundDelay = 1.0f;

    Ball2();
    void start() override;
    void onTriggerEnter(platform::Collider& other) override;

protected:
    bool areaTarget(const platform::SceneObject& o) const override;
    platform::SceneObject* areaHidden(platform::SceneObject& o) const override;
    std::string areaLog(const platform::SceneObject& o) const override;

private:
    void crushHouse(platform::SceneObject& met);
};

}  // namespace game
