// The rules that need Unicode's data, in the browser build: the JavaScript engine's own
// Unicode (String.prototype.normalize, the general-category classes of its regular
// expressions), which a browser and Node.js have built in, instead of ICU's data files (some 30
// MB). The game needs only the check of a player's name; normalising and folding records is the
// server's.
#include <emscripten.h>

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

std::optional<std::string> FieldRules::normalized(const std::string&) {
    throw std::logic_error("records are normalised by the ranking server, not in the browser");
}

void FieldRules::normalize(Record&) {
    throw std::logic_error("records are normalised by the ranking server, not in the browser");
}

std::string FieldRules::nameKey(const std::string&) {
    throw std::logic_error("names are folded by the ranking server, not in the browser");
}

}  // namespace platform::backend
