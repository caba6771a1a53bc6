#pragma once
// The background of the result screen: the played stage's place, or any stage's once the
// ending has been seen. The pictures are the stage rows' (game/state/StageTable.h).
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class ResultBackImage : public platform::Behaviour {
public:
    std::string className() const override { return "ResultBackImage"; }
    void start() override;
};

}  // namespace game
