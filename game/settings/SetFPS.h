#pragma once
// Sets the game's frame rate to 60 frames a second when its scene starts: the few movements
// counted per frame are tuned for it.
//
// Scene: on any object of the scene (e.g. the driver's).
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class SetFPS : public platform::Behaviour {
public:
    static constexpr int kFrameRate = 60;

    std::string className() const override { return "SetFPS"; }
    void start() override;
};

}  // namespace game
