// The game's command line: arguments are the input's pieces between NUL bytes. Whatever they
// are, parsing answers with options or a message, and accepted numbers are in their ranges.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    const app::ParseResult r = app::parseCommandLine(args);
    if (!r.error.empty()) return 0;
    const app::Options& o = r.options;
    BB_FUZZ_CHECK(!(o.seconds && o.frames), "both --seconds and --frames accepted");
    if (o.seconds)
        BB_FUZZ_CHECK(std::isfinite(*o.seconds) && *o.seconds >= 0 && *o.seconds <= 86400, "--seconds range");
    if (o.frames) BB_FUZZ_CHECK(*o.frames >= 0 && *o.frames <= 86400LL * 60, "--frames range");
    // Empty: not given (the player's stored choice).
    BB_FUZZ_CHECK(o.backend.empty() || o.backend == "embedded" || o.backend.rfind("http://", 0) == 0 ||
                      o.backend.rfind("https://", 0) == 0,
                  "--backend form");
    return 0;
}
