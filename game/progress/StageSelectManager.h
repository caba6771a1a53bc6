#pragma once
// Stage select screen: shows the chosen stage's picture, number and name. The chosen stage
// number, which lives for the whole process, is its static field `stageNum`, declared with the
// shared state (`StageChoice`) because the stage drivers and the result screen read it too.
#include <string>

#include "game/progress/StageView.h"
#include "game/state/StageChoice.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticFields.h"

namespace platform {
class Image;
class Label;
}  // namespace platform

namespace game {

class StageSelectManager : public StageView, public StageChoice {
public:
    std::string className() const override { return "StageSelectManager"; }
    void start() override;
    void update() override;
};

}  // namespace game
