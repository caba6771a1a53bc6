/*
 * Clears the rows, gives them the pictures of the button's page and has the live ranking client,
 * if there is one, write that page.
 */
#include "game/online/ButtonChangeRankingNum.h"

#include "game/online/QuickRanking.h"
#include "game/online/ScoreBoard.h"
#include "platform/engine/Engine.h"

namespace game {

ButtonChangeRankingNum::ButtonChangeRankingNum() {
    BB_EXPOSE(OnClick);
}

void ButtonChangeRankingNum::OnClick() {
    auto& e = engine();
    ScoreBoard::ClearRows(e);
    const int page = ScoreBoard::SectionPage(sceneObject().name());
    // Page 0 leaves `rankingNum` and the row pictures as they were.
    if (page == 0) return;
    if (page == 1)
        ScoreBoard::PutRowPictures(e, image, image2, image3);
    else
        ScoreBoard::PutRowPictures(e, image4, image4, image4);
    ScoreBoard::ScrollToTop(e);
    ScoreBoard::rankingNum = page;
    if (QuickRanking* client = QuickRanking::Live(e)) client->GetRankingByText();
}

}  // namespace game
