#pragma once
// What the stage select's manager and its two arrows share: the stage number and name labels.
// The stage's picture and words are its row's (game/state/StageTable.h).
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

namespace platform {
class Label;
}  // namespace platform

namespace game {

class StageView : public platform::Behaviour {
public:
    // --- Fields ------------------------------------------------------------------------------
    platform::Handle<platform::Label> stage;      // "Canvas/StageTMP"
    platform::Handle<platform::Label> stageName;  // "Canvas/StageNameTMP"

protected:
    // Finds the two labels.
    void FindLabels();
    // Shows stage k's picture on "Canvas/StageImage" and its texts on the labels; nothing for a
    // number no stage has.
    void ShowStage(int k);
};

}  // namespace game
