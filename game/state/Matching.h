#pragma once
// What a ball or a bomb has met is told by the name of the object it entered: an exact name, or
// a case-sensitive part of it.
#include <string_view>
#include <vector>

namespace game {

inline bool contains(std::string_view name, std::string_view part) {
    return name.find(part) != std::string_view::npos;
}

inline bool containsAny(std::string_view name, const std::vector<std::string_view>& parts) {
    for (auto p : parts)
        if (contains(name, p)) return true;
    return false;
}

}  // namespace game
