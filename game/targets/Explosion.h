#pragma once
// Effect that removes its object (with its children) 1 s after its first frame.
#include "platform/engine/Behaviour.h"

namespace game {

class Explosion : public platform::Behaviour {
public:
    static constexpr float kLifetime = 1.0f;
    void update() override;

private:
    bool requested_ = false;
};

}  // namespace game
