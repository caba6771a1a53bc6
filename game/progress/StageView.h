#pragma once
// What the stage select's manager and its two arrows share: the eight stage pictures (scene
// data), the stage number and name labels, and the picture of a stage.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

namespace platform {
class Label;
}  // namespace platform

namespace game {

class StageView : public platform::Behaviour {
public:
    // The picture of stage k (1..8); empty outside.
    const std::string& Picture(int k) const;

    // --- Fields (scene data: the eight stage pictures) ----------------------------------------
    std::string image, image2, image3, image4, image5, image6, image7, image8;
    platform::Handle<platform::Label> stage;      // "Canvas/StageTMP"
    platform::Handle<platform::Label> stageName;  // "Canvas/StageNameTMP"

protected:
    // Finds the two labels.
    void FindLabels();
};

}  // namespace game
