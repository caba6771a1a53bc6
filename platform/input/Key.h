#pragma once
// The keys the game reads. Back is Escape on desktops and the back key on Android; W, A, S
// and D steer like the arrows.
#include <optional>
#include <string_view>

namespace platform {

enum class Key { Back, Left, Right, Up, Down, Space, Return, Backspace, W, A, S, D };
inline constexpr int kKeyCount = 12;

// Names as scripts write them: "back", "left", "right", "up", "down", "space", "return",
// "backspace", "w", "a", "s", "d".
std::string_view keyName(Key k);
std::optional<Key> keyFromName(std::string_view name);

}  // namespace platform
