/*
 * Defines the one shared leave flag, which starts out false.
 */
#include "game/state/CreditsFlags.h"

namespace game {

platform::StaticField<bool> CreditsFlags::endFlag{"EndRoll2", "endFlag", false};

}  // namespace game
