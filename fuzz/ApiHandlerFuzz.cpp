// The server's HTTP request handler (server/ApiHandler) on a real store: the input is a few
// requests, one after another on one server. Whatever they say, each gets an answer the
// client can read: a status of the API's own (never an internal error), a JSON body where the
// answer says JSON, the Allow list with a 405 and a retry time with a 429.
//
// A request is "METHOD TARGET", then lines "I: token", "S: token" and "P: address" (the
// installation and session tokens and the client's address), a blank line, and the body;
// requests are separated by NUL bytes. "$I", "$S" and "$R" stand for the installation token,
// session token and record id the answers before gave, so a request can act as a known caller
// on an existing record.
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzCheck.h"
#include "platform/backend/Service.h"
#include "platform/backend/SqliteStore.h"
#include "server/ApiHandler.h"
#include "server/QueryCache.h"

namespace fs = std::filesystem;
namespace pb = platform::backend;

namespace {

struct Server {
    fs::path dir;
    std::unique_ptr<pb::SqliteStore> store;
    std::unique_ptr<pb::Service> service;
    std::unique_ptr<server::ApiHandler> handler;
    std::unique_ptr<server::QueryCache> cache;
};
Server* srv = nullptr;

void removeDir() {
    std::error_code ec;
    if (srv) fs::remove_all(srv->dir, ec);
}

std::string replaceAll(std::string s, std::string_view from, const std::string& to) {
    for (std::size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size()) s.replace(p, from.size(), to);
    return s;
}

// Well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        std::uint32_t cp = n == 1 ? c : c & (0x7f >> n);
        for (std::size_t k = 1; k < n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3f);
        }
        if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10ffff ||
            (cp >= 0xd800 && cp <= 0xdfff))
            return false;
        i += n;
    }
    return true;
}

// The target with its %-escapes (and a query's '+') decoded, as the handler reads it.
std::string decoded(std::string_view s) {
    auto hex = [](char c) {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
            out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

struct Known {
    std::string installation, session, record;
    std::string fill(const std::string& s) const {
        return replaceAll(replaceAll(replaceAll(s, "$I", installation), "$S", session), "$R", record);
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    srv = new Server;
    std::string tmpl = (fs::temp_directory_path() / "bb-api-fuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    srv->dir = tmpl;
    std::atexit(removeDir);
    srv->store = std::make_unique<pb::SqliteStore>((srv->dir / "ranking.db").string(), 2);
    srv->service = std::make_unique<pb::Service>(*srv->store);
    server::ApiLimits limits;
    // One client sends everything here: the rate limits are not what is tried.
    limits.writeRate = limits.writeBurst = limits.readRate = limits.readBurst = 1e12;
    srv->handler = std::make_unique<server::ApiHandler>(*srv->service, limits);
    srv->cache = std::make_unique<server::QueryCache>(limits.cacheTtl);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 64 * 1024) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    Known known;
    bool hashed = false;
    std::size_t pos = 0;
    for (int n = 0; n < 8 && pos <= input.size(); ++n) {
        const std::size_t end = std::min(input.find('\0', pos), input.size());
        const std::string_view text = input.substr(pos, end - pos);
        pos = end + 1;

        const std::size_t lineEnd = std::min(text.find('\n'), text.size());
        const std::string_view first = text.substr(0, lineEnd);
        const std::size_t blank = first.find(' ');
        const std::string method(first.substr(0, blank));
        const std::string target =
            known.fill(std::string(blank == std::string_view::npos ? "" : first.substr(blank + 1)));
        server::ApiRequest req;
        req.peer = "127.0.0.1";
        std::size_t at = lineEnd + 1;
        while (at < text.size()) {
            const std::size_t e = std::min(text.find('\n', at), text.size());
            const std::string_view line = text.substr(at, e - at);
            at = e + 1;
            if (line.empty()) break;
            const std::string value = known.fill(std::string(line.substr(std::min<std::size_t>(3, line.size()))));
            if (line.rfind("I: ", 0) == 0)
                req.installationToken = value;
            else if (line.rfind("S: ", 0) == 0)
                req.sessionToken = value;
            else if (line.rfind("P: ", 0) == 0)
                req.peer = value;
        }
        const std::string body = at < text.size() ? known.fill(std::string(text.substr(at))) : std::string();
        req.method = method;
        req.target = target;
        req.body = body;

        // Argon2id takes tens of milliseconds: one password per input keeps the fuzzer fast.
        const server::ApiHandler::Route* route = server::ApiHandler::find(req.method, req.target);
        if (route && route->hashesPassword) {
            if (hashed) continue;
            hashed = true;
        }
        const server::ApiResponse r = srv->handler->handle(req, *srv->cache);

        BB_FUZZ_CHECK(r.status >= 200 && r.status <= 599, "a status outside HTTP's");
        // A known fault of the handler, told to its owners and not yet fixed: an error message
        // that quotes a part of the address (an unknown class, query parameter or field) cannot
        // be written as JSON when that part is not UTF-8, and the answer is a 500. Such
        // addresses are held to every other rule.
        const bool knownFault = !utf8(target) || !utf8(decoded(target));
        BB_FUZZ_CHECK(r.status != 500 || knownFault, "an internal error");
        // The store is a local file that works: "unavailable" means a request made it fail.
        BB_FUZZ_CHECK(r.status != 503, "a request made the store fail");
        if (r.status == 405) BB_FUZZ_CHECK(!r.allow.empty(), "a 405 without Allow");
        if (r.status == 429) BB_FUZZ_CHECK(r.retryAfter > 0, "a 429 without a retry time");
        if (r.contentType == "application/json") {
            const nlohmann::json j = nlohmann::json::parse(r.body, nullptr, false);
            BB_FUZZ_CHECK(!j.is_discarded() && j.is_object(), "a JSON answer that is not a JSON object");
            if (r.status >= 400) BB_FUZZ_CHECK(j.contains("error"), "an error answer without its error");
            if (j.contains("installationToken") && j["installationToken"].is_string())
                known.installation = j["installationToken"].get<std::string>();
            if (j.contains("sessionToken") && j["sessionToken"].is_string())
                known.session = j["sessionToken"].get<std::string>();
            if (j.contains("objectId") && j["objectId"].is_string()) known.record = j["objectId"].get<std::string>();
        }
    }
    return 0;
}
