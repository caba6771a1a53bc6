#pragma once
// The night and space skies of the ending and the credits: a shell of stars around a point,
// drawn as small glowing spheres far out, so a camera turning inside it sees them drift.
#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"

namespace scenes {

// `count` stars "Star" on a sphere of `radius` around `centre`, from the same fixed scatter on
// every run (`seed` picks another one); a few are tinted blue or gold. Under `parent` when
// given. Keep `radius` inside the far plane of the cameras that see them.
void starShell(platform::Engine& e, platform::Vec3 centre, float radius, int count, int seed,
               platform::SceneObject* parent = nullptr);

}  // namespace scenes
