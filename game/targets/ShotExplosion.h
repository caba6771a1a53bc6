#pragma once
// A shot effect that its owner shows again for every shot: it hides itself (it is not
// removed) 1 s after it became active.
#include "platform/engine/Behaviour.h"

namespace game {

class ShotExplosion : public platform::Behaviour {
public:
    static constexpr float kShowTime = 1.0f;
    ShotExplosion();

    void update() override;
    void EraceExplosion();

protected:
    void onDisable() override;

private:
    bool requested_ = false;
};

}  // namespace game
