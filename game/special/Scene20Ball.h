#pragma once
// A reduced ball for a stage of its own: pitched by the stage driver but never counting off
// its balls (such a stage ends by its time), hit without strength factor or random parts,
// with its own sideways table and no sweet spot or home run. It crushes houses in flight,
// the buildings under a "Building" parent around its landing, and a tanker it meets goes up
// in a triple explosion.
#include <optional>

#include "game/special/ReducedBall.h"
#include "platform/engine/Math.h"

namespace game {

class Scene20Ball : public ReducedBall {
public:
    static constexpr float kSoundDelay = 1.0f;
    static constexpr float kCameraDelay = 1.0f;
    static constexpr float kTankerDestDelay = 2.0f;

    Scene20Ball();
    void start() override;
    void onTriggerEnter(platform::Collider& other) override;

    // The sideways push of a hit `t` seconds after the release; none in the straight window.
    static std::optional<platform::Vec3> SidewaysForce(float t);

protected:
    bool areaTarget(const platform::SceneObject& o) const override;
    platform::SceneObject* areaHidden(platform::SceneObject& o) const override;
    std::string areaLog(const platform::SceneObject& o) const override;

private:
    void hitScene20(platform::SceneObject& bat);
    void crushHouse(platform::SceneObject& met);
    void crushTanker();
};

}  // namespace game
