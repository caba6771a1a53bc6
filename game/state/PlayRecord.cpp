/*
 * Defines the play record's counters, which start at 0 and keep their values across scenes because
 * they are static.
 */
#include "game/state/PlayRecord.h"

namespace game {

platform::StaticField<int> PlayRecord::homerunNum{"GameManager", "homerunNum", 0};
platform::StaticField<int> PlayRecord::highDistance{"GameManager", "highDistance", 0};
platform::StaticField<int> PlayRecord::crushNum{"GameManager", "crushNum", 0};
platform::StaticField<int> PlayRecord::targetNum{"GameManager", "targetNum", 0};
platform::StaticField<int> PlayRecord::point{"GameManager", "point", 0};

}  // namespace game
