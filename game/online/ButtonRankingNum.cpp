/*
 * A click resets the picture of each section button found in the scene, then marks the clicked
 * one, using the picture names held by the clicked button itself.
 */
#include "game/online/ButtonRankingNum.h"

#include "game/online/ScoreBoard.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"

namespace game {

ButtonRankingNum::ButtonRankingNum() {
    BB_EXPOSE(OnClick);
}

void ButtonRankingNum::OnClick() {
    auto& e = engine();
    const std::string* off[] = {&offImage, &offImage2, &offImage3, &offImage4, &offImage5};
    const std::string* on[] = {&onImage, &onImage2, &onImage3, &onImage4, &onImage5};
    for (int page = 1; page <= ScoreBoard::kPages; ++page)
        if (auto* image = e.findComponent<platform::Image>(ScoreBoard::SectionPath(page)))
            image->setPicture(*off[page - 1]);
    const int page = ScoreBoard::SectionPage(sceneObject().name());
    // Pages count from 1 and the arrays from 0, so page 0 would read before `on`.
    if (page == 0) return;
    if (auto* image = sceneObject().getComponent<platform::Image>()) image->setPicture(*on[page - 1]);
}

}  // namespace game
