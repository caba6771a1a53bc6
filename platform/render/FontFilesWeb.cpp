// Where the browser game finds its fonts: the page puts the game's own (the glyphs of the
// game's texts, a small file) into the file system before the game starts, and the whole font
// when a text asks for a glyph the first lacks (web/loader.js).
#include <emscripten.h>

#include <filesystem>

#include "platform/render/TextRenderer.h"

namespace {

EM_JS(void, bb_request_fallback_font, (), {
    if (Module['loadFallbackFont']) Module['loadFallbackFont']();
});

}  // namespace

namespace platform {

std::string TextRenderer::findJapaneseFont() {
    std::error_code ec;
    const char* path = "/fonts/game.ttf";
    return std::filesystem::exists(path, ec) ? path : std::string();
}

std::string TextRenderer::fallbackFontPath() {
    return "/fonts/full.ttf";
}

void TextRenderer::requestFallbackFont() {
    bb_request_fallback_font();
}

}  // namespace platform
