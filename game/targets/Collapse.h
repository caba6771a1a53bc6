#pragma once
// A debris block: hides itself 3 to 5 s after it became active, so the balls' pools of
// blocks can place it again at their next crush.
#include "platform/engine/Behaviour.h"

namespace game {

class Collapse : public platform::Behaviour {
public:
    Collapse();

    void update() override;
    // Hides the block (it stays in the scene, inactive).
    void Dest();

    // Game time at which the earliest request made since the last activation falls due;
    // negative while no request is pending.
    double dueTime() const { return due_; }

protected:
    void onDisable() override;

private:
    double due_ = -1;
};

}  // namespace game
