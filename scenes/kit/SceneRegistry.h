#pragma once
// Scenes and resources register themselves from their own files:
//
//   static scenes::SceneRegistration reg("ResultScene", buildResultScene);
//   static scenes::PrefabRegistration cube("Cube", buildCube);
//
// registerAll() hands every registered builder to an engine.
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace scenes {

struct SceneRegistration {
    SceneRegistration(const char* name, platform::SceneBuilder builder);
};

struct PrefabRegistration {
    PrefabRegistration(const char* name, platform::PrefabBuilder builder);
};

void registerAll(platform::Engine& engine);
// The same without the scenes named in `leaveOut` (a test of a build that lacks them).
void registerAllBut(platform::Engine& engine, const std::vector<std::string>& leaveOut);

// The scene a plain start of the game opens: the logo.
const char* firstScene();

}  // namespace scenes
