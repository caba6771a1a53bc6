#pragma once
// Stage 5 "FREET", a sea and air battle: the heroine's carrier deck, the enemy fleet on the
// sea ("Nimitz" carriers, "AlamoCorvette" warships), fighter squadrons crossing the sky, bombs
// falling, and the ball's fighter look "zero". Freet.cpp registers "MainScene5".
#include "scenes/stages/StageBuilder.h"

namespace scenes {

// The world of stage 5.
StageWorld freet();

}  // namespace scenes
