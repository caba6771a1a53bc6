// Where the desktop game finds its font: a system font that covers Japanese, through
// fontconfig (or a few known paths).
#include <fontconfig/fontconfig.h>

#include <filesystem>

#include "platform/render/TextRenderer.h"

namespace platform {

std::string TextRenderer::findJapaneseFont() {
    std::string found;
    if (FcInit()) {
        FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja:style=Regular"));
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pat, &result);
        if (match) {
            FcChar8* file = nullptr;
            FcLangSet* langs = nullptr;
            // fontconfig always answers with some font; take it only if it covers Japanese.
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
                FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual)
                found = reinterpret_cast<const char*>(file);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pat);
    }
    if (!found.empty()) return found;
    const char* known[] = {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                           "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
                           "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                           "/usr/share/fonts/truetype/takao-gothic/TakaoPGothic.ttf"};
    for (const char* k : known) {
        std::error_code ec;
        if (std::filesystem::exists(k, ec)) return k;
    }
    return {};
}

// The system font covers what the game shows, and a player's name can have any character the
// desktop's font has: there is no second font.
std::string TextRenderer::fallbackFontPath() {
    return {};
}

void TextRenderer::requestFallbackFont() {}

}  // namespace platform
