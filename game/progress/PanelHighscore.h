#pragma once
// Lists the six stored stage bests on the labels "Canvas/Panel/Stage1Text" .. "Stage6Text"
// of whatever scene provides them.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace platform {
class Label;
}  // namespace platform

namespace game {

class PanelHighscore : public platform::Behaviour {
public:
    std::string className() const override { return "PanelHighscore"; }
    void start() override;

    // --- Fields ------------------------------------------------------------------------------
    platform::Handle<platform::Label> stage1Score, stage2Score, stage3Score, stage4Score, stage5Score, stage6Score;
};

}  // namespace game
