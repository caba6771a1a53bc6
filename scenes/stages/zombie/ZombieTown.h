#pragma once
// The ruined town of stage 4 "ZOMBIE" at night: blocks of crushable ruins in a fan around the
// batter, graveyards and a church by the ballpark, the zombies that walk at the batter, and the
// robot that waits to take over from the pitcher. ZombieTown.cpp registers "MainScene4" with
// the stage builder.
#include "platform/engine/Engine.h"
#include "scenes/stages/StageBuilder.h"

namespace scenes {

// The world of stage 4: its night look, the robot and the town.
StageWorld zombieTown();
// Builds the town, its near field, its scenery and its zombies into the scene being built.
void buildZombieTown(platform::Engine& engine);

}  // namespace scenes
