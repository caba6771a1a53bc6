#pragma once
// Stage select screen: shows the chosen stage's picture, number and name, and owns the chosen
// stage number that lives for the whole process (the stage driver and the result screen read it).
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticFields.h"

namespace platform {
class Image;
class Label;
} // namespace platform

namespace game {

class StageSelectManager : public platform::Behaviour {
public:
    std::string className() const override { return "StageSelectManager"; }
    void start() override;
    void update() override;

    // The picture of stage k (1..8); empty outside.
    const std::string& Picture(int k) const;

    // --- Fields (scene data: the eight stage pictures) ----------------------------------------
    std::string image, image2, image3, image4, image5, image6, image7, image8;
    platform::Handle<platform::Label> stage;      // "Canvas/StageTMP"
    platform::Handle<platform::Label> stageName;  // "Canvas/StageNameTMP"

    // The chosen stage: 1..6 the numbered stages, 7 the last stage, 8 the extra stage.
    static platform::StaticField<int> stageNum;
};

} // namespace game
