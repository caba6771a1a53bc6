#pragma once
// A shock wave that sinks the ships around it. It lives 4 s; its sphere collider (disabled
// in the asset) comes on after its first second, and the first thing it then touches sets it
// off: every "Nimitz" or "AlamoCorvette" within the collider's radius goes down in an
// "Exploson10". The sunk ships are not counted: only a ball counts crushes.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace platform {
class SphereCollider;
}

namespace game {

class Wave : public platform::Behaviour {
public:
    static constexpr float kLifetime = 4.0f;
    // The wave touches nothing during its first second.
    static constexpr float kQuietTime = 1.0f;

    void start() override;
    void update() override;
    // Touching counts whichever way the other collider is met: the wave's sphere may be a
    // trigger volume (as the bay's is, so it shoves nothing) or a solid shape.
    void onTriggerEnter(platform::Collider& other) override;
    void onContact(const platform::Collision& collision) override;

    platform::Handle<platform::SphereCollider> col;
    std::string explosion;  // "Exploson10", empty when the build has none
    float time = 0;

    // Sinks the ships within the collider's radius of the wave; returns how many went down.
    int Sink();
};

}  // namespace game
