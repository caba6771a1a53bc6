#pragma once
// The keys the game reads. Back is Escape on desktops and the back key on Android.
#include <optional>
#include <string_view>

namespace platform {

enum class Key { Back, Left, Right, Up, Down, Space, Return, Backspace };
inline constexpr int kKeyCount = 8;

// Names as scripts write them: "back", "left", "right", "up", "down", "space", "return",
// "backspace".
std::string_view keyName(Key k);
std::optional<Key> keyFromName(std::string_view name);

} // namespace platform
