#pragma once
// The figure files built into the game (platform/assets/Embed.cmake writes the table).
#include <cstddef>
#include <span>

namespace platform {

struct EmbeddedFigure {
    const char* name;  // "heroine"
    const char* file;  // "assets/characters/heroine.glb", as errors name it
    const unsigned char* bytes;
    std::size_t size;
};

std::span<const EmbeddedFigure> embeddedFigures();

}  // namespace platform
