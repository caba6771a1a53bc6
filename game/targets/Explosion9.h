#pragma once
// Effect removed 4 s after its first frame. Volumes entering its trigger cause nothing.
#include "platform/engine/Behaviour.h"

namespace game {

class Explosion9 : public platform::Behaviour {
public:
    static constexpr float kLifetime = 4.0f;
    void update() override;
    // Whatever enters the effect's trigger volume is ignored.
    void onTriggerEnter(platform::Collider&) override {}

private:
    bool requested_ = false;
};

}  // namespace game
