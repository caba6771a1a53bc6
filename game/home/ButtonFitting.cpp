/*
 * Marks the waiting uniform notices as seen, then asks the scene gate for the costume room, with
 * the batch of writes closed before the load is requested.
 */
#include "game/home/ButtonFitting.h"

#include "game/state/SceneGate.h"
#include "game/state/Scenes.h"
#include "game/state/StageTable.h"
#include "game/state/StoredSettings.h"

namespace game {

void ButtonFitting::OnClick() {
    const StoredSettings stored(engine());
    {
        // Entering the room takes every waiting badge away at once.
        const StoredSettings::Batch seen(stored);
        // Only a notice at exactly 1 moves to 2; one with another value keeps it.
        for (const StageTable::Row& stage : StageTable::rows())
            if (!stage.uniformNotice.empty() && stored.get(stage.uniformNoticeKey()) == 1)
                stored.set(stage.uniformNoticeKey(), 2);
    }
    SceneGate::Load(engine(), Scenes::Fitting, "ButtonFitting");
}

}  // namespace game
