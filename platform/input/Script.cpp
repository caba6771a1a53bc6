/*
 * Turns the text of a script into steps, line by line. Each line is trimmed, then its front is
 * consumed word by word through one shrinking string_view: time, verb, then whatever arguments
 * that verb takes. The helpers report a missing or bad word as an empty optional. The verb code
 * turns that into a thrown LineError, which the loop in parse catches and stores with its line
 * number, so the lines after it are still read. Reading from disk goes through a size-limited
 * reader first, and its failure ends up in the same error list.
 */
#include "platform/input/Script.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>

#include "platform/files/SmallFile.h"

namespace platform {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t';
}

// Carriage returns are stripped at both ends because parse splits at '\n' alone, so a line of a
// CRLF file still ends in '\r'. Inside a line '\r' does not separate words, as isSpace leaves it
// out.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (isSpace(s.front()) || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (isSpace(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Takes the next whitespace-separated word, or a double-quoted string, off the front.
std::optional<std::string> takeWord(std::string_view& s) {
    s = trim(s);
    if (s.empty()) return std::nullopt;
    // An opening quote without a closing one gives nothing, while "" gives an empty word; callers
    // that need a name therefore test for empty as well. There is no escape for a quote inside the
    // quotes.
    if (s.front() == '"') {
        auto close = s.find('"', 1);
        if (close == std::string_view::npos) return std::nullopt;
        std::string w(s.substr(1, close - 1));
        s.remove_prefix(close + 1);
        // The closing quote must end the word: "a b"c is refused rather than read as two words.
        if (!s.empty() && !isSpace(s.front())) return std::nullopt;
        return w;
    }
    std::size_t n = 0;
    while (n < s.size() && !isSpace(s[n])) ++n;
    std::string w(s.substr(0, n));
    s.remove_prefix(n);
    return w;
}

// A path that may be quoted and, unquoted, may contain spaces (everything given).
std::optional<std::string> wholePath(std::string_view s) {
    s = trim(s);
    if (s.empty()) return std::nullopt;
    if (s.front() == '"') {
        auto w = takeWord(s);
        // takeWord has advanced s past the closing quote, so anything left in s is text after the
        // quoted path, which makes the whole argument invalid.
        if (!w || !trim(s).empty() || w->empty()) return std::nullopt;
        return w;
    }
    return std::string(s);
}

std::optional<double> number(std::string_view w) {
    double v = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    // The whole word must be consumed, so "1.5x" fails. from_chars also accepts "inf" and "nan",
    // which the isfinite test turns away.
    if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A value a step keeps as a float (slider, tap, joystick): one beyond a float's range would
// become an infinity there.
std::optional<float> floatNumber(std::string_view w) {
    auto v = number(w);
    if (!v || std::fabs(*v) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(*v);
}

// Whole decimal numbers within int's range only: "3.0" stops at the dot and is refused, and a
// value too large for int fails through ec.
std::optional<int> integer(std::string_view w) {
    int v = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (ec != std::errc() || end != w.data() + w.size()) return std::nullopt;
    return v;
}

// Thrown by the parsing helpers and caught in parse, which puts the line number in front of the
// message.
struct LineError {
    std::string message;
};

// Splits "PATH VALUE": the value is the last word, the path all before it.
std::pair<std::string, std::string> pathAndLast(std::string_view rest, const char* verb) {
    rest = trim(rest);
    // Cutting at the last blank lets an unquoted path hold spaces: "Canvas/Scroll View/Slider 0.9"
    // gives "Canvas/Scroll View/Slider" and "0.9". The trim before it matters, since a trailing
    // blank would otherwise be taken as the cut.
    auto cut = rest.find_last_of(" \t");
    if (cut == std::string_view::npos) throw LineError{std::string("'") + verb + "' needs PATH and a value"};
    auto path = wholePath(rest.substr(0, cut));
    if (!path) throw LineError{std::string("'") + verb + "' needs PATH and a value"};
    return {*path, std::string(rest.substr(cut + 1))};
}

std::pair<float, float> twoNumbers(std::string_view rest, const char* verb) {
    // The two declarators run left to right, and each call removes its word from rest, so a is the
    // first number and b the second.
    auto a = takeWord(rest), b = takeWord(rest);
    if (!a || !b) throw LineError{std::string("'") + verb + "' needs two numbers"};
    if (!trim(rest).empty()) throw LineError{std::string("too many arguments for '") + verb + "'"};
    auto x = floatNumber(*a), y = floatNumber(*b);
    if (!x) throw LineError{"bad number '" + *a + "'"};
    if (!y) throw LineError{"bad number '" + *b + "'"};
    return {*x, *y};
}

// Expects a trimmed, non-empty line that is not a comment. Either returns a complete step, with
// line still 0 for parse to fill in, or throws LineError.
ScriptStep parseStep(std::string_view line) {
    ScriptStep step;
    auto time = takeWord(line);
    auto secs = time ? number(*time) : std::nullopt;
    if (!secs || *secs < 0) throw LineError{"bad time '" + time.value_or("") + "'"};
    step.seconds = *secs;
    auto verb = takeWord(line);
    if (!verb) throw LineError{"missing verb"};
    std::string_view rest = line;
    const std::string& v = *verb;
    if (v == "click") {
        step.verb = ScriptVerb::Click;
        auto path = wholePath(rest);
        if (!path) throw LineError{"'click' needs PATH"};
        step.target = *path;
    } else if (v == "slider") {
        step.verb = ScriptVerb::Slider;
        auto [path, value] = pathAndLast(rest, "slider");
        auto x = floatNumber(value);
        if (!x) throw LineError{"bad number '" + value + "'"};
        step.target = path;
        step.x = *x;
    } else if (v == "dropdown") {
        step.verb = ScriptVerb::Dropdown;
        auto [path, value] = pathAndLast(rest, "dropdown");
        auto i = integer(value);
        if (!i || *i < 0) throw LineError{"bad index '" + value + "'"};
        step.target = path;
        step.index = *i;
    } else if (v == "type") {
        step.verb = ScriptVerb::Type;
        // The path ends at the first blank here, since the text follows it: without quotes,
        // "Canvas/My Field Bob" would give the path "Canvas/My" and the text "Field Bob".
        auto path = takeWord(rest);
        if (!path || path->empty()) throw LineError{"'type' needs PATH"};
        step.target = *path;
        // The text is the rest of the line; nothing there clears the field.
        step.text = std::string(trim(rest));
    } else if (v == "tap") {
        step.verb = ScriptVerb::Tap;
        std::tie(step.x, step.y) = twoNumbers(rest, "tap");
    } else if (v == "joystick") {
        step.verb = ScriptVerb::Joystick;
        std::tie(step.x, step.y) = twoNumbers(rest, "joystick");
    } else if (v == "key") {
        step.verb = ScriptVerb::Key;
        auto name = takeWord(rest);
        if (!name) throw LineError{"'key' needs a key name"};
        if (!trim(rest).empty()) throw LineError{"too many arguments for 'key'"};
        auto k = keyFromName(*name);
        if (!k) throw LineError{"unknown key '" + *name + "'"};
        step.key = *k;
    } else if (v == "load") {
        step.verb = ScriptVerb::Load;
        auto name = takeWord(rest);
        if (!name || name->empty()) throw LineError{"'load' needs a scene name"};
        if (!trim(rest).empty()) throw LineError{"too many arguments for 'load'"};
        step.target = *name;
    } else {
        throw LineError{"unknown verb '" + v + "'"};
    }
    return step;
}

}  // namespace

Script Script::parse(std::string_view text) {
    Script script;
    int lineNo = 0;
    std::size_t pos = 0;
    while (true) {
        auto nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        ++lineNo;
        std::string_view t = trim(line);
        // Tested after trimming, so an indented # also starts a comment. Skipped lines have been
        // counted already, which keeps the numbers in error messages true to the file.
        if (!t.empty() && t.front() != '#') {
            try {
                ScriptStep step = parseStep(t);
                step.line = lineNo;
                // Reached only when the line parsed fully, so a bad line adds an error and no
                // step. Steps stay in file order; they are not sorted by time.
                script.steps.push_back(std::move(step));
            } catch (const LineError& e) {
                script.errors.push_back("line " + std::to_string(lineNo) + ": " + e.message);
            }
        }
        if (nl == std::string_view::npos) break;
        // After a final '\n' pos equals the text's size, which substr allows; the last round then
        // sees an empty line and stops.
        pos = nl + 1;
    }
    return script;
}

std::optional<std::string> Script::readFile(const std::string& path, std::string& why) {
    files::SmallFile f = files::readSmallFile(path, kMaxFileBytes);
    if (!f) {
        why = f.why;
        return std::nullopt;
    }
    // The move is needed to avoid a copy: bytes is a member of a local, which a plain return would
    // not move from.
    return std::move(f.bytes);
}

Script Script::load(const std::string& path) {
    std::string why;
    auto text = readFile(path, why);
    if (!text) {
        Script s;
        // The reason continues the sentence, as in "it is larger than 64 MiB".
        s.errors.push_back("cannot read script '" + path + "': it " + why);
        return s;
    }
    return parse(*text);
}

}  // namespace platform
