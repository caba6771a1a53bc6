// The rules that need Unicode's data, in the browser build: the JavaScript engine's own
// Unicode (String.prototype.normalize, the general-category classes of its regular
// expressions), which a browser and Node.js have built in, instead of ICU's data files (some 30
// MB). The game checks a player's name and compares names in their stored (NFC) form; folding
// names into keys is the server's alone.
#include <emscripten.h>

#include <cstdlib>
#include <stdexcept>

#include "platform/backend/FieldRules.h"

namespace {

// The code points of NFC(text), or -1 when a control or format character is among them. (The
// backslash of the category class is built from its code, since this text passes through C.)
// clang-format off
EM_JS(int, bb_unicode_checked_length, (const char* text, int length), {
    var s = UTF8ToString(text, length).normalize('NFC');
    var slash = String.fromCharCode(92);
    if (new RegExp('[' + slash + 'p{Cc}' + slash + 'p{Cf}]', 'u').test(s)) return -1;
    return Array.from(s).length;
});

// The NFC form of UTF-8 text, as UTF-8 (malloc'd, for the caller to free).
EM_JS(char*, bb_unicode_nfc, (const char* text, int length), {
    var s = UTF8ToString(text, length).normalize('NFC');
    var n = lengthBytesUTF8(s) + 1, out = _malloc(n);
    stringToUTF8(s, out, n);
    return out;
});
// clang-format on

}  // namespace

namespace platform::backend {

namespace {

enum class TextProblem { None, Empty, NotText, TooLong };

// As FieldRulesUnicode.cpp counts it: code points of the NFC form.
TextProblem textProblem(const std::string& text, std::size_t maxChars) {
    if (text.empty()) return TextProblem::Empty;
    if (FieldRules::utf8Length(text) == 0) return TextProblem::NotText;
    const int count = bb_unicode_checked_length(text.data(), static_cast<int>(text.size()));
    if (count < 0) return TextProblem::NotText;
    if (count == 0) return TextProblem::Empty;
    return static_cast<std::size_t>(count) <= maxChars ? TextProblem::None : TextProblem::TooLong;
}

}  // namespace

bool FieldRules::validText(const std::string& text, std::size_t maxChars) {
    return textProblem(text, maxChars) == TextProblem::None;
}

std::optional<FieldRules::NameProblem> FieldRules::rankingNameProblem(const std::string& name) {
    switch (textProblem(name, kNameMaxChars)) {
    case TextProblem::None:
        return std::nullopt;
    case TextProblem::Empty:
        return NameProblem::Empty;
    case TextProblem::NotText:
        return NameProblem::NotText;
    case TextProblem::TooLong:
        break;
    }
    return NameProblem::TooLong;
}

std::optional<std::string> FieldRules::normalized(const std::string& text) {
    if (!text.empty() && utf8Length(text) == 0) return std::nullopt;
    char* out = bb_unicode_nfc(text.data(), static_cast<int>(text.size()));
    if (!out) return std::nullopt;
    std::string composed(out);
    std::free(out);
    return composed;
}

void FieldRules::normalize(Record& record) {
    for (auto& [name, value] : record.fields) {
        if (auto* text = std::get_if<std::string>(&value)) {
            if (auto n = normalized(*text)) *text = std::move(*n);
        }
    }
}

std::string FieldRules::nameKey(const std::string&) {
    throw std::logic_error("names are folded by the ranking server, not in the browser");
}

}  // namespace platform::backend
