#pragma once
// The previous-stage arrow of the stage select ("Canvas/Button"). Every stage below an
// unlocked one is unlocked, so stepping back always offers the next-stage arrow again.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace platform {
class Label;
} // namespace platform

namespace game {

class VideoChangeScript2 : public platform::Behaviour {
public:
    VideoChangeScript2();

    std::string className() const override { return "VideoChangeScript2"; }
    void awake() override;
    void start() override;

    void OnClick();

    const std::string& Picture(int k) const;

    // --- Fields ------------------------------------------------------------------------------
    std::string image, image2, image3, image4, image5, image6, image7, image8;  // scene data
    platform::Handle<platform::Label> stage;
    platform::Handle<platform::Label> stageName;
    platform::ObjectRef rightArrow;  // "Canvas/Button (1)"
};

} // namespace game
