#pragma once
// The turning engine parts of a ship, told apart by the exact name of their object: "Core
// engine" turns -100 degrees a second about its own z, "upper engine" 150, "core engine
// ribs003" 100; on any other object the behaviour turns nothing.
//
// Not the engine that runs the game (platform::Engine): this is the ship's.
#include <string_view>

#include "platform/engine/Behaviour.h"

namespace game {

class Engine : public platform::Behaviour {
public:
    // Degrees a second about its own z for an object of this name; 0 for any other name.
    static float RateFor(std::string_view name);

    void update() override;
};

}  // namespace game
