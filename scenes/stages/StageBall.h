#pragma once
// The stage ball behaviour with its scene data (clips, layer, audio source), added to the
// pitcher's ball "Sphere" by the stage scenes.
#include "platform/engine/Engine.h"

namespace scenes {

void attachStageBall(platform::Engine& engine, platform::SceneObject* sphere);

}  // namespace scenes
