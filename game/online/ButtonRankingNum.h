#pragma once
// The look of the ranking screen's section buttons: every one unselected, then the clicked
// one (found by its own object name) selected.
//
// Scene: on each section button beside ButtonChangeRankingNum, its clicks sent to OnClick;
// `offImage`..`offImage5` and `onImage`..`onImage5`, the pictures of buttons 1..5.
#include <array>
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class ButtonRankingNum : public platform::Behaviour {
public:
    ButtonRankingNum();
    std::string className() const override { return "ButtonRankingNum"; }
    void OnClick();

    std::string offImage, offImage2, offImage3, offImage4, offImage5;
    std::string onImage, onImage2, onImage3, onImage4, onImage5;
};

}  // namespace game
