// The rules that need Unicode's data (normalisation, general categories): ICU.
#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include "platform/backend/FieldRules.h"

namespace platform::backend {

namespace {

std::optional<std::u16string> utf16Of(const std::string& text) {
    // utf8Length gives 0 for empty text as well as for malformed text; only the malformed kind is
    // refused here, and empty text converts to an empty string.
    if (!text.empty() && FieldRules::utf8Length(text) == 0) return std::nullopt;
    std::u16string out(text.size() + 1, u'\0');  // never more UTF-16 units than UTF-8 bytes
    int32_t length = 0;
    UErrorCode ec = U_ZERO_ERROR;
    u_strFromUTF8(out.data(), static_cast<int32_t>(out.size()), &length, text.data(), static_cast<int32_t>(text.size()),
                  &ec);
    if (U_FAILURE(ec)) return std::nullopt;
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::string utf8Of(const std::u16string& text) {
    // Three bytes per unit is the worst case: a single unit needs at most 3, and a surrogate pair
    // needs 4 for its two units.
    std::string out(text.size() * 3 + 1, '\0');
    int32_t length = 0;
    UErrorCode ec = U_ZERO_ERROR;
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length, text.data(), static_cast<int32_t>(text.size()),
                &ec);
    if (U_FAILURE(ec)) return {};
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// `text` through one of ICU's normalisers; empty on failure.
std::optional<std::u16string> through(const UNormalizer2* normalizer, const std::u16string& text) {
    UErrorCode ec = U_ZERO_ERROR;
    if (!normalizer) return std::nullopt;
    // Text already in the wanted form is returned as it is, without the two passes below.
    if (unorm2_isNormalized(normalizer, text.data(), static_cast<int32_t>(text.size()), &ec) && U_SUCCESS(ec))
        return text;
    ec = U_ZERO_ERROR;
    // Called without a buffer just to learn the length. ICU reports that as
    // U_BUFFER_OVERFLOW_ERROR, which is therefore expected here and not a failure.
    const int32_t need = unorm2_normalize(normalizer, text.data(), static_cast<int32_t>(text.size()), nullptr, 0, &ec);
    if (ec != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(ec)) return std::nullopt;
    std::u16string out(static_cast<std::size_t>(need) + 1, u'\0');
    // ICU functions do nothing when the code passed in already holds an error, so the overflow
    // from the measuring call must be cleared first.
    ec = U_ZERO_ERROR;
    const int32_t length = unorm2_normalize(normalizer, text.data(), static_cast<int32_t>(text.size()), out.data(),
                                            static_cast<int32_t>(out.size()), &ec);
    if (U_FAILURE(ec)) return std::nullopt;
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// ICU owns this shared instance, so nobody closes it. Null when it cannot be had, which `through`
// turns into an empty result.
const UNormalizer2* nfc() {
    UErrorCode ec = U_ZERO_ERROR;
    const UNormalizer2* n = unorm2_getNFCInstance(&ec);
    return U_SUCCESS(ec) ? n : nullptr;
}

}  // namespace

std::optional<std::string> FieldRules::normalized(const std::string& text) {
    auto wide = utf16Of(text);
    if (!wide) return std::nullopt;
    auto composed = through(nfc(), *wide);
    if (!composed) return std::nullopt;
    // Converts back only when something changed. For example "e" followed by U+0301 (65 CC 81)
    // comes back as "é" (C3 A9).
    return composed->size() == wide->size() && *composed == *wide ? text : utf8Of(*composed);
}

void FieldRules::normalize(Record& record) {
    for (auto& [name, value] : record.fields) {
        if (auto* text = std::get_if<std::string>(&value)) {
            if (auto n = normalized(*text)) *text = std::move(*n);
        }
    }
}

// Full-width "ＡＢ" and plain "AB" both give the key "ab". A failure inside ICU gives an empty key
// too, so an empty result must not be taken as a match between names.
std::string FieldRules::nameKey(const std::string& name) {
    auto wide = utf16Of(name);
    if (!wide) return {};
    UErrorCode ec = U_ZERO_ERROR;
    auto folded = through(unorm2_getNFKCCasefoldInstance(&ec), *wide);
    return folded && U_SUCCESS(ec) ? utf8Of(*folded) : std::string();
}

namespace {

// Control and format characters count as NotText, the same as malformed UTF-8.
enum class TextProblem { None, Empty, NotText, TooLong };

// Counted as stored: code points of the NFC form. Lengths that count anything else (bytes, the
// text as typed) let a name pass one side and fail the other.
TextProblem textProblem(const std::string& text, std::size_t maxChars) {
    if (text.empty()) return TextProblem::Empty;
    auto wide = utf16Of(text);
    if (!wide) return TextProblem::NotText;
    auto composed = through(nfc(), *wide);
    if (!composed) return TextProblem::NotText;
    std::size_t count = 0;
    for (std::size_t i = 0; i < composed->size();) {
        UChar32 c;
        // Moves i on by one unit, or by two for a surrogate pair, so a character beyond U+FFFF
        // counts once.
        U16_NEXT(composed->data(), i, composed->size(), c);
        // The zero-width joiner is a format character, so an emoji sequence held together by it is
        // refused as a whole.
        if (U_GET_GC_MASK(c) & (U_GC_CC_MASK | U_GC_CF_MASK)) return TextProblem::NotText;
        ++count;
    }
    if (count == 0) return TextProblem::Empty;
    // With a limit of 64, a name typed as 64 pairs of "e" and U+0301 is 128 code points as typed
    // but 64 once composed, and passes; a 65th pair makes it TooLong.
    return count <= maxChars ? TextProblem::None : TextProblem::TooLong;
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
        // Leaves the switch for the return below it, so the function ends in a return on every
        // path.
        break;
    }
    return NameProblem::TooLong;
}

}  // namespace platform::backend
