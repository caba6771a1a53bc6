/*
 * Turns strings into GL textures with SDL_ttf and caches them by text, size, wrap width and
 * alignment. get() returns a cached texture or draws a new one, choosing the fallback font when
 * the main one lacks a glyph. If the fallback has not arrived yet, the text is drawn provisionally
 * and endFrame() drops it once the font's file exists, so the next get() draws it afresh.
 * endFrame() also advances the frame count by which unused textures age, so it belongs once at the
 * end of each frame. Drawing and deleting textures need a current GL context.
 */
#include "platform/render/TextRenderer.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

namespace platform {

namespace {

// About three seconds at 60 frames a second.
constexpr std::int64_t kKeepFrames = 180;
constexpr int kMinPixels = 4;
constexpr int kMaxPixels = 512;

}  // namespace

TextRenderer::TextRenderer() {
    if (TTF_Init() != 0) {
        error_ = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return;
    }
    // Set just after a successful start, so that the destructor pairs TTF_Quit with it even if a
    // later step here fails.
    ttfStarted_ = true;
    fontPath_ = findJapaneseFont();
    if (fontPath_.empty()) {
        error_ = "no font with Japanese glyphs is installed (fonts-ipafont-gothic)";
        return;
    }
    // A trial opening, which shows that the font file can be read; font() fills error_ if not.
    // hasGlyphs() uses this same size.
    if (!font(32)) return;
    fallbackPath_ = fallbackFontPath();
    ready_ = true;
}

// Fonts must be closed before TTF_Quit, and the textures in clear() need the context still
// current.
TextRenderer::~TextRenderer() {
    clear();
    for (auto& [size, f] : fonts_) TTF_CloseFont(static_cast<TTF_Font*>(f));
    fonts_.clear();
    for (auto& [size, f] : fallbackFonts_) TTF_CloseFont(static_cast<TTF_Font*>(f));
    fallbackFonts_.clear();
    if (ttfStarted_) TTF_Quit();
}

// Opens each size once and keeps it until the destructor. A failure clears ready_, after which
// get() returns null even for texts already cached.
void* TextRenderer::font(int pixelSize) {
    auto it = fonts_.find(pixelSize);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    if (!f) {
        error_ = "cannot open the font '" + fontPath_ + "': " + TTF_GetError();
        ready_ = false;
        return nullptr;
    }
    // Light hinting: full hinting snaps the font's underscore onto the row just below the line
    // SDL_ttf draws into, so "SDL2_ttf" or a player's "Aoi_2" lost its '_' at most sizes.
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    fonts_[pixelSize] = f;
    return f;
}

bool TextRenderer::fallbackReady() const {
    // With an error code, exists() reports a failure as false instead of throwing.
    std::error_code ec;
    return !fallbackPath_.empty() && std::filesystem::exists(fallbackPath_, ec);
}

void* TextRenderer::fallbackFont(int pixelSize) {
    auto it = fallbackFonts_.find(pixelSize);
    if (it != fallbackFonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(fallbackPath_.c_str(), pixelSize);
    if (!f) return nullptr;  // the first font draws it, with boxes for what it lacks
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    fallbackFonts_[pixelSize] = f;
    return f;
}

// Null means nothing to draw. Otherwise the pointer leads into the cache, and endFrame() or
// clear() may remove what it points to, so fetch it again each frame.
const TextRenderer::Text* TextRenderer::get(const std::string& text, int pixelSize, int wrapWidth, LineAlign align) {
    if (!ready_ || text.empty()) return nullptr;
    // Clamped before the key is made, so sizes 2 and 3 share the entry for 4.
    pixelSize = std::clamp(pixelSize, kMinPixels, kMaxPixels);
    wrapWidth = std::max(wrapWidth, 0);
    auto key = std::make_tuple(text, pixelSize, wrapWidth, static_cast<int>(align));
    auto it = cache_.find(key);
    if (it != cache_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    auto* f = static_cast<TTF_Font*>(font(pixelSize));
    if (!f) return nullptr;
    bool provisional = false;
    if (!fallbackPath_.empty() && !hasGlyphs(text)) {
        if (fallbackReady()) {
            // The whole text changes font, not just the missing glyphs. If the fallback will not
            // open, the main font's drawing is final and is not marked provisional, which avoids
            // redrawing it every frame.
            if (auto* fb = static_cast<TTF_Font*>(fallbackFont(pixelSize))) f = fb;
        } else {
            // Asked for once in the renderer's life, however many texts need it.
            if (!fallbackAsked_) requestFallbackFont();
            fallbackAsked_ = true;
            provisional = true;
        }
    }
    // Alignment is a setting of the font, which texts of the same size share, so it is set before
    // each drawing.
    TTF_SetFontWrappedAlign(f, align == LineAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                               : align == LineAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                           : TTF_WRAPPED_ALIGN_LEFT);
    // Drawn in white, as colour is no part of the cache key. A wrap width of 0 breaks lines only
    // at newlines.
    SDL_Surface* s =
        TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrapWidth));
    if (!s) return nullptr;  // text with nothing to draw (only spaces, bad UTF-8)
    // Bytes R, G, B, A in memory, as GL_RGBA reads them.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return nullptr;
    Text t;
    t.width = rgba->w;
    t.height = rgba->h;
    t.lastUsed = frame_;
    t.provisional = provisional;
    provisional_ += provisional ? 1 : 0;
    glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Rows may be padded, and GL counts the row length in pixels: a pitch of 416 bytes gives 104,
    // even if the text is 101 wide.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    // Back to the default, or later uploads elsewhere would read their rows with this length.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // There are no mipmaps, and GL's default minifying filter would need them for the texture to
    // be complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(rgba);
    return &cache_.emplace(std::move(key), t).first->second;
}

// Decodes the UTF-8 by hand and asks the main font for each character; malformed text gives false.
// The bytes E3 81 82 start as 3, become C1 and then 3042, the code point looked up.
bool TextRenderer::hasGlyphs(const std::string& text) {
    auto* f = ready_ ? static_cast<TTF_Font*>(font(32)) : nullptr;
    if (!f) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        Uint32 cp = 0;
        int extra = 0;
        if (*p < 0x80)
            cp = *p;
        else if ((*p & 0xe0) == 0xc0) {
            cp = *p & 0x1f;
            extra = 1;
        } else if ((*p & 0xf0) == 0xe0) {
            cp = *p & 0x0f;
            extra = 2;
        } else if ((*p & 0xf8) == 0xf0) {
            cp = *p & 0x07;
            extra = 3;
        } else
            return false;
        // The sequence must end inside the text before its following bytes are read.
        if (end - p <= extra) return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (p[i] & 0x3f);
        }
        p += extra + 1;
        // These need no glyph of their own.
        if (cp == '\n' || cp == ' ') continue;
        if (!TTF_GlyphIsProvided32(f, cp)) return false;
    }
    return true;
}

void TextRenderer::endFrame() {
    ++frame_;
    // The fallback font has come: what was drawn without it is drawn again.
    const bool redraw = provisional_ > 0 && fallbackReady();
    for (auto it = cache_.begin(); it != cache_.end();) {
        // A text last used in frame 10 is kept through frame 190 and dropped at 191.
        if (frame_ - it->second.lastUsed > kKeepFrames || (redraw && it->second.provisional)) {
            // provisional_ counts the provisional entries in the cache, so it falls with each one
            // removed.
            if (it->second.provisional) --provisional_;
            glDeleteTextures(1, &it->second.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

// Drops the textures but keeps the fonts open, so texts can be drawn again at once.
void TextRenderer::clear() {
    for (auto& [k, t] : cache_) glDeleteTextures(1, &t.texture);
    cache_.clear();
    provisional_ = 0;
}

}  // namespace platform
