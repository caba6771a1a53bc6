// Where the browser game finds its font: the page puts the game's font into the file system
// before the game starts (web/loader.js).
#include <filesystem>

#include "platform/render/TextRenderer.h"

namespace platform {

std::string TextRenderer::findJapaneseFont() {
    std::error_code ec;
    const char* path = "/fonts/game.ttf";
    return std::filesystem::exists(path, ec) ? path : std::string();
}

}  // namespace platform
