/*
 * Defines the shared slot number, starting at 0 for none.
 */
#include "game/state/FittingValues.h"

namespace game {

platform::StaticField<int> FittingValues::buttonNum{"FittingGameManager", "buttonNum", 0};

}  // namespace game
