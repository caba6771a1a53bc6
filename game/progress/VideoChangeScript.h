#pragma once
// The next-stage arrow of the stage select ("Canvas/Button (1)"). It is offered only while the
// stage after the shown one is unlocked.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace platform {
class Label;
} // namespace platform

namespace game {

class VideoChangeScript : public platform::Behaviour {
public:
    VideoChangeScript();

    std::string className() const override { return "VideoChangeScript"; }
    void awake() override;
    void start() override;

    void OnClick();

    const std::string& Picture(int k) const;

    // --- Fields ------------------------------------------------------------------------------
    std::string image, image2, image3, image4, image5, image6, image7, image8;  // scene data
    platform::Handle<platform::Label> stage;
    platform::Handle<platform::Label> stageName;
    platform::ObjectRef leftArrow;  // "Canvas/Button"
};

} // namespace game
