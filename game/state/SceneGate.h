#pragma once
// Screens leave by buttons, and a build can lack the scene a button names (a stage not made
// yet). Then the button says so in the log and the player stays where they are.
#include <string_view>

namespace platform {
class Engine;
}  // namespace platform

namespace game {

class SceneGate {
public:
    // Asks for `scene`; false, with a log line under `who`, when the build has no such scene.
    static bool Load(platform::Engine& engine, std::string_view scene, std::string_view who);
};

}  // namespace game
