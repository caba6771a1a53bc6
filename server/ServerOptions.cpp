/*
 * Turns the server's command line into a ServerOptions value, starting from the defaults of that
 * struct and overwriting one field per option. parse() walks the arguments once: flags are settled
 * first, then each remaining option gets its value, from behind an equals sign or from the next
 * argument, and a branch of its own checks and stores it. The first bad argument ends the walk
 * with a message and no options, so a caller never sees a half-filled result. Nothing is printed
 * or acted on here; usage() and versionLine() only build text.
 */
#include "server/ServerOptions.h"

#include <charconv>

#include "server/TrustedProxies.h"

namespace server {

namespace {

// Reads the whole of `s` as one number of type T. std::from_chars stops at the first character it
// cannot use, so the end pointer is compared with the end of the text: "80" passes, "80x" does
// not, although `out` then already holds 80. Callers must therefore not use `out` after a false.
// It skips no blanks and takes no leading plus sign, so " 80" and "+80" fail as well.
template <typename T>
bool number(const std::string& s, T& out) {
    // The type of `out` sets the range: a number too large for it comes back as an error and does
    // not wrap.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

// The first literal is made a std::string so that + can append BB_VERSION to it.
std::string ServerOptions::versionLine() {
    return std::string("blast-batter-server ") + BB_VERSION;
}

// The defaults and limits in this text are written by hand. A change to a default in ServerOptions
// or to a check in parse() has to be repeated here, and a new option needs a line here too.
std::string ServerOptions::usage() {
    return "usage: blast-batter-server [--port N] [--bind ADDRESS] [--db PATH|postgresql://URL] [--threads N]\n"
           "                           [--rate-limit N] [--read-rate-limit N] [--auth-failure-limit N]\n"
           "                           [--installation-limit N]\n"
           "                           [--cache-ms N] [--cache-mb N]\n"
           "                           [--max-connections N] [--max-connections-per-address N]\n"
           "                           [--trust-forwarded-for PROXIES] [--web-root DIR] [--web-isolation]\n"
           "                           [--help] [--version]\n"
           "  --port N             TCP port, 0 for a free one (default 8080)\n"
           "  --bind ADDRESS       address to listen on (default 127.0.0.1, loopback only)\n"
           "  --db LOCATION        SQLite file (default blast-batter.sqlite) or a postgresql:// URL\n"
           "  --threads N          worker threads (default: one per core)\n"
           "  --rate-limit N       writes per second per installation or address, 0 = off (default 20)\n"
           "  --read-rate-limit N  reads per second per address, 0 = off (default 200)\n"
           "  --auth-failure-limit N  failed authentications (unknown tokens, wrong passwords) per second per\n"
           "                       address, bursts of 10 N; past it the address waits, 0 = off (default 1)\n"
           "  --installation-limit N  new installations per hour per address (an IPv6 client by its /64),\n"
           "                       bursts of up to 10; 0 = off (default 30)\n"
           "  --cache-ms N         how long a read answer may be reused, 0 = never (default 1000)\n"
           "  --cache-mb N         memory each worker thread may use for cached answers (default 8)\n"
           "  --max-connections N  open connections in total, 0 = no cap (default: what the descriptor limit allows)\n"
           "  --max-connections-per-address N  open connections per client address, 0 = no cap (default 256)\n"
           "  --trust-forwarded-for PROXIES  behind load balancers: their addresses or ranges, comma-separated\n"
           "                       (e.g. 10.0.0.5,10.1.0.0/16); requests from them are taken at the client\n"
           "                       address they name in X-Forwarded-For\n"
           "  --web-root DIR       the browser game's files (scripts/web.sh builds them), served at /play/\n"
           "                       (default: ../share/blast-batter/web beside the executable; in a build\n"
           "                       tree, the source tree's build/web/dist)\n"
           "  --web-isolation      send the cross-origin isolation headers (COOP, COEP) with /play/, for a\n"
           "                       browser build that uses threads (default off)\n";
}

// A repeated option overwrites the earlier one, so "--port 1 --port 2" gives port 2. An option
// that takes a value has to stand both in the `known` list and in the chain of branches below:
// missing from the list it is refused, missing from the chain its value is dropped without a
// message.
std::optional<ServerOptions> ServerOptions::parse(const std::vector<std::string>& args, std::string& error) {
    ServerOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help does not end the walk: "--help --bogus" is still an error. The flags are compared
        // as whole arguments, so "--help=1" matches none of them and ends as an unknown option.
        if (a == "--help" || a == "-h") {
            o.help = true;
            continue;
        }
        if (a == "--version") {
            o.version = true;
            continue;
        }
        if (a == "--web-isolation") {
            o.webIsolation = true;
            continue;
        }
        std::string name = a, value;
        bool inlineValue = false;
        if (auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            inlineValue = true;
        }
        const bool known = name == "--port" || name == "--bind" || name == "--db" || name == "--threads" ||
                           name == "--rate-limit" || name == "--read-rate-limit" || name == "--auth-failure-limit" ||
                           name == "--installation-limit" || name == "--cache-ms" || name == "--cache-mb" ||
                           name == "--max-connections" || name == "--max-connections-per-address" ||
                           name == "--trust-forwarded-for" || name == "--web-root";
        // Checked before the value is fetched, so that an unknown last argument is called unknown
        // and not short of a value.
        if (!known) {
            error = "unknown option: " + a;
            return std::nullopt;
        }
        // "--bind=" counts as having a value, an empty one, and does not take the next argument.
        // The branches that need text test for empty themselves.
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                error = "option " + name + " needs a value";
                return std::nullopt;
            }
            // Moves `i` past the value, so the loop does not read it again as an option.
            value = args[++i];
        }
        if (name == "--port") {
            // Read as a wider type than the port field, so that the range is checked before the
            // cast: 65536 cast to 16 bits would become 0, which asks for a free port. As the type
            // is unsigned, "-1" fails in number().
            unsigned p = 0;
            if (!number(value, p) || p > 65535) {
                error = "--port must be a number from 0 to 65535, not \"" + value + "\"";
                return std::nullopt;
            }
            o.port = static_cast<std::uint16_t>(p);
        } else if (name == "--bind") {
            if (value.empty()) {
                error = "--bind needs an address";
                return std::nullopt;
            }
            o.bind = value;
        } else if (name == "--db") {
            if (value.empty()) {
                error = "--db needs a file path or a postgresql:// URL";
                return std::nullopt;
            }
            o.db = value;
        } else if (name == "--threads") {
            // Reads straight into `o`. That is harmless on failure, because `o` is dropped with
            // the return. The 0 that stands for one thread per core comes only from leaving the
            // option out.
            if (!number(value, o.threads) || o.threads < 1 || o.threads > 1024) {
                error = "--threads must be a number from 1 to 1024, not \"" + value + "\"";
                return std::nullopt;
            }
        } else if (name == "--rate-limit" || name == "--read-rate-limit" || name == "--auth-failure-limit") {
            // Three options share this check and message; the name picks the field once the value
            // has passed. Fractions are allowed: 0.5 means one request every two seconds.
            double r = 0;
            if (!number(value, r) || r < 0) {
                error = name;
                error.append(" must be a number of requests per second (0 = off), not \"").append(value).append("\"");
                return std::nullopt;
            }
            (name == "--rate-limit" ? o.writeRate : name == "--read-rate-limit" ? o.readRate : o.authFailureRate) = r;
        } else if (name == "--installation-limit") {
            double r = 0;
            if (!number(value, r) || r < 0) {
                error =
                    "--installation-limit must be a number of installations per hour (0 = off), not \"" + value + "\"";
                return std::nullopt;
            }
            o.installationsPerHour = r;
        } else if (name == "--cache-ms") {
            if (!number(value, o.cacheMs) || o.cacheMs < 0) {
                error = "--cache-ms must be a number of milliseconds, not \"" + value + "\"";
                return std::nullopt;
            }
        } else if (name == "--cache-mb") {
            if (!number(value, o.cacheMb) || o.cacheMb < 0 || o.cacheMb > 65536) {
                error = "--cache-mb must be a number of megabytes from 0 to 65536, not \"" + value + "\"";
                return std::nullopt;
            }
        } else if (name == "--max-connections" || name == "--max-connections-per-address") {
            // Negative numbers are refused, so the -1 in maxConnections that means "as many as the
            // descriptors allow" can come only from the default.
            long n = 0;
            if (!number(value, n) || n < 0 || n > 10000000) {
                error = name;
                error.append(" must be a number of connections (0 = no cap), not \"").append(value).append("\"");
                return std::nullopt;
            }
            (name == "--max-connections" ? o.maxConnections : o.maxConnectionsPerAddress) = n;
        } else if (name == "--trust-forwarded-for") {
            std::string why;
            // Parsed here only to find mistakes at startup, with `why` giving the detail. The
            // result is dropped and the text itself is kept in the options.
            if (!TrustedProxies::parse(value, why)) {
                error = "--trust-forwarded-for needs the load balancers' addresses (e.g. 10.0.0.5,10.1.0.0/16): " + why;
                return std::nullopt;
            }
            o.trustedProxies = value;
        } else if (name == "--web-root") {
            if (value.empty()) {
                error = "--web-root needs a directory";
                return std::nullopt;
            }
            o.webRoot = value;
        }
    }
    return o;
}

}  // namespace server
