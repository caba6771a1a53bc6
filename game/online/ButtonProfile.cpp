/*
 * A click stores the raised visit count, which the profile pages read, before it asks for the
 * profile scene.
 */
#include "game/online/ButtonProfile.h"

#include <cstdint>

#include "game/state/SceneGate.h"
#include "game/state/Scenes.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"

namespace game {

void ButtonProfile::OnClick() {
    const StoredSettings settings(engine());
    // Added as unsigned, since a signed sum past the largest int is undefined.
    settings.set(StoredSettings::watch,
                 static_cast<int>(static_cast<std::uint32_t>(settings.get(StoredSettings::watch)) + 1u));
    SceneGate::Load(engine(), Scenes::Profile, className());
}

}  // namespace game
