#pragma once
// Music that survives scene loads from the moment it is created, until the home screen or
// stage 1 becomes the active scene: then it removes itself. A second copy of the same music
// object (its scene entered again) removes itself as it is created, so copies never pile up.
//
// Scene: on a music object created from a resource (the profile pages' "ProfileBGM"), or on
// any root music object.
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class DontDestroyBGM : public platform::Behaviour {
public:
    std::string className() const override { return "DontDestroyBGM"; }
    void awake() override;
    void update() override;
};

}  // namespace game
