#include "game/settings/ButtonReturn.h"

#include "game/state/CreditsFlags.h"
#include "game/state/Music.h"
#include "game/state/SceneGate.h"
#include "game/state/Scenes.h"
#include "platform/engine/Engine.h"

namespace game {

ButtonReturn::ButtonReturn() {
    BB_EXPOSE(OnClick);
}

void ButtonReturn::OnClick() {
    auto& e = engine();
    const std::string& scene = e.activeSceneName();
    if (scene == Scenes::EndRoll2) {
        CreditsFlags::endFlag = true;
        return;
    }
    // The credits' music survives loads; it must not follow the player home. With no home
    // screen in the build the player stays, and so does the music.
    if (scene == Scenes::EndRoll && e.hasScene(Scenes::Starting))
        if (auto* bgm = Music::Find(e)) e.destroy(bgm);
    SceneGate::Load(e, Scenes::Starting, className());
}

}  // namespace game
