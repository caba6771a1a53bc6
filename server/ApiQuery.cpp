/*
 * Turns the raw text of a request into checked values before a handler calls the store. A query
 * string is split, then decoded, and parseInt and int32Range judge the numbers in it; a body goes
 * through parseBody, and the object it gives is what recordFromJson and credentials read. Nothing
 * is kept between calls. A body reader that fails fills the caller's error answer, ready to be
 * returned; on success it leaves that answer untouched.
 */
#include "server/ApiQuery.h"

#include <charconv>
#include <limits>
#include <set>

namespace server::api {

namespace pb = platform::backend;
using nlohmann::json;

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> decode(std::string_view s, bool plus) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%') {
            // Both digits must still be there: for "%4" at the end, i + 2 equals the size, and the
            // text is refused instead of being read past its end.
            if (i + 2 >= s.size()) return std::nullopt;
            int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // "%2F" gives 2 * 16 + 15 = 47, a slash. The result is one byte, so a longer UTF-8
            // character is built from several escapes in turn.
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (plus && s[i] == '+') {
            out += ' ';
        } else {
            out += s[i];
        }
    }
    return out;
}

// Gives at least one part and keeps empty ones: "a//b" gives "a", "" and "b", and an empty text
// gives one empty part. The parts are views into s and must not outlive its text.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        auto pos = s.find(sep, start);
        parts.push_back(s.substr(start, pos == std::string_view::npos ? std::string_view::npos : pos - start));
        if (pos == std::string_view::npos) break;
        start = pos + 1;
    }
    return parts;
}

std::optional<std::vector<std::pair<std::string, std::string>>> parseQuery(std::string_view q) {
    std::vector<std::pair<std::string, std::string>> out;
    if (q.empty()) return out;
    // Split first and decoded after, so that an escaped separator stays data: "a=1%262" is one
    // pair with the value "1&2".
    for (auto part : split(q, '&')) {
        if (part.empty()) continue;
        // Only the first '=' divides, so "a=b=c" has the value "b=c"; a part without one is a name
        // with an empty value.
        auto eq = part.find('=');
        auto name = decode(part.substr(0, eq), true);
        auto value = decode(eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1), true);
        if (!name || !value) return std::nullopt;
        out.emplace_back(std::move(*name), std::move(*value));
    }
    return out;
}

std::optional<std::int64_t> parseInt(const std::string& s) {
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be the number: "12x" stops early, "+5" and " 5" do not start one, and a
    // value past 64 bits sets ec. "007" is taken as 7.
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

bool int32Range(std::int64_t v) {
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

std::optional<json> parseBody(std::string_view body, ApiResponse& error) {
    // A member named twice would keep only one of its values, and which one is the parser's
    // choice, not the client's: refused, in every object of the body.
    std::vector<std::set<std::string>> names;  // one per object being read
    std::optional<std::string> twice;
    const json::parser_callback_t noteNames = [&](int, json::parse_event_t event, json& parsed) {
        // One set per open object, so the same name at two depths is no repeat:
        // {"a":1,"b":{"a":2}} passes, {"a":1,"a":2} does not.
        if (event == json::parse_event_t::object_start) {
            names.emplace_back();
        } else if (event == json::parse_event_t::object_end) {
            if (!names.empty()) names.pop_back();
        } else if (event == json::parse_event_t::key && !names.empty() && parsed.is_string()) {
            if (!names.back().insert(parsed.get<std::string>()).second && !twice) twice = parsed.get<std::string>();
        }
        return true;
    };
    // The last argument turns exceptions off: broken text, an empty body included, comes back as a
    // discarded value.
    json j = json::parse(body.begin(), body.end(), noteNames, false);
    if (j.is_discarded() || !j.is_object()) {
        error = ApiHandler::error(400, "invalid_request", "The request body must be a JSON object.");
        return std::nullopt;
    }
    if (twice) {
        error = ApiHandler::error(400, "invalid_request",
                                  "The member \"" + *twice + "\" is given more than once in the request body.");
        return std::nullopt;
    }
    return j;
}

std::optional<pb::Record> recordFromJson(const std::string& cls, const json& j, ApiResponse& error) {
    pb::Record r;
    r.className = cls;
    for (auto it = j.begin(); it != j.end(); ++it) {
        // A large unsigned number is ruled out before it is read as signed, where
        // 18446744073709551615 would turn into -1 and pass the range test. Fractions, booleans,
        // null and nested values end in the error, and one such field refuses the whole record.
        if (it->is_string()) {
            r.fields[it.key()] = it->get<std::string>();
        } else if (it->is_number_integer() && !(it->is_number_unsigned() && it->get<std::uint64_t>() > 2147483647ULL) &&
                   int32Range(it->get<std::int64_t>())) {
            r.fields[it.key()] = static_cast<std::int32_t>(it->get<std::int64_t>());
        } else {
            error = ApiHandler::error(400, "invalid_field",
                                      "The field \"" + it.key() + "\" must be text or a 32-bit integer.");
            return std::nullopt;
        }
    }
    return r;
}

bool credentials(const json& j, std::string& user, std::string& password, ApiResponse& error) {
    auto u = j.find("username");
    auto p = j.find("password");
    if (u == j.end() || p == j.end() || !u->is_string() || !p->is_string()) {
        error = ApiHandler::error(400, "invalid_request", "Both \"username\" and \"password\" are needed, as text.");
        return false;
    }
    // Written only once both are known to be text, so a failed call leaves the caller's strings as
    // they were.
    user = u->get<std::string>();
    password = p->get<std::string>();
    return true;
}

}  // namespace server::api
