#pragma once
// Frame step 8, after the animations (slot Avatar): every live lip sync reads what its voice
// plays in this frame and writes its lip shapes (LipSync.h). The engine set-up adds it
// (Systems::Avatar); without it the lip syncs write nothing.
#include <cstddef>
#include <vector>

#include "platform/engine/System.h"

namespace platform {

class LipSyncMorphTarget;

class AvatarSystem : public System {
public:
    AvatarSystem() : System(SystemSlot::Avatar) {}
    void animate(Engine& engine, float dt) override;

    // Lip syncs join while live, in the order they went live.
    void add(LipSyncMorphTarget* l);
    void remove(LipSyncMorphTarget* l);
    std::size_t lipSyncCount() const { return live_.size(); }

private:
    std::vector<LipSyncMorphTarget*> live_;
};

}  // namespace platform
