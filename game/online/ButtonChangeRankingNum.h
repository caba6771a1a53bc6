#pragma once
// A section button of the ranking screen ("Canvas/SectionButton" .. "SectionButton5"): shows
// its page of the stage already fetched, without a new fetch. The page comes from the button's
// own object name (ScoreBoard::SectionPage).
//
// Scene: on each section button, its clicks sent to OnClick; the pictures of rows 1..3 for
// page 1 (`image`..`image3`) and for the other pages (`image4`).
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class ButtonChangeRankingNum : public platform::Behaviour {
public:
    ButtonChangeRankingNum();
    std::string className() const override { return "ButtonChangeRankingNum"; }
    void OnClick();

    std::string image, image2, image3;  // the rank pictures of page 1
    std::string image4;                 // the plain row picture of pages 2..5
};

}  // namespace game
