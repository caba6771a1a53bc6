#pragma once
// The next-stage arrow of the stage select ("Canvas/Button (1)"). It is offered only while the
// stage after the shown one is unlocked.
#include <string>

#include "game/progress/StageView.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace platform {
class Label;
}  // namespace platform

namespace game {

class StoredSettings;

class VideoChangeScript : public StageView {
public:
    VideoChangeScript();

    std::string className() const override { return "VideoChangeScript"; }
    void awake() override;
    void start() override;

    void OnClick();

    // --- Fields ------------------------------------------------------------------------------
    platform::ObjectRef leftArrow;  // "Canvas/Button"

private:
    // Whether the stage after stage k is there and open.
    static bool nextOpen(const StoredSettings& settings, int k);
};

}  // namespace game
