#pragma once
// The city of stage 1 "CITY": streets of crushable houses and buildings along +z, where a
// batted ball flies, with scenery that is not a target.
#include "platform/engine/Engine.h"

namespace scenes {

// Builds the city's objects into the scene being built.
void buildCity(platform::Engine& engine);

} // namespace scenes
