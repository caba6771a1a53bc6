#pragma once
// The extra stage's own driver and ball with their scene data, which the stage builder puts
// in place of the stage driver and the stage ball in a stage whose row has the extra driver
// (game/state/StageTable.h, `extraDriver`).
#include "platform/engine/Engine.h"

namespace scenes {

// `StageExtraGameManager` on the driver object "GameManager" (its audio source is there).
void attachExtraDriver(platform::Engine& engine, platform::SceneObject* driver);
// `BallExtra` on the pitcher's ball "Sphere", with its clips, layer and audio source.
void attachExtraBall(platform::Engine& engine, platform::SceneObject* sphere);

}  // namespace scenes
