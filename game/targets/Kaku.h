#pragma once
// Stage-5 landing effect: removes its object 5 s after it starts.
#include "platform/engine/Behaviour.h"

namespace game {

class Kaku : public platform::Behaviour {
public:
    static constexpr float kLifetime = 5.0f;
    void start() override;
};

}  // namespace game
