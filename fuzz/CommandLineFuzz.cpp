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
    if (!o.backend.empty() && o.backend != "embedded") {
        // An accepted server address: its host part has balanced brackets and a port in range.
        const std::string rest = o.backend.substr(o.backend.find("//") + 2);
        const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
        const auto open = authority.find('['), close = authority.find(']');
        BB_FUZZ_CHECK((open == std::string::npos) == (close == std::string::npos), "--backend brackets");
        BB_FUZZ_CHECK(authority.find('@') == std::string::npos, "--backend with a user name");
        const auto colon = authority.rfind(':');
        if (colon != std::string::npos && (close == std::string::npos || colon > close)) {
            const std::string port = authority.substr(colon + 1);
            BB_FUZZ_CHECK(!port.empty() && port.size() <= 5 && std::stol(port) >= 1 && std::stol(port) <= 65535,
                          "--backend port range");
        }
    }
    return 0;
}
