#pragma once
// The home values the other screens share: the worn costume, the player's name and id tag, and
// the music and sound switches. The home screen loads them from the stored settings; they are
// its static fields, listed under "StartingGameManager", which exposes them as
// `StartingGameManager::hat` and so on. The back key, the result screen's ranking upload and
// the settings toggles read them here.
#include <string>

#include "platform/engine/StaticFields.h"

namespace game {

struct HomeValues {
    static platform::StaticField<int> hat;
    static platform::StaticField<int> cloth;
    static platform::StaticField<std::string> playerName;
    static platform::StaticField<std::string> id;
    static platform::StaticField<int> bgm;
    static platform::StaticField<int> se;
};

} // namespace game
