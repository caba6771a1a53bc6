#pragma once
// A bomb that explodes where it lands: on the ground ("Ground" or "Plane", exactly) or on a
// house or church, it shows its explosion child "BigExplosion", stops drawing itself and
// stays where it hit, still and weightless. Every such contact does it again.
#include <string_view>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace game {

class Bomb : public platform::Behaviour {
public:
    void awake() override;
    void onContact(const platform::Collision& collision) override;

    // Whether a contact with an object of this name sets the bomb off.
    static bool Explodes(std::string_view name);

    platform::ObjectRef obj;  // the explosion child, taken when the bomb is created
};

}  // namespace game
