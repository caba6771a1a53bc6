/*
 * Fills the home values from the stored settings, then applies the stored ranking server.
 */
#include "game/state/Boot.h"

#include "game/state/HomeValues.h"
#include "game/state/RankingServerChoice.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"

namespace game {

void Boot::Run(platform::Engine& engine) {
    HomeValues::Load(StoredSettings(engine));
    RankingServerChoice::ApplyStored(engine);
}

}  // namespace game
