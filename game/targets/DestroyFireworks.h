#pragma once
// Fireworks effect: removes its object 2 s after it starts.
#include "platform/engine/Behaviour.h"

namespace game {

class DestroyFireworks : public platform::Behaviour {
public:
    static constexpr float kLifetime = 2.0f;
    void start() override;
};

}  // namespace game
