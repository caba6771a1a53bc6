#pragma once
// Home screen driver. For now it holds the home values that the other screens share: the worn
// costume, the player's name and id tag, and the music and sound switches.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticFields.h"

namespace game {

class StartingGameManager : public platform::Behaviour {
public:
    std::string className() const override { return "StartingGameManager"; }

    static platform::StaticField<int> hat;
    static platform::StaticField<int> cloth;
    static platform::StaticField<std::string> playerName;
    static platform::StaticField<std::string> id;
    static platform::StaticField<int> bgm;
    static platform::StaticField<int> se;
};

} // namespace game
