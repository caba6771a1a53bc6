// Recorded plays: the one decoder the game (watching) and the verifier share, fed bytes from
// anywhere. Any bytes decode to a play within the decoder's bounds or are refused with a reason;
// a decoded play encodes again (within kMaxBytes, as it came in at most that) and decodes to the
// same play; and one bit flipped in a decoded play's bytes is refused by its check.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "platform/input/PlayCodec.h"

namespace {

using platform::Play;
using platform::PlayCodec;
using platform::ScriptStep;

bool sameNumber(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

bool sameStep(const ScriptStep& a, const ScriptStep& b) {
    return a.frame == b.frame && a.verb == b.verb && a.target == b.target && a.text == b.text && sameNumber(a.x, b.x) &&
           sameNumber(a.y, b.y) && a.index == b.index && a.key == b.key;
}

bool samePlay(const Play& a, const Play& b) {
    if (a.build != b.build || a.rules != b.rules || a.stage != b.stage || a.seed != b.seed || a.frames != b.frames ||
        a.values.size() != b.values.size() || a.steps.size() != b.steps.size())
        return false;
    for (std::size_t i = 0; i < a.values.size(); ++i) {
        const Play::Value &x = a.values[i], &y = b.values[i];
        if (x.key != y.key || x.text != y.text || x.intValue != y.intValue || x.textValue != y.textValue) return false;
    }
    for (std::size_t i = 0; i < a.steps.size(); ++i)
        if (!sameStep(a.steps[i], b.steps[i])) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto play = PlayCodec::decode(bytes, &why);
    if (!play) {
        BB_FUZZ_CHECK(!why.empty(), "a refusal without its reason");
        BB_FUZZ_CHECK(why.find('\n') == std::string::npos, "a reason of more than one line");
        return 0;
    }
    BB_FUZZ_CHECK(size <= PlayCodec::kMaxBytes, "a play longer than the bound decoded");
    BB_FUZZ_CHECK(play->frames >= 0 && play->frames <= PlayCodec::kMaxFrames, "the play's frames");
    BB_FUZZ_CHECK(play->values.size() <= PlayCodec::kMaxValues, "the play's values");
    BB_FUZZ_CHECK(play->build.size() <= PlayCodec::kMaxText, "the build's name");
    std::int64_t last = 0;
    for (const ScriptStep& s : play->steps) {
        BB_FUZZ_CHECK(s.frame >= last && s.frame <= play->frames, "a step outside the play or out of order");
        BB_FUZZ_CHECK(s.verb != platform::ScriptVerb::Load, "a load step in a play");
        BB_FUZZ_CHECK(s.target.size() <= PlayCodec::kMaxText && s.text.size() <= PlayCodec::kMaxText, "a step's text");
        last = s.frame;
    }
    for (const Play::Value& v : play->values)
        BB_FUZZ_CHECK(v.key.size() <= PlayCodec::kMaxText && v.textValue.size() <= PlayCodec::kMaxText,
                      "a value's text");

    std::string encodeWhy;
    const auto again = PlayCodec::encode(*play, &encodeWhy);
    BB_FUZZ_CHECK(again.has_value(), "a decoded play does not encode");
    BB_FUZZ_CHECK(again->size() <= PlayCodec::kMaxBytes, "a decoded play encodes past the bound");
    const auto back = PlayCodec::decode(*again);
    BB_FUZZ_CHECK(back && samePlay(*play, *back), "a decoded play encodes to another play");

    // The check at its end catches any one bit changed.
    std::string flipped(bytes);
    const std::size_t at = (size * 7919) % size;
    flipped[at] = static_cast<char>(flipped[at] ^ (1 << (size % 8)));
    BB_FUZZ_CHECK(!PlayCodec::decode(flipped), "a play with a bit flipped decoded");
    return 0;
}
