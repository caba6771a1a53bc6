#pragma once
// A building that falls apart on its own 2 s after its first frame: three lines of debris
// blocks through the centre of its box, then the building itself is removed.
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class Building : public platform::Behaviour {
public:
    static constexpr float kCollapseDelay = 2.0f;

    Building();

    void start() override;
    void update() override;
    void Collapse();

    // The debris resource, loaded by name when the scene starts (empty when it is missing).
    std::string cube;

private:
    bool requested_ = false;
};

}  // namespace game
