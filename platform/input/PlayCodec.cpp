/*
 * Writes a play into a compact byte string and reads it back, checking the limits of the format on
 * the way. encode appends through a Writer: header, values, the table of control paths, then the
 * steps, which name their controls by place in that table, and a CRC over it all. decode checks
 * size, format and CRC first, then walks the same fields in the same order through a Reader. A
 * broken rule in the body is thrown as Refused and caught inside decode, so callers see an empty
 * result and, if they asked, a reason. A change to one side's field order needs the same change on
 * the other.
 */
#include "platform/input/PlayCodec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>

namespace platform {

namespace {

constexpr std::string_view kMagic = "BBPL";
constexpr std::size_t kHeader = 5;  // the magic and the format byte
constexpr std::size_t kCheck = 4;   // the CRC at the end

// Verbs as the format numbers them (never renumbered: stored plays keep their meaning).
enum : std::uint8_t { kClick = 1, kSlider = 2, kType = 3, kDropdown = 4, kTap = 5, kKey = 6, kJoystick = 7 };

// 0 is no verb of the format; it marks a step that cannot be stored, and encode refuses the play
// on it.
std::uint8_t verbCode(ScriptVerb v) {
    switch (v) {
    case ScriptVerb::Click:
        return kClick;
    case ScriptVerb::Slider:
        return kSlider;
    case ScriptVerb::Type:
        return kType;
    case ScriptVerb::Dropdown:
        return kDropdown;
    case ScriptVerb::Tap:
        return kTap;
    case ScriptVerb::Key:
        return kKey;
    case ScriptVerb::Joystick:
        return kJoystick;
    case ScriptVerb::Load:
        break;
    }
    return 0;
}

// Has to name the same verbs whose cases in encode call index.at: a verb missing here would have
// no entry in the table, and at would throw.
bool usesPath(ScriptVerb v) {
    return v == ScriptVerb::Click || v == ScriptVerb::Slider || v == ScriptVerb::Type || v == ScriptVerb::Dropdown;
}

// Text a play may hold: UTF-8 without control characters (they would mean nothing in a key, a
// path or a control's text, and a NUL could cut one short where it is used).
bool cleanText(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7f) return false;
            ++i;
            continue;
        }
        std::size_t n = 0;
        std::uint32_t cp = 0;
        // 0xC0 and 0xC1 could only begin overlong forms, and bytes from 0x80 to 0xBF only continue
        // a character, so neither may start one. n is the number of bytes that follow.
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The character needs n + 1 bytes, so n or fewer left means it is cut off; checked before
        // the loop reads ahead.
        if (s.size() - i <= n) return false;
        for (std::size_t k = 1; k <= n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8; C1 controls are
        // controls.
        constexpr std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        // `least` is indexed by the number of following bytes. E0 80 AF decodes to 0x2F, below
        // 0x800, and is refused as overlong; C2 85 gives 0x85, a C1 control, and is refused; C2 A0
        // gives 0xA0 and passes.
        if (cp < least[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF || cp <= 0x9F) return false;
        i += n + 1;
    }
    return true;
}

class Writer {
public:
    void byte(std::uint8_t b) { out_.push_back(static_cast<char>(b)); }
    // Seven bits a byte, lowest first, with the top bit set while more follow. 300 is written as
    // AC 02: its low seven bits are 0x2C, marked to 0xAC, and 300 >> 7 leaves 2. Zero still takes
    // one byte.
    void uvar(std::uint64_t v) {
        while (v >= 0x80) {
            byte(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        byte(static_cast<std::uint8_t>(v));
    }
    // Zigzag puts the sign in the lowest bit so that small negatives stay short: 3 becomes 6 and
    // -3 becomes 5. The right shift of 63 gives all ones for a negative number, which flips the
    // bits.
    void svar(std::int64_t v) { uvar((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63)); }
    // Built by shifts, so the bytes are the same on any machine: 0x01020304 goes out as 04 03 02
    // 01.
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void f32(float f) { u32(std::bit_cast<std::uint32_t>(f)); }
    void str(std::string_view s) {
        uvar(s.size());
        out_.append(s);
    }
    // Open for changes so that encode can add the magic without a length, measure the size as it
    // grows and move the result out.
    std::string& bytes() { return out_; }

private:
    std::string out_;
};

// Carries the reason from deep inside a read to the catch in decode, the one place that handles
// it.
struct Refused {
    std::string why;
};

// Reads forward over bytes it does not own, so they must outlive it. at_ never passes the end,
// which keeps left() from wrapping round.
class Reader {
public:
    explicit Reader(std::string_view in) : in_(in) {}
    std::size_t left() const { return in_.size() - at_; }
    std::uint8_t byte() {
        if (at_ >= in_.size()) throw Refused{"the play is cut short"};
        return static_cast<std::uint8_t>(in_[at_++]);
    }
    // `max` is the largest value the caller accepts, checked before the number is returned, so a
    // cast to a narrower type afterwards loses nothing.
    std::uint64_t uvar(std::uint64_t max) {
        std::uint64_t v = 0;
        // Shifts from 0 to 63 allow ten bytes; a number that still continues after the tenth is
        // malformed.
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = byte();
            v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) {
                if (v > max) throw Refused{"a number in the play is out of range"};
                return v;
            }
        }
        throw Refused{"a number in the play is malformed"};
    }
    std::int64_t svar(std::int64_t min, std::int64_t max) {
        const std::uint64_t u = uvar(UINT64_MAX);
        // Undoes the zigzag: for 5, u >> 1 is 2 and the right side is all ones, so the result is
        // -3. An even number leaves the right side 0 and the value is just the half.
        const auto v = static_cast<std::int64_t>((u >> 1) ^ (~(u & 1) + 1));
        if (v < min || v > max) throw Refused{"a number in the play is out of range"};
        return v;
    }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(byte()) << (8 * i);
        return v;
    }
    float f32() {
        const float f = std::bit_cast<float>(u32());
        // Infinities and NaN are valid bit patterns but no position or slider value, so they end
        // the read.
        if (!std::isfinite(f)) throw Refused{"a value in the play is not a finite number"};
        return f;
    }
    std::string str(const char* what) {
        const std::uint64_t n = uvar(PlayCodec::kMaxText);
        // Compared with what is left before anything is taken, so a length that runs past the end
        // is reported instead of quietly giving a shorter text.
        if (n > left()) throw Refused{"the play is cut short"};
        std::string s(in_.substr(at_, static_cast<std::size_t>(n)));
        at_ += static_cast<std::size_t>(n);
        if (!cleanText(s)) throw Refused{std::string("the play's ") + what + " is not clean UTF-8 text"};
        return s;
    }

private:
    std::string_view in_;
    std::size_t at_ = 0;
};

const std::array<std::uint32_t, 256>& crcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            // Runs the eight bit steps of the checksum for one byte value ahead of time. For i =
            // 128 seven shifts bring the bit down to 1, and the eighth step leaves the constant
            // itself.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

// `why` may be null when the caller wants no reason. Nothing is written to it on success.
void fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
}

}  // namespace

std::uint32_t PlayCodec::crc32(std::string_view bytes) {
    const auto& t = crcTable();
    // Starts from all ones and flips the result at the end, as the common CRC-32 does; an empty
    // input therefore gives 0.
    std::uint32_t c = 0xFFFFFFFFu;
    for (char ch : bytes) c = t[(c ^ static_cast<std::uint8_t>(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::optional<std::string> PlayCodec::encode(const Play& play, std::string* why) {
    // Returns true when the text must be refused, and has then already set the reason.
    auto tooLong = [&](std::string_view s, const char* what) {
        if (s.size() <= kMaxText && cleanText(s)) return false;
        fail(why, std::string("the play's ") + what + " is too long or not clean text");
        return true;
    };
    if (tooLong(play.build, "build")) return std::nullopt;
    if (play.frames < 0 || play.frames > kMaxFrames) {
        fail(why, "the play is longer than an hour");
        return std::nullopt;
    }
    if (play.values.size() > kMaxValues) {
        fail(why, "the play holds too many values");
        return std::nullopt;
    }
    Writer w;
    w.bytes().append(kMagic);
    w.byte(Play::kFormat);
    w.str(play.build);
    w.uvar(play.rules);
    w.uvar(play.stage);
    w.u32(play.seed);
    w.uvar(static_cast<std::uint64_t>(play.frames));
    w.uvar(play.values.size());
    for (const Play::Value& v : play.values) {
        if (tooLong(v.key, "value name") || (v.text && tooLong(v.textValue, "text value"))) return std::nullopt;
        w.str(v.key);
        w.byte(v.text ? 1 : 0);
        if (v.text)
            w.str(v.textValue);
        else
            w.svar(v.intValue);
    }
    // The controls the steps name, each once: a play clicks the same few all along.
    std::map<std::string, std::uint64_t> index;
    // Points at the targets inside play.steps, which stay put because the play is not changed
    // during the call.
    std::vector<const std::string*> paths;
    for (const ScriptStep& s : play.steps) {
        // Steps on A, B, A give the table A = 0, B = 1, and later write 0, 1, 0.
        if (!usesPath(s.verb) || index.count(s.target)) continue;
        if (tooLong(s.target, "control path")) return std::nullopt;
        index.emplace(s.target, paths.size());
        paths.push_back(&s.target);
    }
    if (paths.size() > kMaxPaths) {
        fail(why, "the play names too many controls");
        return std::nullopt;
    }
    w.uvar(paths.size());
    for (const std::string* p : paths) w.str(*p);
    w.uvar(play.steps.size());
    std::int64_t last = 0;
    for (const ScriptStep& s : play.steps) {
        const std::uint8_t code = verbCode(s.verb);
        // `last` starts at 0, so this also refuses a negative first frame. It keeps the difference
        // written below from going negative, where the unsigned cast would make it huge.
        if (!code || s.frame < last || s.frame > play.frames) {
            fail(why, code ? "the play's steps are not in the order of their frames" : "a play cannot load a scene");
            return std::nullopt;
        }
        if (s.verb == ScriptVerb::Type && tooLong(s.text, "typed text")) return std::nullopt;
        // Frames are stored as steps from the one before: 10, 10, 45 become 10, 0, 35. Two steps
        // may share a frame.
        w.uvar(static_cast<std::uint64_t>(s.frame - last));
        last = s.frame;
        w.byte(code);
        switch (s.verb) {
        case ScriptVerb::Click:
            w.uvar(index.at(s.target));
            break;
        case ScriptVerb::Slider:
            w.uvar(index.at(s.target));
            w.f32(s.x);
            break;
        case ScriptVerb::Type:
            w.uvar(index.at(s.target));
            w.str(s.text);
            break;
        case ScriptVerb::Dropdown:
            w.uvar(index.at(s.target));
            // A negative index is written as 0, since the cast would turn it into an enormous
            // number.
            w.uvar(static_cast<std::uint64_t>(std::max(0, s.index)));
            break;
        case ScriptVerb::Tap:
        case ScriptVerb::Joystick:
            w.f32(s.x);
            w.f32(s.y);
            break;
        case ScriptVerb::Key:
            // The enumerator's place in Key goes into the bytes, Space as 5, so reordering Key
            // would change what stored plays mean.
            w.byte(static_cast<std::uint8_t>(s.key));
            break;
        case ScriptVerb::Load:
            break;
        }
        // Once the size is exceeded there is no point in encoding the rest. The unfinished bytes
        // do not get out: with the checksum added they are over the limit and refused below.
        if (w.bytes().size() + kCheck > kMaxBytes) break;
    }
    w.u32(crc32(w.bytes()));
    if (w.bytes().size() > kMaxBytes) {
        fail(why, "the play has too many steps: " + std::to_string(play.steps.size()) + " do not fit in " +
                      std::to_string(kMaxBytes) + " bytes");
        return std::nullopt;
    }
    return std::move(w.bytes());
}

// Looks only at the magic and the format byte, without the checksum, so it answers for a play that
// is damaged further on or of a format decode does not read.
std::optional<std::uint8_t> PlayCodec::formatOf(std::string_view bytes) {
    if (bytes.size() < kHeader || bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    return static_cast<std::uint8_t>(bytes[kMagic.size()]);
}

std::optional<Play> PlayCodec::decode(std::string_view bytes, std::string* why) {
    if (bytes.size() > kMaxBytes) {
        fail(why, "the play is larger than " + std::to_string(kMaxBytes) + " bytes");
        return std::nullopt;
    }
    const auto format = formatOf(bytes);
    if (!format) {
        fail(why, "these bytes are not a recorded play");
        return std::nullopt;
    }
    // Comes before the checksum, so a play in another format is reported as that and not as
    // damaged.
    if (*format != Play::kFormat) {
        fail(why, "the play is in format " + std::to_string(*format) + ", which this build does not know (it reads " +
                      std::to_string(Play::kFormat) + ")");
        return std::nullopt;
    }
    // Must come before the subtraction below, which would wrap on a shorter input. It also leaves
    // the body at least the header's length, which the substr for the reader relies on.
    if (bytes.size() < kHeader + kCheck) {
        fail(why, "the play is cut short");
        return std::nullopt;
    }
    const std::string_view body = bytes.substr(0, bytes.size() - kCheck);
    // This read stands outside the try because it cannot fail: the check above leaves exactly four
    // bytes for it.
    Reader check(bytes.substr(body.size()));
    if (check.u32() != crc32(body)) {
        fail(why, "the play is damaged (its check does not match)");
        return std::nullopt;
    }
    try {
        Reader r(body.substr(kHeader));
        Play play;
        play.build = r.str("build");
        play.rules = static_cast<std::uint32_t>(r.uvar(UINT32_MAX));
        play.stage = static_cast<std::uint32_t>(r.uvar(255));
        play.seed = r.u32();
        play.frames = static_cast<std::int64_t>(r.uvar(static_cast<std::uint64_t>(kMaxFrames)));
        const auto nValues = r.uvar(kMaxValues);
        for (std::uint64_t i = 0; i < nValues; ++i) {
            Play::Value v;
            v.key = r.str("value name");
            const std::uint8_t kind = r.byte();
            if (kind > 1) throw Refused{"a value of the play is of no known kind"};
            v.text = kind == 1;
            if (v.text)
                v.textValue = r.str("text value");
            else
                v.intValue = static_cast<std::int32_t>(r.svar(INT32_MIN, INT32_MAX));
            // A name may appear once, so that looking a value up by its key has a single answer.
            if (play.value(v.key)) throw Refused{"the play holds the value \"" + v.key + "\" twice"};
            play.values.push_back(std::move(v));
        }
        std::vector<std::string> paths;
        const auto nPaths = r.uvar(kMaxPaths);
        for (std::uint64_t i = 0; i < nPaths; ++i) {
            paths.push_back(r.str("control path"));
            if (paths.back().empty()) throw Refused{"the play names a control without a path"};
        }
        // Each step takes at least two bytes, so the count is bounded by what is left.
        const auto nSteps = r.uvar(r.left() / 2);
        // A count larger than the bytes could hold was refused just above, so this does not ask
        // for memory on the strength of a wrong number.
        play.steps.reserve(static_cast<std::size_t>(nSteps));
        std::int64_t frame = 0;
        for (std::uint64_t i = 0; i < nSteps; ++i) {
            ScriptStep s;
            // The largest step allowed is what remains: with 600 frames and the last step at 590,
            // at most 10. The frame therefore never goes back and never passes the play's end.
            frame += static_cast<std::int64_t>(r.uvar(static_cast<std::uint64_t>(play.frames - frame)));
            s.frame = frame;
            // The format keeps no script lines, so steps are numbered from 1 in their place.
            s.line = static_cast<int>(i + 1);
            auto path = [&]() -> const std::string& {
                // With an empty table size() - 1 would wrap to a huge limit, so 0 is used and the
                // next line refuses the step. Otherwise the limit is the last valid index.
                const auto k = r.uvar(paths.empty() ? 0 : paths.size() - 1);
                if (paths.empty()) throw Refused{"a step names a control the play does not list"};
                return paths[static_cast<std::size_t>(k)];
            };
            switch (r.byte()) {
            case kClick:
                s.verb = ScriptVerb::Click;
                s.target = path();
                break;
            case kSlider:
                s.verb = ScriptVerb::Slider;
                s.target = path();
                s.x = r.f32();
                break;
            case kType:
                s.verb = ScriptVerb::Type;
                s.target = path();
                s.text = r.str("typed text");
                break;
            case kDropdown:
                s.verb = ScriptVerb::Dropdown;
                s.target = path();
                s.index = static_cast<int>(r.uvar(1u << 20));
                break;
            case kTap:
                s.verb = ScriptVerb::Tap;
                s.x = r.f32();
                s.y = r.f32();
                break;
            case kKey: {
                s.verb = ScriptVerb::Key;
                const std::uint8_t k = r.byte();
                // Checked before the cast, so that only values with an enumerator become a Key.
                if (k >= kKeyCount) throw Refused{"a step presses a key that does not exist"};
                s.key = static_cast<Key>(k);
                break;
            }
            case kJoystick:
                s.verb = ScriptVerb::Joystick;
                s.x = r.f32();
                s.y = r.f32();
                break;
            default:
                throw Refused{"a step of the play has no known verb"};
            }
            play.steps.push_back(std::move(s));
        }
        // The counts must use up the body exactly; leftover bytes mean it does not follow the
        // format, even if its checksum matches.
        if (r.left() != 0) throw Refused{"the play has bytes after its last step"};
        return play;
    } catch (const Refused& e) {
        fail(why, e.why);
        return std::nullopt;
    }
}

}  // namespace platform
