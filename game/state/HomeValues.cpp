#include "game/state/HomeValues.h"

namespace game {

platform::StaticField<int> HomeValues::hat{"StartingGameManager", "hat", 0};
platform::StaticField<int> HomeValues::cloth{"StartingGameManager", "cloth", 1};
platform::StaticField<std::string> HomeValues::playerName{"StartingGameManager", "playerName", ""};
platform::StaticField<std::string> HomeValues::id{"StartingGameManager", "id", ""};
platform::StaticField<int> HomeValues::bgm{"StartingGameManager", "bgm", 1};
platform::StaticField<int> HomeValues::se{"StartingGameManager", "se", 1};

} // namespace game
