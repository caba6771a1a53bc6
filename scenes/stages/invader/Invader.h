#pragma once
// Stage 6 "INVADER", space over the Earth: a moon base under a starfield, the turning ring of
// the stage, saucer fleets ("spaceship") flying in, rows of invaders crossing, two starships
// ("starship") with turning engines and lasers, the boss ("Lucrehulk") and the turning Earth.
// Invader.cpp registers "MainScene6".
#include "scenes/stages/StageBuilder.h"

namespace scenes {

// The world of stage 6.
StageWorld invader();

}  // namespace scenes
