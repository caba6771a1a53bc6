#pragma once
// How the effects the stages create by name look ("Effect", "BigExplosion", "Exploson10",
// "SuperExplosion", "Kaku", "Effect_07"): particle emitters put on the effect's object, sized
// against the view they are seen in (docs/art.md, "Effects"). The behaviours that retire the
// effects stay with the resources (scenes/stages/Resources.cpp); a look only draws.
#include "platform/engine/SceneObject.h"

namespace scenes::looks {

// The bat meets the ball: a white flash the size of the ball's flight path, sparks, a puff.
void contact(platform::SceneObject& o);
// A building breaks: a flash, a short fireball, dust rolling out and chunks of concrete
// falling to the ground, about a quarter of the ball camera's view across.
void crush(platform::SceneObject& o);
// The ball comes down: the same, larger, with dust that hangs for the effect's 4 s.
void landing(platform::SceneObject& o);
// A big target goes up (tankers, starships, the boss).
void bigBlast(platform::SceneObject& o);
// Stage 5's landing: a purple-white flash and a column of smoke rising.
void mushroom(platform::SceneObject& o);
// The home run's fireworks: each one bursts in the sky over the city ahead of the ball
// camera (the effect is made 3 units in front of it; its bursts are far beyond).
void fireworks(platform::SceneObject& o);

}  // namespace scenes::looks
