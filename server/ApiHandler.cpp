// The API's front: the rate limits and failed authentications, the route table and its
// dispatch, and the small routes (health, favicon, the ranking page).
#include "server/ApiHandler.h"

#include <optional>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/backend/FieldRules.h"
#include "server/ApiQuery.h"
#include "server/ApiReplies.h"
#include "server/RankingPage.h"

namespace server {

namespace pb = platform::backend;
using nlohmann::json;
using namespace api;

ApiHandler::ApiHandler(pb::Service& service, const ApiLimits& limits)
    : service_(service),
      limits_(limits),
      writes_(limits.writeRate, limits.writeBurst),
      reads_(limits.readRate, limits.readBurst),
      authFailures_(limits.authFailureRate, limits.authFailureBurst),
      installations_(limits.installationRate, limits.installationBurst) {
    // The only writer of its database keeps the board exact; a shared database bounds its age by
    // the read cache's, and with no read cache every read goes to the database.
    const bool sole = service_.store().soleWriter();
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

std::optional<std::vector<std::string>> routeSegments(std::string_view path);

// Whether the target (path and query, as sent) addresses the records: "/api/v1/classes/...", or
// the same path without the version.
bool recordsPath(std::string_view target) {
    const std::string_view path = target.substr(0, target.find('?'));
    if (path.empty() || path[0] != '/') return false;
    const auto segs = routeSegments(path);
    return segs && segs->size() >= 4 && (*segs)[0] == "api" && (*segs)[2] == "classes";
}

// What shows that the credentials a request carried were not good.
bool failedAuthentication(const ApiResponse& r) {
    // The code is tested as well as the status: a 401 with "not_logged_in" means that no session
    // was given, not a wrong one, and does not count against the address.
    return r.status == 401 &&
           (r.errorCode == "unauthorized" || r.errorCode == "invalid_session" || r.errorCode == "login_failed");
}

}  // namespace

ApiResponse ApiHandler::handle(const ApiRequest& req, QueryCache& cache) {
    const bool read = req.method == "GET" || req.method == "HEAD";
    // An address that keeps presenting bad credentials is held back before anything of its
    // request runs, whatever token it invents next: its writes, its log-ins and whatever else
    // presents credentials. Its plain reads (the ranking, the page) still go through, so the
    // players who share that address with the one misbehaving keep seeing the ranking.
    const std::string address = "@" + req.peer;
    const bool authenticates = !read || !req.installationToken.empty() || !req.sessionToken.empty();
    if (authenticates && authFailures_.exhausted(address)) return rateLimited();
    auto charged = [&](ApiResponse r) {
        if (failedAuthentication(r)) authFailures_.allow(address);
        return r;
    };
    std::optional<pb::Owner> owner;
    std::string key;
    try {
        if (read) {
            key = "r:" + req.peer;
        } else if (!req.installationToken.empty() && recordsPath(req.target)) {
            // Per installation, but only once the token is known: an invented token gets no bucket
            // of its own, it counts as a failure of its address.
            auto who = service_.identify(pb::Caller{req.installationToken, req.sessionToken});
            if (!who) return charged(fromError(who.error()));
            owner = who.value();
            key = "w:" + owner->installationId;
        } else {
            key = "w:" + address;  // new identities and log-ins count per address
        }
        if (!(read ? reads_ : writes_).allow(key)) return rateLimited();
        return charged(route(req, cache, std::move(owner)));
    } catch (const std::exception&) {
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

// The segments of the route that serves `path`: an API path without the version is the same
// path of version 1. The game builds from before the version call "/api/health",
// "/api/classes/Ranking", ...; they are answered exactly as "/api/v1/..." is.
std::optional<std::vector<std::string>> routeSegments(std::string_view path) {
    auto segs = pathSegments(path);
    if (segs && segs->size() >= 2 && (*segs)[0] == "api" && (*segs)[1] != ApiHandler::kVersion)
        segs->insert(segs->begin() + 1, std::string(ApiHandler::kVersion));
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

std::span<const ApiHandler::Route> ApiHandler::routes() {
    static const Route table[] = {
        // method, pattern, handler, hashes a password, writes
        {"GET", "/", &ApiHandler::rankingPage, false, false},
        {"GET", "/ranking", &ApiHandler::rankingPage, false, false},
        {"GET", "/favicon.svg", &ApiHandler::favicon, false, false},
        {"GET", "/api/v1/health", &ApiHandler::health, false, false},
        {"POST", "/api/v1/installations", &ApiHandler::newInstallation, false, true},
        {"POST", "/api/v1/users", &ApiHandler::signUp, true, true},
        {"POST", "/api/v1/login", &ApiHandler::logIn, true, true},
        {"POST", "/api/v1/logout", &ApiHandler::logOut, false, true},
        {"GET", "/api/v1/users/me", &ApiHandler::currentUser, false, false},
        {"GET", "/api/v1/classes/{class}", &ApiHandler::queryRecords, false, false},
        {"POST", "/api/v1/classes/{class}", &ApiHandler::createRecord, false, true},
        {"GET", "/api/v1/classes/{class}/{id}", &ApiHandler::getRecord, false, false},
        {"GET", "/api/v1/ranks/{class}", &ApiHandler::rankOf, false, false},
        {"PUT", "/api/v1/classes/{class}/{id}", &ApiHandler::updateRecord, false, true},
        {"DELETE", "/api/v1/classes/{class}/{id}", &ApiHandler::deleteRecord, false, true},
    };
    return table;
}

const ApiHandler::Route* ApiHandler::find(std::string_view method, std::string_view target) {
    const std::string_view path = target.substr(0, target.find('?'));
    if (path.empty() || path[0] != '/') return nullptr;
    auto segs = routeSegments(path);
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
    auto segs = routeSegments(path);
    if (!segs) return error(400, "invalid_request", "The request path has a broken %-escape.");

    const std::string_view method = servedAs(req.method);
    std::string allow;
    Call call{req, query, {}, cache, std::move(owner)};
    for (const auto& c : compiledRoutes()) {
        if (!c.matches(*segs, &call.args)) continue;
        // The address names a record class: an unknown one is "not found" whatever the method.
        if (c.classArg >= 0 && !pb::FieldRules::knownClass(call.args[static_cast<std::size_t>(c.classArg)]))
            return error(404, "unknown_class",
                         "There is no record class named \"" + call.args[static_cast<std::size_t>(c.classArg)] + "\".");
        if (c.route->method == method) return (this->*(c.route->handler))(call);
        if (!allow.empty()) allow += ", ";
        allow += c.route->method;
    }
    if (allow.empty()) return error(404, "not_found", "There is nothing at this address.");
    return methodNotAllowed(allow);
}

ApiResponse ApiHandler::health(const Call&) {
    // "service" tells the game a Blast Batter ranking server from any other server at an address.
    return ok(200, json{{"ok", true},
                        {"service", std::string(platform::backend::kServiceName)},
                        {"engine", service_.store().engineName()}});
}

ApiResponse ApiHandler::favicon(const Call&) {
    ApiResponse r;
    r.contentType = "image/svg+xml";
    r.body = RankingPage::favicon();
    return r;
}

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
    std::string you;  // the id tag's six characters of the player the game opened the page for
    std::set<std::string> seen;
    for (const auto& [name, value] : *params) {
        if (name != "stage" && name != "page" && name != "id")
            return problem(400, "Bad address",
                           "This page takes only \"stage\", \"page\" and \"id\", not \"" + name + "\".");
        if (!seen.insert(name).second) return problem(400, "Bad address", "\"" + name + "\" is given more than once.");
        if (name == "id") {
            if (!RankingPage::validId(value))
                return problem(400, "Bad address",
                               "\"id\" is the six letters and digits of a player's id tag, as in (ID:a1b2c3).");
            you = value;
            continue;
        }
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
    const std::string key = "page:" + std::to_string(stage) + ":" + std::to_string(page);
    ApiResponse r;
    r.contentType = "text/html; charset=utf-8";
    auto unavailable = [&](const std::string& message) {
        r.status = 503;
        r.body = RankingPage::render(stage, page, {}, message);
        return r;
    };
    // A page marked for one player is made for that request alone: its ids would only crowd the cache.
    const bool cached = you.empty();
    if (board_) {
        auto snap = board_->snapshot(cls, cache.board());
        if (!snap) return unavailable(snap.errorMessage());
        // Keyed by the snapshot's version: rendered once per change of the class, per thread.
        const std::uint64_t version = snap.value()->version;
        if (const auto* hit = cached ? cache.get(key, version) : nullptr) {
            r.body = *hit;
            return r;
        }
        r.body = RankingPage::render(stage, page, snap.value()->records(), {}, you);
        if (cached) cache.put(key, version, r.body);
        return r;
    }
    const std::uint64_t gen = generation(cls).load();
    if (const auto* hit = cached ? cache.get(key, gen) : nullptr) {
        r.body = *hit;
        return r;
    }
    auto rows = service_.find(pb::Query(cls)
                                  .orderBy(pb::FieldRules::kRankField, true)
                                  .limitTo(RankingPage::kPages * RankingPage::kRowsPerPage));
    if (!rows) return unavailable(rows.errorMessage());
    r.body = RankingPage::render(stage, page, rows.value(), {}, you);
    if (cached) cache.put(key, gen, r.body);
    return r;
}

}  // namespace server
