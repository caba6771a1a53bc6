#pragma once
// A free-flying camera for looking around a scene while developing it: the arrow keys (or the
// stick) move it in its own plane, the pointer's movement turns it, the primary button held
// flies forward and the secondary backward, `speed` units a second. Debug builds only (see
// DebugTools.h).
//
// Scene: on a camera's object, inside `#if BB_DEBUG_TOOLS`.
#include "game/settings/DebugTools.h"

#if BB_DEBUG_TOOLS
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class Camera_Tracking : public platform::Behaviour {
public:
    std::string className() const override { return "Camera_Tracking"; }
    void update() override;

    float speed = 1;
};

}  // namespace game
#endif
