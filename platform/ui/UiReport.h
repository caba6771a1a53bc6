#pragma once
// What the run report lists of the user interface.
#include <string>
#include <utility>
#include <vector>

namespace platform {

class Engine;

// Path and text of every active, enabled label, in hierarchy order.
std::vector<std::pair<std::string, std::string>> activeLabelTexts(const Engine& engine);

// For each active canvas (by path, hierarchy order), the paths of its active, enabled
// controls: buttons, sliders, input fields, drop-downs and joysticks.
std::vector<std::pair<std::string, std::vector<std::string>>> activeControlPaths(const Engine& engine);

// For each active canvas (by path, hierarchy order), its active, enabled images: the path of
// each object with the name of its picture ("" for a plain rectangle), in hierarchy order.
std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> activeImages(
    const Engine& engine);

}  // namespace platform
