#pragma once
// Very large explosion effect: removes its object 2 s after its first frame.
#include "platform/engine/Behaviour.h"

namespace game {

class SuperExplosion : public platform::Behaviour {
public:
    static constexpr float kLifetime = 2.0f;
    void update() override;

private:
    bool requested_ = false;
};

}  // namespace game
