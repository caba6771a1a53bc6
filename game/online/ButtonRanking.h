#pragma once
// The ranking button (the home screen's "Canvas/RankingButton"): opens "RankingScene".
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class ButtonRanking : public platform::Behaviour {
public:
    ButtonRanking();
    std::string className() const override { return "ButtonRanking"; }
    void OnClick();
};

}  // namespace game
