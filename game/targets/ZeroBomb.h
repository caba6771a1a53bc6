#pragma once
// A falling bomb of the fleet battle: it points where it falls, and the first contact with a
// ship ("Nimitz", "AlamoCorvette") or the "Ground" sets off the effect "Kaku" where it is and
// removes the bomb. Other contacts (another bomb, a plane, debris) only deflect it.
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class ZeroBomb : public platform::Behaviour {
public:
    void start() override;
    void update() override;
    void onContact(const platform::Collision& collision) override;

    // The explosion resource, loaded by name when the scene starts (empty when it is missing).
    std::string explosion;

private:
    bool exploded_ = false;
};

}  // namespace game
