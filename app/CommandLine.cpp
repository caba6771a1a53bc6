/*
 * Turns the argument list into an Options value, or into one sentence saying what is wrong, and
 * supplies the help and version texts. The parser goes through the arguments once from left to
 * right and stops at the first bad one; a check that needs two options together waits until the
 * end. Numbers pass through one strict helper, then through each option's own range test. Nothing
 * is printed, opened or run here: flags such as help are only recorded for the caller.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

#include "platform/backend/ServerUrl.h"

namespace app {

namespace {

// Strict: the whole text must be the number. "12" gives 12, while "12x" stops before the x and is
// refused, as are an empty text, a leading space and a leading plus sign. std::from_chars ignores
// the locale, so the decimal sign is a point everywhere.
template <class T>
bool parseNumber(const std::string& s, T& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    // A value too large for T fails through ec, even when each character was read.
    return ec == std::errc() && p == end;
}

// A run is counted in 1/60 s ticks; a day of game time is far beyond any play (180 s) or
// test, and keeps the tick count, and every sum of game seconds, exact.
constexpr double kMaxSeconds = 24 * 60 * 60;
// 86400 * 60 = 5184000 ticks. The help text spells out both limits, and the --seconds error its
// own, as plain text, so they must be changed along with these constants.
constexpr std::int64_t kMaxFrames = static_cast<std::int64_t>(kMaxSeconds) * 60;

}  // namespace

std::string versionLine() {
    return std::string("blast-batter ") + BB_VERSION;
}

// The defaults quoted here (seed 1, 10 headless seconds) are repeated by hand from the code that
// applies them.
std::string usage() {
    return "usage: blast-batter [--headless] [--scene NAME] [--seconds S | --frames N] [--seed N]\n"
           "                    [--data-dir DIR] [--backend embedded|URL] [--ads fill|nofill] [--script FILE]\n"
           "                    [--record FILE] [--autoplay [--autoplay-window NAME]] [--print-play] [--report FILE]\n"
           "                    [--screenshot FILE] [--platform NAME] [--verbose] [--list-scenes] [--help]\n"
           "                    [--version]\n"
           "\n"
           "  --headless          run without a window, as fast as possible, in fixed 1/60 s ticks\n"
           "  --scene NAME        scene to start in (default: the game's first scene)\n"
           "  --seconds S         stop after S game seconds, at most 86400 (headless default: 10)\n"
           "  --frames N          stop after N frames of 1/60 s, at most 5184000\n"
           "  --seed N            seed of the random generator (default 1)\n"
           "  --data-dir DIR      where stored settings and the local ranking live\n"
           "                      (default: $XDG_DATA_HOME/blast-batter or ~/.local/share/blast-batter)\n"
           "  --backend B         'embedded' (the ranking store in-process) or a server URL, for this\n"
           "                      run only (default: the ranking server chosen in the settings panel)\n"
           "  --ads A             'fill' (default: the game's house ads answer every request) or 'nofill'\n"
           "                      (every ad fails to load, as with no network: the no-video paths)\n"
           "  --script FILE       scripted input: one step a line, '<seconds> <verb> <args>'\n"
           "  --record FILE       write the live input of a play as such a script\n"
           "  --autoplay          a bot plays the stages\n"
           "  --autoplay-window W timing window the bot aims its swings at ('goal': the\n"
           "                      extra stage's goal)\n"
           "  --print-play        print each ball's outcome and the play's result as they happen\n"
           "  --report FILE       write a JSON report of the run at exit\n"
           "  --screenshot FILE   write a PNG of the last frame (windowed)\n"
           "  --platform NAME     behave as on this platform (e.g. Android: the back key quits)\n"
           "  --verbose           print the diagnostic log to standard error as it is written\n"
           "  --list-scenes       print the names of all scenes and exit\n"
           "  --version           print the game's version and exit\n"
           "\n"
           "Without a display (no DISPLAY or WAYLAND_DISPLAY) the game cannot open its window; run it\n"
           "with --headless, or under a virtual X server (xvfb-run) for --screenshot.\n";
}

// The list must not include the program's name: the first element is already read as an option.
// When an option is repeated, the later value replaces the earlier one.
ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    // Returns a copy of the result, so options read before the mistake are still filled in;
    // callers have to test error first.
    auto fail = [&](std::string msg) {
        r.error = std::move(msg);
        return r;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as this option's value and steps i past it, so the loop does not
        // read it as an option. With "--scene --headless" it returns false instead of naming a
        // scene "--headless". A single dash passes, so "--seed -1" reaches the number check and
        // the message can quote it.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size() || (args[i + 1].rfind("--", 0) == 0 && args[i + 1].size() > 2)) return false;
            out = args[++i];
            return true;
        };
        // Fresh for each argument: if the value is missing, the messages below quote an empty
        // text, not an earlier option's value.
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--print-play") {
            o.printPlay = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--list-scenes") {
            o.listScenes = true;
        } else if (a == "--scene") {
            if (!value(o.scene) || o.scene.empty()) return fail("--scene needs a scene name");
        } else if (a == "--seconds") {
            double s = 0;
            // NaN and infinities are refused by the range test too (every comparison with
            // NaN is false).
            if (!value(v) || !parseNumber(v, s) || !(s >= 0 && s <= kMaxSeconds))
                return fail("--seconds needs a number of seconds from 0 to 86400 (a day of game time), got '" + v +
                            "'");
            o.seconds = s;
        } else if (a == "--frames") {
            std::int64_t n = 0;
            // Parsed as signed 64 bits, so both -1 and 5184001 are read properly and then refused
            // by the range.
            if (!value(v) || !parseNumber(v, n) || n < 0 || n > kMaxFrames)
                return fail("--frames needs a whole number of frames from 0 to " + std::to_string(kMaxFrames) +
                            " (a day of 1/60 s ticks), got '" + v + "'");
            o.frames = n;
        } else if (a == "--seed") {
            std::uint32_t n = 0;
            // The unsigned 32-bit type is the range check: -1 and 4294967296 both fail to parse.
            if (!value(v) || !parseNumber(v, n))
                return fail("--seed needs a whole number from 0 to 4294967295, got '" + v + "'");
            o.seed = n;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a directory");
        } else if (a == "--backend") {
            if (!value(o.backend) || o.backend.empty()) return fail("--backend needs 'embedded' or a server URL");
            if (o.backend != "embedded") {
                // rfind with position 0 is a starts-with test, and it is case-sensitive.
                if (o.backend.rfind("http://", 0) != 0 && o.backend.rfind("https://", 0) != 0)
                    return fail("--backend must be 'embedded' or an http:// or https:// URL, got '" + o.backend + "'");
                // An empty answer means the URL is acceptable; otherwise it is the end of the
                // error sentence.
                if (const std::string why = platform::backend::checkServerUrl(o.backend); !why.empty())
                    return fail("--backend: the URL '" + o.backend + "' " + why);
            }
        } else if (a == "--ads") {
            if (!value(v) || (v != "fill" && v != "nofill"))
                return fail("--ads needs 'fill' or 'nofill', got '" + v + "'");
            o.adFill = v == "fill";
        } else if (a == "--script") {
            if (!value(o.script) || o.script.empty()) return fail("--script needs a file");
        } else if (a == "--record") {
            if (!value(o.record) || o.record.empty()) return fail("--record needs a file");
        } else if (a == "--autoplay-window") {
            if (!value(o.autoplayWindow) || o.autoplayWindow.empty())
                return fail("--autoplay-window needs a window name");
            // Naming a window turns the bot on by itself, without --autoplay.
            o.autoplay = true;
        } else if (a == "--report") {
            if (!value(o.report) || o.report.empty()) return fail("--report needs a file");
        } else if (a == "--screenshot") {
            if (!value(o.screenshot) || o.screenshot.empty()) return fail("--screenshot needs a file");
        } else if (a == "--platform") {
            if (!value(o.platform) || o.platform.empty()) return fail("--platform needs a name such as Android");
        } else {
            // Stray words without dashes end up here too.
            return fail("unknown option '" + a + "'");
        }
    }
    // Tested after the loop so that the order of the two does not matter. Both are optionals, so
    // an explicit 0 still counts as given.
    if (o.seconds && o.frames) return fail("give either --seconds or --frames, not both");
    return r;
}

}  // namespace app
