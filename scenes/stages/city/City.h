#pragma once
// The city of stage 1 "CITY": streets of crushable houses and buildings along +z, where a
// batted ball flies, with scenery that is not a target. City.cpp registers "MainScene" with
// the stage builder.
#include "platform/engine/Engine.h"
#include "scenes/stages/StageBuilder.h"

namespace scenes {

// The world of stage 1: its look and the city.
StageWorld city();
// Builds the city's objects into the scene being built (its last root is the city).
void buildCity(platform::Engine& engine);

}  // namespace scenes
