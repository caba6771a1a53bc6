#pragma once
// Lists the stored best of every ranked stage N on the label "Canvas/Panel/Stage<N>Text"
// ("Stage1Text" .. "Stage6Text") of whatever scene provides them.
#include <string>
#include <vector>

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
    // The labels of the ranked stages in order, stage 1's first (`stage1Score` .. `stage6Score`);
    // none where the scene has no label.
    std::vector<platform::Handle<platform::Label>> stageScores;
};

}  // namespace game
