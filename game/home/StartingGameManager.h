#pragma once
// Home screen driver. For now it holds the home values that the other screens share (the worn
// costume, the player's name and id tag, the music and sound switches), declared with the
// shared state so the screens that read them need nothing of this folder.
#include <string>

#include "game/state/HomeValues.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace game {

class StartingGameManager : public platform::Behaviour, public HomeValues {
public:
    std::string className() const override { return "StartingGameManager"; }
};

} // namespace game
