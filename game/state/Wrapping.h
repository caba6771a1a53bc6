#pragma once
// The game's counters are signed 32-bit and wrap rather than overflow.
#include <cstdint>

namespace game {

inline int wrapAdd(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

}  // namespace game
