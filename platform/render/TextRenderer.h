#pragma once
// Label text as GL textures (SDL2_ttf), from a system font with Japanese glyphs found through
// fontconfig (or a few known paths). Text is drawn white into the texture and tinted when
// painted; each (text, size, wrap width, alignment) is rendered once and kept while it is
// used, so a label that keeps its text costs nothing after its first frame.
//
// A build may have a fallback font beside it (the browser's: its first font holds the glyphs
// the game's own texts use, and the whole font comes only when a text needs it, a player's
// name above all). A text with a character the first font lacks is drawn with the fallback;
// until that has arrived it is drawn with the first font (the missing characters as boxes)
// and drawn again once it is there.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

namespace platform {

class TextRenderer {
public:
    struct Text {
        unsigned texture = 0;
        int width = 0, height = 0;  // pixels
        std::int64_t lastUsed = 0;
        bool provisional = false;  // drawn without the fallback font it needs
    };
    enum class LineAlign { Left, Center, Right };

    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // False when no font could be opened; `error()` says why. Labels are then not drawn.
    bool ready() const { return ready_; }
    const std::string& error() const { return error_; }
    const std::string& fontPath() const { return fontPath_; }

    // The text's texture (needs the GL context), or null for empty text or a font failure.
    // `wrapWidth` in pixels, 0 for no wrapping (newlines still break lines).
    const Text* get(const std::string& text, int pixelSize, int wrapWidth, LineAlign align);
    // True when the font has a glyph for every character of the UTF-8 text (false for
    // malformed UTF-8 or without a font).
    bool hasGlyphs(const std::string& text);
    // Drops textures not used for a few seconds of frames.
    void endFrame();
    std::size_t cachedCount() const { return cache_.size(); }
    // Releases every texture (before the GL context goes).
    void clear();

    // The file of a font that covers Japanese, or empty.
    static std::string findJapaneseFont();
    // Where the fallback font is (or will be, once asked for); empty when there is none.
    static std::string fallbackFontPath();
    // Asks for the fallback font to be fetched (once is enough).
    static void requestFallbackFont();

private:
    void* font(int pixelSize);
    void* fallbackFont(int pixelSize);
    bool fallbackReady() const;

    bool ready_ = false;
    bool ttfStarted_ = false;
    std::string error_;
    std::string fontPath_;
    std::map<int, void*> fonts_;
    std::string fallbackPath_;
    std::map<int, void*> fallbackFonts_;
    bool fallbackAsked_ = false;
    int provisional_ = 0;  // cached texts waiting for the fallback font
    std::map<std::tuple<std::string, int, int, int>, Text> cache_;
    std::int64_t frame_ = 0;
};

}  // namespace platform
