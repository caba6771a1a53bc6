#pragma once
// The bay's oil tanker: a ball entering its volume sets off its explosion child
// "BigExplosion" (inactive until then). The tanker itself stays; crushing and hiding it is
// the ball's.
#include "platform/engine/Behaviour.h"

namespace game {

class Tanker : public platform::Behaviour {
public:
    void onTriggerEnter(platform::Collider& other) override;
};

}  // namespace game
