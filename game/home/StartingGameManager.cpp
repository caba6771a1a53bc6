#include "game/home/StartingGameManager.h"

namespace game {

platform::StaticField<int> StartingGameManager::hat{"StartingGameManager", "hat", 0};
platform::StaticField<int> StartingGameManager::cloth{"StartingGameManager", "cloth", 1};
platform::StaticField<std::string> StartingGameManager::playerName{"StartingGameManager", "playerName", ""};
platform::StaticField<std::string> StartingGameManager::id{"StartingGameManager", "id", ""};
platform::StaticField<int> StartingGameManager::bgm{"StartingGameManager", "bgm", 1};
platform::StaticField<int> StartingGameManager::se{"StartingGameManager", "se", 1};

} // namespace game
