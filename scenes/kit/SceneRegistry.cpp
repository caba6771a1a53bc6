/*
 * Collects scene and prefab builders in static lists as registration objects are constructed, and
 * hands them to an engine on request. Handing over leaves the lists as they are, so another engine
 * can be filled from them too.
 */
#include "scenes/kit/SceneRegistry.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace scenes {

namespace {
template <class B>
std::vector<std::pair<std::string, B>>& table() {
    // Built on first use, so registrations in other source files can append whatever order their
    // globals are constructed in.
    static std::vector<std::pair<std::string, B>> t;
    return t;
}
}  // namespace

SceneRegistration::SceneRegistration(const char* name, platform::SceneBuilder builder) {
    table<platform::SceneBuilder>().emplace_back(name, std::move(builder));
}

PrefabRegistration::PrefabRegistration(const char* name, platform::PrefabBuilder builder) {
    table<platform::PrefabBuilder>().emplace_back(name, std::move(builder));
}

void registerAll(platform::Engine& engine) {
    registerAllBut(engine, {});
}

void registerAllBut(platform::Engine& engine, const std::vector<std::string>& leaveOut) {
    for (auto& [name, b] : table<platform::SceneBuilder>())
        if (std::find(leaveOut.begin(), leaveOut.end(), name) == leaveOut.end()) engine.registerScene(name, b);
    // Names in leaveOut hold back scenes only.
    for (auto& [name, b] : table<platform::PrefabBuilder>()) engine.registerPrefab(name, b);
}

const char* firstScene() {
    return "LogoScene";
}

}  // namespace scenes
