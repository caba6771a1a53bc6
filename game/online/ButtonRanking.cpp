/*
 * The constructor exposes OnClick, and a click asks SceneGate to load the ranking scene.
 */
#include "game/online/ButtonRanking.h"

#include "game/state/SceneGate.h"
#include "game/state/Scenes.h"
#include "platform/engine/Engine.h"

namespace game {

ButtonRanking::ButtonRanking() {
    BB_EXPOSE(OnClick);
}

void ButtonRanking::OnClick() {
    SceneGate::Load(engine(), Scenes::Ranking, className());
}

}  // namespace game
