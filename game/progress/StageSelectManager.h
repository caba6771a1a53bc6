#pragma once
// Stage select screen: shows the chosen stage's picture, number and name, and owns the chosen
// stage number that lives for the whole process (the stage driver and the result screen read it).
#include <string>

#include "game/progress/StageView.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticFields.h"

namespace platform {
class Image;
class Label;
} // namespace platform

namespace game {

class StageSelectManager : public StageView {
public:
    std::string className() const override { return "StageSelectManager"; }
    void start() override;
    void update() override;

    // The chosen stage: 1..6 the numbered stages, 7 the last stage, 8 the extra stage.
    static platform::StaticField<int> stageNum;
};

} // namespace game
