#include "game/home/ButtonFitting.h"

#include "game/state/SceneGate.h"
#include "game/state/Scenes.h"
#include "game/state/StoredSettings.h"

namespace game {

void ButtonFitting::OnClick() {
    const StoredSettings stored(engine());
    {
        // Entering the room takes every waiting badge away at once.
        const StoredSettings::Batch seen(stored);
        for (int stage = 3; stage <= 6; ++stage)
            if (stored.get(StoredSettings::stageFirstPlay(stage)) == 1)
                stored.set(StoredSettings::stageFirstPlay(stage), 2);
    }
    SceneGate::Load(engine(), Scenes::Fitting, "ButtonFitting");
}

}  // namespace game
