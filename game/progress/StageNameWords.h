#pragma once
// The Japanese beside the stage select's English words: the stage's name in Japanese under
// "Canvas/StageNameTMP" (which keeps the stage table's own name), following the arrows.
// Presentation only: it reads the chosen stage and writes the label of its own object.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Behaviour.h"

namespace game {

class StageNameWords : public platform::Behaviour {
public:
    std::string className() const override { return "StageNameWords"; }
    void update() override;

    // The Japanese name of a stage, from its row ("ビルの街" for CITY); empty for a number no
    // stage has.
    static std::string_view Japanese(int32_t stageNum);
};

}  // namespace game
