#pragma once
// The game's command line (see docs in `blast-batter --help`).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    std::string scene;  // empty: the game's first scene
    std::optional<double> seconds;
    std::optional<std::int64_t> frames;
    std::uint32_t seed = 1;
    std::string dataDir;  // empty: $XDG_DATA_HOME/blast-batter
    // Empty: the ranking server the player chose in the settings panel (this device's own
    // ranking until they choose one). "embedded" or a server URL: that one, for this run only.
    std::string backend;
    bool adFill = true;  // --ads fill|nofill: whether the house ads fill their requests
    std::string script;
    std::string record;
    bool autoplay = false;
    bool printPlay = false;      // print each ball's outcome and the result as the play goes
    std::string autoplayWindow;  // bot option: which timing window to aim at
    std::string report;
    std::string screenshot;
    std::string platform;  // pretend to run on this platform ("Android")
    bool verbose = false;
    bool help = false;
    bool version = false;
    bool listScenes = false;
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line is good
};

ParseResult parseCommandLine(const std::vector<std::string>& args);
std::string usage();
// "blast-batter 0.1.0": the name and the project's version.
std::string versionLine();

}  // namespace app
