#pragma once
// The previous-stage arrow of the stage select ("Canvas/Button"). Every stage below an
// unlocked one is unlocked, so stepping back always offers the next-stage arrow again.
#include <string>

#include "game/progress/StageView.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace platform {
class Label;
}  // namespace platform

namespace game {

class VideoChangeScript2 : public StageView {
public:
    VideoChangeScript2();

    std::string className() const override { return "VideoChangeScript2"; }
    void awake() override;
    void start() override;

    void OnClick();

    // --- Fields ------------------------------------------------------------------------------
    platform::ObjectRef rightArrow;  // "Canvas/Button (1)"
};

}  // namespace game
