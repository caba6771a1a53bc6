/*
 * Turns one HTTP request into one response, JSON for the record API and HTML for the ranking page.
 * A request first passes the failed-log-in limit of its address, then a read or write limit, and
 * is then matched against the route table, whose entry names the member function that answers it.
 * The handlers parse the input, call the service and turn its errors into statuses by their code.
 * Shared reads try the ranking board first, then the caller's cache, then the service. A
 * successful record write raises its class's generation, so answers cached under the older number
 * stop matching.
 */
#include "server/ApiHandler.h"

#include <charconv>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/backend/FieldRules.h"
#include "server/RankingPage.h"
#include "server/RecordJson.h"

namespace server {

namespace pb = platform::backend;
using nlohmann::json;

namespace {

// The status follows from the error code alone, so a code that the service adds needs a row here.
// Without one it is answered as 500, as if the server itself had failed.
int statusOf(const std::string& code) {
    static const std::map<std::string, int> table{
        {"invalid_request", 400},   {"invalid_field", 400},   {"invalid_query", 400},    {"unknown_class", 404},
        {"invalid_user_name", 400}, {"weak_password", 400},   {"invalid_password", 400}, {"unauthorized", 401},
        {"invalid_session", 401},   {"login_failed", 401},    {"not_logged_in", 401},    {"forbidden", 403},
        {"not_found", 404},         {"user_name_taken", 409}, {"rate_limited", 429},     {"unavailable", 503},
        {"login_locked", 429}};
    auto it = table.find(code);
    return it == table.end() ? 500 : it->second;
}

// Carries a service error over to the client with its own code and message. The wait in seconds
// goes along, so the service can say when to try again.
ApiResponse fromError(const pb::Error& e) {
    auto r = ApiHandler::error(statusOf(e.code), e.code, e.message);
    r.retryAfter = e.retryAfterSeconds;
    return r;
}

ApiResponse ok(int status, const json& body) {
    ApiResponse r;
    r.status = status;
    r.body = body.dump();
    return r;
}

json recordJson(const pb::Record& r) {
    return RecordJson::of(r);
}

// The value 0 to 15 of a hex digit in either case, or -1 for another character. The caller must
// test for -1 before it combines two digits.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoding; `plus` turns '+' into a blank (query strings). Empty on a broken escape.
std::optional<std::string> decode(std::string_view s, bool plus) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%') {
            // Both digits must lie inside the text. "%41" has size 3, so at i = 0 the test 2 >= 3
            // fails and decoding goes on; "%4" has size 2 and is refused before s[i + 2] is read.
            if (i + 2 >= s.size()) return std::nullopt;
            int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // The two digits make one byte: "%41" gives 4 * 16 + 1 = 65, the letter A. The step of
            // 2 below, with the loop's own, moves past the whole escape, so a decoded '%' is not
            // decoded again.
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

// Cuts at every separator and keeps empty parts: "a//b" gives "a", "" and "b", and an empty text
// gives one empty part. The parts are views, so the text passed in must outlive them.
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

// Query string to ordered (name, value) pairs; nothing on a broken escape.
std::optional<std::vector<std::pair<std::string, std::string>>> parseQuery(std::string_view q) {
    std::vector<std::pair<std::string, std::string>> out;
    if (q.empty()) return out;
    // The cut at '&' and '=' comes before decoding, so an escaped "%26" or "%3D" stays part of a
    // name or value. Empty pairs, as in "a=1&&b=2", are skipped.
    for (auto part : split(q, '&')) {
        if (part.empty()) continue;
        // Only the first '=' divides: "a=b=c" has the value "b=c". Without one, the whole part is
        // the name and the value is empty.
        auto eq = part.find('=');
        auto name = decode(part.substr(0, eq), true);
        auto value = decode(eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1), true);
        if (!name || !value) return std::nullopt;
        out.emplace_back(std::move(*name), std::move(*value));
    }
    return out;
}

// The whole text must be one decimal number that fits 64 bits. A minus sign and leading zeros
// pass; a plus sign, blanks, trailing characters, an empty text and an overflow give nothing.
std::optional<std::int64_t> parseInt(const std::string& s) {
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
}

// Meant to run on the 64-bit value before it is narrowed: 2147483648 is refused here, where a cast
// first would have changed it.
bool int32Range(std::int64_t v) {
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// A JSON object body; an error response when it is not one.
std::optional<json> parseBody(std::string_view body, ApiResponse& error) {
    // The last argument turns exceptions off, so broken JSON comes back as a discarded value and
    // gets the same 400 as valid JSON that is no object, such as a list.
    json j = json::parse(body.begin(), body.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = ApiHandler::error(400, "invalid_request", "The request body must be a JSON object.");
        return std::nullopt;
    }
    return j;
}

// A record's fields from a JSON object of strings and 32-bit integers.
std::optional<pb::Record> recordFromJson(const std::string& cls, const json& j, ApiResponse& error) {
    pb::Record r;
    // The class comes from the address, not from the body. Each member of the body becomes a
    // field, and the first one of another type refuses the whole record.
    r.className = cls;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it->is_string()) {
            // The unsigned test must come before the signed read. 18446744073709551615 read as a
            // signed 64-bit number would be -1, which is in the 32-bit range and would be stored.
            // Fractions, booleans, null, lists and objects end in the error branch, and so does
            // 1.0, which the parser holds as a floating-point number.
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

// Fills both outputs, or neither and the error. Only presence and type are checked here; what
// makes a name or password acceptable is left to the service. Other members of the object are
// ignored.
bool credentials(const json& j, std::string& user, std::string& password, ApiResponse& error) {
    auto u = j.find("username");
    auto p = j.find("password");
    if (u == j.end() || p == j.end() || !u->is_string() || !p->is_string()) {
        error = ApiHandler::error(400, "invalid_request", "Both \"username\" and \"password\" are needed, as text.");
        return false;
    }
    user = u->get<std::string>();
    password = p->get<std::string>();
    return true;
}

json sessionJson(const pb::Session& s) {
    return json{{"userId", s.user.id}, {"username", s.user.name}, {"sessionToken", s.token}};
}

// The raw tokens of a request, for calls where the service has to work out by itself who is
// asking. The record writes use it only when handle() has not identified the owner already.
pb::Caller callerOf(const ApiHandler::Call& call) {
    return pb::Caller{call.request.installationToken, call.request.sessionToken};
}

// The allowed methods go into the message and into a field of their own, so they need not be read
// back out of the text.
ApiResponse methodNotAllowed(const std::string& allow) {
    auto r = ApiHandler::error(405, "method_not_allowed", "Use " + allow + " here.");
    r.allow = allow;
    return r;
}

}  // namespace

// Each limiter is set up with its own rate and burst, so reads, writes and failed log-ins do not
// use up each other's allowance. The board stays null in the case named below, and the code that
// uses it has to test for that.
ApiHandler::ApiHandler(pb::Service& service, const ApiLimits& limits)
    : service_(service),
      limits_(limits),
      writes_(limits.writeRate, limits.writeBurst),
      reads_(limits.readRate, limits.readBurst),
      authFailures_(limits.authFailureRate, limits.authFailureBurst) {
    // The only writer of its database keeps the board exact; a shared database bounds its age by
    // the read cache's, and with no read cache every read goes to the database.
    const bool sole = service_.store().soleWriter();
    // A sole writer gets a board even when the cache time is 0. A shared database gets one only
    // with a cache time above 0, which is then handed on as the board's age limit.
    if (sole || limits_.cacheTtl.count() > 0) {
        std::vector<std::string> classes;
        for (int stage = 1; stage <= RankingPage::kStages; ++stage) classes.push_back(RankingPage::className(stage));
        board_ = std::make_unique<RankingBoard>(service_, std::move(classes),
                                                sole ? std::chrono::milliseconds(0) : limits_.cacheTtl);
    }
}

// The body has the form {"error": {"code": ..., "message": ...}}. The code is also kept beside it,
// because failedAuthentication() decides by it and should not have to parse the body again.
ApiResponse ApiHandler::error(int status, const std::string& code, const std::string& message) {
    ApiResponse r;
    r.status = status;
    r.body = json{{"error", {{"code", code}, {"message", message}}}}.dump();
    r.errorCode = code;
    return r;
}

// The change counter of a class, which cached answers are filed under. Stage n uses slot n - 1 and
// "TestClass" slot 6; the rest share slot 7, so a write to one of those also outdates the others'
// answers, which costs a new query but gives no wrong result.
std::atomic<std::uint64_t>& ApiHandler::generation(const std::string& cls) {
    for (int stage = 1; stage <= RankingPage::kStages; ++stage)
        if (cls == RankingPage::className(stage)) return generations_[static_cast<std::size_t>(stage - 1)];
    return generations_[cls == "TestClass" ? 6 : 7];
}

namespace {

// The refusal for a used-up limit, with a fixed wait of one second.
ApiResponse rateLimited() {
    auto r = ApiHandler::error(429, "rate_limited", "Too many requests. Please wait a moment and try again.");
    r.retryAfter = 1;
    return r;
}

// What shows that the credentials a request carried were not good.
bool failedAuthentication(const ApiResponse& r) {
    // The code is tested as well as the status: a 401 with "not_logged_in" means that no session
    // was given, not a wrong one, and does not count against the address.
    return r.status == 401 &&
           (r.errorCode == "unauthorized" || r.errorCode == "invalid_session" || r.errorCode == "login_failed");
}

}  // namespace

// The entry point for a request. The order matters: the address's failures first, then the
// identity of a record write, then the limit, then the route. The handler's work is thus not begun
// for a caller over the limit.
ApiResponse ApiHandler::handle(const ApiRequest& req, QueryCache& cache) {
    // An address that keeps presenting bad credentials is held back before anything of its
    // request runs, whatever token it invents next.
    const std::string address = "@" + req.peer;
    if (authFailures_.exhausted(address)) return rateLimited();
    auto charged = [&](ApiResponse r) {
        // Called only to use up allowance; its answer is ignored because the response is already
        // decided. A later request from this address meets the result in the exhausted() test
        // above.
        if (failedAuthentication(r)) authFailures_.allow(address);
        return r;
    };
    // A method other than GET and HEAD counts as a write, even one that no route takes.
    const bool read = req.method == "GET" || req.method == "HEAD";
    std::optional<pb::Owner> owner;
    std::string key;
    try {
        if (read) {
            // Reads are limited by address, without looking at tokens, so no identification is
            // needed to reach a cached answer.
            key = "r:" + req.peer;
        } else if (!req.installationToken.empty() && req.target.rfind("/api/classes/", 0) == 0) {
            // Per installation, but only once the token is known: an invented token gets no bucket
            // of its own, it counts as a failure of its address.
            auto who = service_.identify(pb::Caller{req.installationToken, req.sessionToken});
            // A failed identification returns here, before the write limit is asked. It is charged
            // to the address only if it is a real credentials failure; an unavailable service, for
            // example, is passed on uncharged.
            if (!who) return charged(fromError(who.error()));
            // The owner found here travels on to the handler, which spares the service a second
            // identification. The key is copied from it before the owner is moved into route().
            owner = who.value();
            key = "w:" + owner->installationId;
        } else {
            key = "w:" + address;  // new identities and log-ins count per address
        }
        if (!(read ? reads_ : writes_).allow(key)) return rateLimited();
        // Failures found inside the handlers, such as a wrong password at log-in, pass through the
        // same charge as those found above.
        return charged(route(req, cache, std::move(owner)));
    } catch (const std::exception&) {
        // An exception ends as a plain 500 instead of leaving this function. Its text is not
        // passed to the client.
        return error(500, "internal", "The server could not handle this request.");
    }
}

namespace {

// Splits a path ("/a/b/") into its segments, each %-decoded; one trailing slash is ignored and
// "/" has none. Nothing on a broken escape.
std::optional<std::vector<std::string>> pathSegments(std::string_view path) {
    std::vector<std::string> segs;
    // The caller must have checked that the path begins with '/', which is dropped here. Cutting
    // comes before decoding, so "/a%2Fb" is the one segment "a/b" and an escaped slash cannot
    // change which route matches.
    for (auto s : split(path.substr(1), '/')) {
        auto d = decode(s, false);
        if (!d) return std::nullopt;
        segs.push_back(std::move(*d));
    }
    // "/a/" splits into "a" and "", and the empty end is dropped; "/" splits into one empty part
    // and ends with none. Only one is removed, so "/a//" keeps an empty segment.
    if (!segs.empty() && segs.back().empty()) segs.pop_back();
    return segs;
}

// A route's pattern cut into segments once; "{name}" segments capture.
struct CompiledRoute {
    const ApiHandler::Route* route;
    std::vector<std::string_view> segments;
    // Counts captures, not segments: in "/api/classes/{class}/{id}" the class is segment 2 but
    // capture 0, which is its place in the arguments.
    int classArg = -1;  // index of the {class} capture, if any

    // The number of segments must agree and the fixed ones must be equal, case included. With args
    // given, the captures replace its content in pattern order, but only on a match. Reading
    // front() relies on the pattern's segments not being empty.
    bool matches(const std::vector<std::string>& segs, std::vector<std::string>* args) const {
        if (segs.size() != segments.size()) return false;
        for (std::size_t i = 0; i < segs.size(); ++i)
            if (segments[i].front() != '{' && segments[i] != segs[i]) return false;
        if (args) {
            args->clear();
            for (std::size_t i = 0; i < segs.size(); ++i)
                if (segments[i].front() == '{') args->push_back(segs[i]);
        }
        return true;
    }
};

const std::vector<CompiledRoute>& compiledRoutes() {
    // Built once, on the first call; the language makes that initialisation thread-safe. The
    // pointers to routes stay good because the route table is static too.
    static const std::vector<CompiledRoute> compiled = [] {
        std::vector<CompiledRoute> out;
        for (const auto& r : ApiHandler::routes()) {
            CompiledRoute c{&r, {}};
            // Empty segments are left out, which gives "/" no segments, just as pathSegments()
            // does for the path "/". It also keeps the front() calls on segments valid.
            for (auto seg : split(r.pattern.substr(1), '/'))
                if (!seg.empty()) c.segments.push_back(seg);
            int capture = 0;
            for (auto seg : c.segments) {
                if (seg.front() != '{') continue;
                if (seg == "{class}") c.classArg = capture;
                ++capture;
            }
            out.push_back(std::move(c));
        }
        return out;
    }();
    return compiled;
}

// A HEAD request is matched as GET and runs the same handler, so the table needs no rows for it.
std::string_view servedAs(std::string_view method) {
    return method == "HEAD" ? std::string_view("GET") : method;
}

}  // namespace

// Both find() and route() work from this table. The handlers read captures by position, args[0]
// for {class} and args[1] for {id}, so a pattern's captures must keep the order its handler
// expects.
std::span<const ApiHandler::Route> ApiHandler::routes() {
    static const Route table[] = {
        // method, pattern, handler, hashes a password, writes
        {"GET", "/", &ApiHandler::rankingPage, false, false},
        {"GET", "/ranking", &ApiHandler::rankingPage, false, false},
        {"GET", "/favicon.svg", &ApiHandler::favicon, false, false},
        {"GET", "/api/health", &ApiHandler::health, false, false},
        {"POST", "/api/installations", &ApiHandler::newInstallation, false, true},
        {"POST", "/api/users", &ApiHandler::signUp, true, true},
        {"POST", "/api/login", &ApiHandler::logIn, true, true},
        {"POST", "/api/logout", &ApiHandler::logOut, false, true},
        {"GET", "/api/users/me", &ApiHandler::currentUser, false, false},
        {"GET", "/api/classes/{class}", &ApiHandler::queryRecords, false, false},
        {"POST", "/api/classes/{class}", &ApiHandler::createRecord, false, true},
        {"GET", "/api/classes/{class}/{id}", &ApiHandler::getRecord, false, false},
        {"PUT", "/api/classes/{class}/{id}", &ApiHandler::updateRecord, false, true},
        {"DELETE", "/api/classes/{class}/{id}", &ApiHandler::deleteRecord, false, true},
    };
    return table;
}

// Looks up the route of a request without running it, for example to read its flags beforehand.
// Null stands for a malformed path, an unknown one or a method the path does not take. The class
// name is not checked here, so a route can be found for a request that route() answers with 404.
const ApiHandler::Route* ApiHandler::find(std::string_view method, std::string_view target) {
    const std::string_view path = target.substr(0, target.find('?'));
    if (path.empty() || path[0] != '/') return nullptr;
    auto segs = pathSegments(path);
    if (!segs) return nullptr;
    method = servedAs(method);
    for (const auto& c : compiledRoutes())
        if (c.route->method == method && c.matches(*segs, nullptr)) return c.route;
    return nullptr;
}

ApiResponse ApiHandler::route(const ApiRequest& req, QueryCache& cache, std::optional<pb::Owner> owner) {
    const auto qpos = req.target.find('?');
    const std::string_view path = req.target.substr(0, qpos);
    const std::string_view query = qpos == std::string_view::npos ? std::string_view() : req.target.substr(qpos + 1);
    if (path.empty() || path[0] != '/') return error(400, "invalid_request", "The request target must be a path.");
    auto segs = pathSegments(path);
    if (!segs) return error(400, "invalid_request", "The request path has a broken %-escape.");

    const std::string_view method = servedAs(req.method);
    std::string allow;
    // The call holds references to the request and the cache, so it must not outlive this
    // function. Its arguments are filled anew by each route that matches.
    Call call{req, query, {}, cache, std::move(owner)};
    for (const auto& c : compiledRoutes()) {
        if (!c.matches(*segs, &call.args)) continue;
        // The address names a record class: an unknown one is "not found" whatever the method.
        if (c.classArg >= 0 && !pb::FieldRules::knownClass(call.args[static_cast<std::size_t>(c.classArg)]))
            return error(404, "unknown_class",
                         "There is no record class named \"" + call.args[static_cast<std::size_t>(c.classArg)] + "\".");
        // A path that matches with another method does not end the search, since several rows
        // share a pattern. For PATCH on "/api/classes/TestClass" the loop collects "GET, POST" and
        // the answer is 405; an empty list at the end means that no pattern matched, hence 404.
        if (c.route->method == method) return (this->*(c.route->handler))(call);
        if (!allow.empty()) allow += ", ";
        allow += c.route->method;
    }
    if (allow.empty()) return error(404, "not_found", "There is nothing at this address.");
    return methodNotAllowed(allow);
}

ApiResponse ApiHandler::health(const Call&) {
    return ok(200, json{{"ok", true}, {"engine", service_.store().engineName()}});
}

ApiResponse ApiHandler::newInstallation(const Call&) {
    auto inst = service_.createInstallation();
    if (!inst) return fromError(inst.error());
    return ok(201, json{{"installationId", inst.value().id}, {"installationToken", inst.value().token}});
}

ApiResponse ApiHandler::signUp(const Call& call) {
    return openSession(call, true);
}
ApiResponse ApiHandler::logIn(const Call& call) {
    return openSession(call, false);
}

// Sign-up and log-in differ only in the service call and the status: 201 for a new user, 200 for
// an existing one. Both answer with an open session, so a new user need not log in afterwards.
ApiResponse ApiHandler::openSession(const Call& call, bool newUser) {
    ApiResponse bad;
    auto body = parseBody(call.request.body, bad);
    if (!body) return bad;
    std::string user, password;
    if (!credentials(*body, user, password, bad)) return bad;
    auto s = newUser ? service_.signUp(user, password) : service_.logIn(user, password);
    if (!s) return fromError(s.error());
    return ok(newUser ? 201 : 200, sessionJson(s.value()));
}

ApiResponse ApiHandler::logOut(const Call& call) {
    // {"all": true} ends the user's sessions on every device; no body, or false, only this one.
    bool all = false;
    // An empty body is allowed here, though parseBody() would refuse it, so a client can log out
    // without sending anything. A body that is sent must be an object; one without "all" counts as
    // false.
    if (!call.request.body.empty()) {
        ApiResponse bad;
        auto body = parseBody(call.request.body, bad);
        if (!body) return bad;
        if (auto it = body->find("all"); it != body->end()) {
            if (!it->is_boolean()) return error(400, "invalid_request", "\"all\" must be true or false.");
            all = it->get<bool>();
        }
    }
    if (all) {
        auto n = service_.logOutEverywhere(call.request.sessionToken);
        if (!n) return fromError(n.error());
        return ok(200, json{{"loggedOut", true}, {"sessionsEnded", n.value()}});
    }
    // Ends just the session whose token came with the request, so the count in the answer is fixed
    // at 1.
    auto s = service_.logOut(call.request.sessionToken);
    if (!s) return fromError(s.error());
    return ok(200, json{{"loggedOut", true}, {"sessionsEnded", 1}});
}

ApiResponse ApiHandler::currentUser(const Call& call) {
    auto u = service_.currentUser(call.request.sessionToken);
    if (!u) return fromError(u.error());
    return ok(200, json{{"userId", u.value().id}, {"username", u.value().name}});
}

ApiResponse ApiHandler::createRecord(const Call& call) {
    const std::string& cls = call.args[0];
    ApiResponse bad;
    auto body = parseBody(call.request.body, bad);
    if (!body) return bad;
    auto rec = recordFromJson(cls, *body, bad);
    if (!rec) return bad;
    // The owner is missing when the request carried no installation token or its target did not
    // begin literally with "/api/classes/". The service then gets the raw tokens and decides
    // itself.
    auto created = call.owner ? service_.createRecord(*call.owner, std::move(*rec))
                              : service_.createRecord(callerOf(call), std::move(*rec));
    if (!created) return fromError(created.error());
    // Raised only after the service has stored the record. Raised earlier, a reader could pick up
    // the new number, still read the old rows and keep them in the cache as current.
    generation(cls)++;
    json answer = recordJson(created.value());
    // A ranking class says whether the record made its best, and where.
    if (created.value().ranked) answer["ranked"] = *created.value().ranked;
    if (created.value().rank) answer["rank"] = *created.value().rank;
    return ok(201, answer);
}

ApiResponse ApiHandler::getRecord(const Call& call) {
    auto r = service_.getRecord(call.args[0], call.args[1]);
    if (!r) return fromError(r.error());
    return ok(200, recordJson(r.value()));
}

ApiResponse ApiHandler::updateRecord(const Call& call) {
    const std::string& cls = call.args[0];
    ApiResponse bad;
    auto body = parseBody(call.request.body, bad);
    if (!body) return bad;
    auto rec = recordFromJson(cls, *body, bad);
    if (!rec) return bad;
    // The record to change is the one in the address. A member "objectId" in the body would land
    // among the fields and cannot redirect the update.
    rec->objectId = call.args[1];
    auto updated = call.owner ? service_.updateRecord(*call.owner, std::move(*rec))
                              : service_.updateRecord(callerOf(call), std::move(*rec));
    if (!updated) return fromError(updated.error());
    generation(cls)++;
    return ok(200, recordJson(updated.value()));
}

ApiResponse ApiHandler::deleteRecord(const Call& call) {
    const std::string& cls = call.args[0];
    auto d = call.owner ? service_.deleteRecord(*call.owner, cls, call.args[1])
                        : service_.deleteRecord(callerOf(call), cls, call.args[1]);
    if (!d) return fromError(d.error());
    // A deletion changes query results as a new record does, so it outdates the cached answers
    // too; a failed one returns above and leaves them in use.
    generation(cls)++;
    return ok(200, json{{"deleted", true}});
}

// Answers a search of one class. The parameters are checked and gathered into a query, which then
// takes one of four ways: the caller's own records, the board, the cache or the service.
ApiResponse ApiHandler::queryRecords(const Call& call) {
    const std::string& cls = call.args[0];
    QueryCache& cache = call.cache;
    auto params = parseQuery(call.query);
    if (!params) return error(400, "invalid_query", "The query string has a broken %-escape.");
    pb::Query q(cls);
    bool count = false;
    std::set<std::string> seen;
    for (const auto& [name, value] : *params) {
        // Each parameter once: a second one would be either ignored or a contradiction.
        const std::string kind = name.rfind("gt.", 0) == 0 ? std::string("gt.") : name;
        // All "gt." names count as one kind, because the query holds a single greater-than
        // condition. "gt.a=1&gt.b=2" is therefore refused as a repetition, though the names
        // differ.
        if (!seen.insert(kind).second)
            return error(400, "invalid_query", "The query parameter \"" + name + "\" is given more than once.");
        if (name == "order") {
            if (value.empty() || value == "-") return error(400, "invalid_query", "\"order\" needs a field name.");
            if (value[0] == '-')
                q.orderBy(value.substr(1), true);
            else
                q.orderBy(value, false);
        } else if (name == "limit") {
            auto v = parseInt(value);
            // The bounds are tested on the 64-bit value, which makes the narrowing to int below
            // lossless.
            if (!v || *v < 1 || *v > service_.limits().maxQueryLimit)
                return error(400, "invalid_query",
                             "\"limit\" must be a whole number from 1 to " +
                                 std::to_string(service_.limits().maxQueryLimit) + ".");
            q.limitTo(static_cast<int>(*v));
        } else if (name.rfind("gt.", 0) == 0) {
            auto v = parseInt(value);
            if (!v || !int32Range(*v))
                return error(400, "invalid_query", "A greater-than value must be a 32-bit integer.");
            q.whereGreaterThan(name.substr(3), static_cast<std::int32_t>(*v));
        } else if (name == "count") {
            if (value == "1" || value == "true")
                count = true;
            else if (value != "0" && value != "false")
                return error(400, "invalid_query", "\"count\" must be 1 or 0.");
        } else if (name == "owner") {
            if (value != "me") return error(400, "invalid_query", "\"owner\" can only be \"me\".");
            q.ownedByMe();
        } else {
            return error(400, "invalid_query", "Unknown query parameter \"" + name + "\".");
        }
    }
    // The loop checks only the form of the parameters; this checks the finished query against the
    // field rules before any of the sources sees it.
    if (auto err = pb::FieldRules::checkQuery(q, service_.limits().maxQueryLimit)) return fromError(*err);
    if (q.mine) {
        // The caller's own records: per caller, so neither from the board nor from the shared cache.
        const pb::Caller caller = callerOf(call);
        ApiResponse r;
        if (count) {
            auto n = service_.count(caller, q);
            if (!n) return fromError(n.error());
            r.body = json{{"count", n.value()}}.dump();
        } else {
            auto rows = service_.find(caller, q);
            if (!rows) return fromError(rows.error());
            json results = json::array();
            for (const auto& rec : rows.value()) results.push_back(recordJson(rec));
            r.body = json{{"results", std::move(results)}}.dump();
        }
        return r;
    }
    // A count or a greater-than condition goes past the board. An empty result from it means that
    // it cannot answer this query; an error from it is an answer and is returned as it is.
    if (!count && !q.greaterThan) {
        if (auto hot = fromBoard(cls, q, cache)) return std::move(*hot);
    }
    // Read before the rows are. If a write comes in between, the result is filed under the older
    // number and is not found under the new one; read afterwards, old rows could be filed as
    // current.
    const std::uint64_t gen = generation(cls).load();
    // Keyed by what the query means, not by how it was spelt: escapes, empty pairs, the order of
    // the parameters and leading zeros make no new entries.
    std::string key = "q:" + cls + "|" + (q.descending ? "-" : "") + q.orderField + "|" +
                      (q.limit ? std::to_string(*q.limit) : std::string()) + "|" +
                      (q.greaterThan ? q.greaterThan->field + ">" + std::to_string(q.greaterThan->value) : "") +
                      (count ? "|count" : "");
    // For TestClass, "order=-score&limit=010" gives the key "q:TestClass|-score|10|". A missing
    // limit leaves its place empty, so it is a different entry from the default limit written out.
    if (const auto* hit = cache.get(key, gen)) {
        ApiResponse r;
        r.body = *hit;
        return r;
    }
    ApiResponse r;
    if (count) {
        auto n = service_.count(q);
        if (!n) return fromError(n.error());
        r.body = json{{"count", n.value()}}.dump();
    } else {
        auto rows = service_.find(q);
        if (!rows) return fromError(rows.error());
        json results = json::array();
        for (const auto& rec : rows.value()) results.push_back(recordJson(rec));
        r.body = json{{"results", std::move(results)}}.dump();
    }
    // Reached only on success: the errors return above, so a passing failure of the service is not
    // kept.
    cache.put(key, gen, r.body);
    return r;
}

ApiResponse ApiHandler::favicon(const Call&) {
    ApiResponse r;
    r.contentType = "image/svg+xml";
    r.body = RankingPage::favicon();
    return r;
}

// Shows one page of one stage's ranking as HTML. Problems are shown as HTML as well, since this
// address is opened in a browser; with no parameters it shows page 1 of stage 1.
ApiResponse ApiHandler::rankingPage(const Call& call) {
    QueryCache& cache = call.cache;
    auto problem = [](int status, const std::string& heading, const std::string& message) {
        ApiResponse r;
        r.status = status;
        r.contentType = "text/html; charset=utf-8";
        r.body = RankingPage::renderProblem(heading, message);
        return r;
    };
    auto params = parseQuery(call.query);
    if (!params) return problem(400, "Bad address", "The address has a broken %-escape.");
    int stage = 1, page = 1;
    std::set<std::string> seen;
    for (const auto& [name, value] : *params) {
        // Names are checked before values, so below this point a parameter that is not the stage
        // must be the page.
        if (name != "stage" && name != "page")
            return problem(400, "Bad address", "This page takes only \"stage\" and \"page\", not \"" + name + "\".");
        if (!seen.insert(name).second) return problem(400, "Bad address", "\"" + name + "\" is given more than once.");
        const auto v = parseInt(value);
        if (name == "stage") {
            if (!v || *v < 1 || *v > RankingPage::kStages)
                return problem(404, "No such stage",
                               "There is no stage \"" + value + "\". The stages are 1 (" + RankingPage::stageName(1) +
                                   ") to " + std::to_string(RankingPage::kStages) + " (" +
                                   RankingPage::stageName(RankingPage::kStages) + ").");
            stage = static_cast<int>(*v);
        } else {
            if (!v || *v < 1 || *v > RankingPage::kPages)
                return problem(404, "No such page",
                               "There is no page \"" + value + "\". The best 100 are shown in pages 1 to " +
                                   std::to_string(RankingPage::kPages) + " of 20 each.");
            page = static_cast<int>(*v);
        }
    }
    const std::string cls = RankingPage::className(stage);
    // Built from the parsed numbers, so "stage=01" and "stage=1" share an entry. The "page:"
    // prefix keeps these apart from the "q:" entries in the same cache.
    const std::string key = "page:" + std::to_string(stage) + ":" + std::to_string(page);
    ApiResponse r;
    r.contentType = "text/html; charset=utf-8";
    // Keeps the page's frame and puts the message where the rows would be. It returns before the
    // cache is written, so the next request tries again.
    auto unavailable = [&](const std::string& message) {
        r.status = 503;
        r.body = RankingPage::render(stage, page, {}, message);
        return r;
    };
    if (board_) {
        auto snap = board_->snapshot(cls, cache.board());
        if (!snap) return unavailable(snap.errorMessage());
        // Keyed by the snapshot's version: rendered once per change of the class, per thread.
        const std::uint64_t version = snap.value()->version;
        if (const auto* hit = cache.get(key, version)) {
            r.body = *hit;
            return r;
        }
        r.body = RankingPage::render(stage, page, snap.value()->records());
        cache.put(key, version, r.body);
        return r;
    }
    // Without a board the class's generation takes the version's place, and is read before the
    // query for the same reason as in queryRecords().
    const std::uint64_t gen = generation(cls).load();
    if (const auto* hit = cache.get(key, gen)) {
        r.body = *hit;
        return r;
    }
    // Fetches the rows of all pages, not only of the one asked for, because render() takes the
    // full list and the page number.
    auto rows = service_.find(pb::Query(cls)
                                  .orderBy(pb::FieldRules::kRankField, true)
                                  .limitTo(RankingPage::kPages * RankingPage::kRowsPerPage));
    if (!rows) return unavailable(rows.errorMessage());
    r.body = RankingPage::render(stage, page, rows.value());
    cache.put(key, gen, r.body);
    return r;
}

// Answers a query from the ranking board. Nothing is returned when the board is absent, does not
// hold the class or is ordered otherwise than the query asks, and the caller then goes on to its
// cache and the service.
std::optional<ApiResponse> ApiHandler::fromBoard(const std::string& cls, const pb::Query& q, QueryCache& cache) {
    if (!board_ || !board_->holds(cls) || q.orderField != board_->field() || !q.descending) return std::nullopt;
    auto snap = board_->snapshot(cls, cache.board());
    if (!snap) return fromError(snap.error());
    // A query without a limit gets the default one here. The snapshot may have no answer for a
    // limit, and that too falls back to the caller's other sources.
    auto body = snap.value()->answerFor(q.limit.value_or(service_.limits().defaultQueryLimit));
    if (!body) return std::nullopt;
    ApiResponse r;
    r.body = std::move(*body);
    return r;
}

}  // namespace server
