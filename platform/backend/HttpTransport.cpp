/*
 * Turns each operation of the ranking service into one HTTP request and its JSON answer into a
 * typed result. The public methods build a path, a body and the tokens to send, then wait for
 * perform, which adds the headers, sends through the exchange and sorts what comes back into a
 * JSON object or an Error. On success the method reads the members it needs, and an answer that
 * lacks a required one ends as an Error. The methods are coroutines: on the desktop the exchange
 * finishes before its send returns, in a browser they may resume in a later frame.
 */
#include "platform/backend/HttpTransport.h"

#include <limits>
#include <optional>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform/backend/ApiPaths.h"
#include "platform/backend/Base64.h"
#include "platform/backend/Cancel.h"
#include "platform/backend/HttpExchange.h"
#include "platform/backend/Secrets.h"

namespace platform::backend {

using nlohmann::json;

namespace {

// Starts from an explicit object, so a record without fields is sent as {} and not as null. The
// class name and object id are not written here; the callers put them in the path.
json fieldsJson(const Record& r) {
    json f = json::object();
    for (const auto& [k, v] : r.fields) {
        if (const auto* s = std::get_if<std::string>(&v))
            f[k] = *s;
        else
            f[k] = std::get<std::int32_t>(v);
    }
    return f;
}

// The one Error for an answer that arrived but has the wrong shape; its code is the same
// "bad_response" the exchange uses for replies that are not usable HTTP.
Error badAnswer() {
    return Error{"bad_response", "The ranking server sent an answer this game does not understand."};
}

// The member `name` of an object as text: nothing when it is missing (and not `required`) or of
// another type. Every read of an answer goes through these, so a wrong type is a bad answer, never
// an exception.
bool textMember(const json& j, const char* name, std::string& out, bool required) {
    auto it = j.find(name);
    if (it == j.end()) return !required;
    // A member that is present but null counts as a wrong type even when it is optional: {"play":
    // null} is refused, while an object without play passes and leaves `out` as it was.
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

// Accepts whole numbers that fit and refuses the rest instead of cutting them off: 2147483647 is
// returned, while 2147483648, 3.0 and "3" give nothing.
std::optional<std::int32_t> int32Of(const json& v) {
    if (!v.is_number_integer()) return std::nullopt;
    // The parser stores integers without a minus sign as unsigned. Reading 18446744073709551615
    // straight into an int64_t would give -1, which passes the range check further down, so this
    // branch compares before it converts.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
        return static_cast<std::int32_t>(u);
    }
    const auto i = v.get<std::int64_t>();
    if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(i);
}

Result<Record> recordFrom(const json& j) {
    Record r;
    // The object test has to come first, since the lookups after it assume an object. A missing
    // class name is accepted and stays empty; a missing or empty object id is not, because updates
    // and deletes address a record by it.
    if (!j.is_object() || !textMember(j, "className", r.className, false) ||
        !textMember(j, "objectId", r.objectId, true) || r.objectId.empty())
        return badAnswer();
    auto fields = j.find("fields");
    if (fields == j.end() || !fields->is_object()) return badAnswer();
    // One field of another kind (a fraction, a boolean, null, a nested value or an integer beyond
    // 32 bits) refuses the whole record, so a caller never gets a record with fields silently
    // dropped.
    for (auto it = fields->begin(); it != fields->end(); ++it) {
        if (it->is_string()) {
            r.fields[it.key()] = it->get<std::string>();
        } else if (auto v = int32Of(*it)) {
            r.fields[it.key()] = *v;
        } else {
            return badAnswer();
        }
    }
    // Only in the answer to a create.
    if (auto ranked = j.find("ranked"); ranked != j.end()) {
        if (!ranked->is_boolean()) return badAnswer();
        r.ranked = ranked->get<bool>();
    }
    if (auto rank = j.find("rank"); rank != j.end()) {
        auto v = int32Of(*rank);
        // Ranks count from 1, so 0 is as wrong as text would be.
        if (!v || *v < 1) return badAnswer();
        r.rank = *v;
    }
    if (auto total = j.find("total"); total != j.end()) {
        // An unsigned value above INT64_MAX would turn negative in the conversion below, so it is
        // refused beforehand.
        if (!total->is_number_integer() || (total->is_number_unsigned() && total->get<std::uint64_t>() > INT64_MAX))
            return badAnswer();
        const auto n = total->get<std::int64_t>();
        // A score waiting for its verifier is not counted yet, and takes its place once it is: it
        // may stand one past the total.
        const bool waits = j.contains("submission") && j.value("state", "") == "pending";
        // With a total of 10, rank 10 passes, rank 11 passes only for a score that still waits,
        // and rank 12 is refused either way. Without a rank, the total only has to be
        // non-negative. The rank must therefore be read before the total.
        if (n < 0 || (r.rank && n + (waits ? 1 : 0) < *r.rank)) return badAnswer();
        r.total = n;
    }
    if (auto outcome = j.find("outcome"); outcome != j.end()) {
        if (!outcome->is_string()) return badAnswer();
        r.outcome = outcome->get<std::string>();
    }
    // A ranking record's standing (a server from before verification sends none of these).
    if (auto state = j.find("state"); state != j.end()) {
        if (!state->is_string()) return badAnswer();
        r.state = state->get<std::string>();
    }
    if (!textMember(j, "play", r.playId, false)) return badAnswer();
    if (auto sub = j.find("submission"); sub != j.end()) {
        Submission s;
        // This lookup runs before the checks, so a submission that is not an object gets end() as
        // a stand-by value; the condition below tests for an object first and refuses it.
        const auto score = sub->is_object() ? sub->find("Score") : sub->end();
        if (!sub->is_object() || !textMember(*sub, "play", s.playId, true) ||
            !textMember(*sub, "state", s.state, true) || !textMember(*sub, "reason", s.reason, false) ||
            score == sub->end() || !int32Of(*score))
            return badAnswer();
        // The condition above has already shown that this conversion gives a value, so it can be
        // dereferenced without another test.
        s.score = *int32Of(*score);
        r.submission = std::move(s);
    }
    return r;
}

// Shared by signUp and logIn. The token and the user name must be there; the user id may be
// missing and then stays empty.
Result<Session> sessionFrom(const json& j) {
    Session s;
    if (!j.is_object() || !textMember(j, "sessionToken", s.token, true) || !textMember(j, "userId", s.user.id, false) ||
        !textMember(j, "username", s.user.name, true))
        return badAnswer();
    return s;
}

}  // namespace

// One request and its answer: a JSON body on success, an Error otherwise.
struct HttpTransport::Exchange {  // NOLINT(bugprone-exception-escape): json's own members; nothing throws here
    // Stays 0 when the exchange reported a failure, as no HTTP status was received.
    long status = 0;
    json body;
    // Callers test this before they touch `body`: only when it is empty is `body` known to be a
    // JSON object.
    std::optional<Error> error;
};

// One request of the API and its answer: a JSON object on success, an Error otherwise.
Pending<HttpTransport::Exchange> HttpTransport::perform(std::string method, std::string path,
                                                        std::optional<std::string> body, Caller caller) {
    HttpRequest request;
    request.method = std::move(method);
    request.url = url(path);
    request.connectTimeoutMs = connectTimeoutMs_;
    request.totalTimeoutMs = totalTimeoutMs_;
    if (body) {
        request.body = std::move(body);
    } else if (request.method == "POST" || request.method == "PUT") {
        // An empty body differs from none: given none, the desktop exchange would change only the
        // method word, and libcurl would send the POST without a Content-Length.
        // createInstallation and logOut come through here.
        request.body = std::string();
    }
    request.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    // Tokens come from this game's own identity file or the server's answers; a malformed one is
    // never put in a header.
    if (!caller.installationToken.empty() && Secrets::wellFormedToken(caller.installationToken))
        request.headers.emplace_back("X-Installation-Token", caller.installationToken);
    if (!caller.sessionToken.empty() && Secrets::wellFormedToken(caller.sessionToken))
        request.headers.emplace_back("X-Session-Token", caller.sessionToken);
    // The coroutine may be suspended here until a later frame. The parameters are taken by value
    // and so live in its own frame; references to a caller's temporaries could dangle by then.
    HttpAnswer answer = co_await http_->send(std::move(request));
    Exchange ex;
    if (answer.failure) {
        ex.error = std::move(answer.failure);
        co_return ex;
    }
    ex.status = answer.status;
    // With exceptions turned off, text that is not JSON, an empty body included, gives a discarded
    // value. That is not an object, so the checks below handle it like any other wrong shape.
    ex.body = json::parse(answer.body, nullptr, false);
    if (ex.status < 200 || ex.status >= 300) {
        std::string code, message;
        const json* err = nullptr;
        if (ex.body.is_object()) {
            auto it = ex.body.find("error");
            if (it != ex.body.end() && it->is_object()) err = &*it;
        }
        // The server's own code and message are used only if both are text and the code is not
        // empty. Otherwise the status stands in: a 502 with an HTML page becomes "http_502". The
        // null test must stay first, as the other tests dereference `err`.
        if (err && textMember(*err, "code", code, true) && textMember(*err, "message", message, true) && !code.empty())
            ex.error = Error{code, message};
        else
            ex.error = Error{"http_" + std::to_string(ex.status),
                             "The ranking server answered HTTP " + std::to_string(ex.status) + "."};
    } else if (!ex.body.is_object()) {
        // Holds for operations that read nothing from the answer too: a 204 with an empty body
        // counts as a bad answer.
        ex.error = badAnswer();
    }
    co_return ex;
}

// A null `cancel` is replaced by a fresh one, so `cancel_` is never null. The exchange is made
// from the member because the parameter has been moved from by then, which requires `cancel_` to
// be declared before `http_`. Trailing slashes are all stripped from the base URL.
HttpTransport::HttpTransport(std::string baseUrl, long connectTimeoutMs, long totalTimeoutMs,
                             std::shared_ptr<Cancel> cancel)
    : baseUrl_(std::move(baseUrl)),
      connectTimeoutMs_(connectTimeoutMs),
      totalTimeoutMs_(totalTimeoutMs),
      cancel_(cancel ? std::move(cancel) : std::make_shared<Cancel>()),
      http_(HttpExchange::make(cancel_)) {
    while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
}

HttpTransport::~HttpTransport() = default;

Pending<bool> HttpTransport::probe() {
    const Caller anyone;
    auto ex = co_await perform("GET", api::health(), std::nullopt, anyone);
    // Asks only whether something answers: a 404 or a page that is not JSON still gives true.
    // health() is the strict check of what the server is.
    co_return !ex.error || (ex.error->code != "network" && ex.error->code != "timeout");
}

Pending<Result<ServerInfo>> HttpTransport::health() {
    const Caller anyone;
    auto ex = co_await perform("GET", api::health(), std::nullopt, anyone);
    const Error notOurs{"not_ranking_server",
                        "The server at this address answers, but it is not a Blast Batter ranking server."};
    if (ex.error) {
        const std::string& code = ex.error->code;
        // These failures say nothing about what kind of server is there, so they are passed on
        // unchanged instead of being reported as a wrong server.
        if (code == "network" || code == "timeout" || code == "cancelled") co_return *ex.error;
        // Busy, or a proxy in front of a server that is away: a server that cannot serve now,
        // whatever it is.
        if (code == "rate_limited" || ex.status == 429 || ex.status == 502 || ex.status == 503 || ex.status == 504)
            co_return Error{"unavailable", ex.error->message};
        co_return notOurs;
    }
    ServerInfo info;
    auto ok = ex.body.find("ok");
    // A 200 alone proves little, as many servers answer one on any path. `ok` must be the boolean
    // true and the service name must match exactly; the engine may be missing, but not of another
    // type.
    if (ok == ex.body.end() || !ok->is_boolean() || !ok->get<bool>() ||
        !textMember(ex.body, "service", info.service, true) || info.service != kServiceName ||
        !textMember(ex.body, "engine", info.engine, false))
        co_return notOurs;
    co_return info;
}

Pending<Result<Installation>> HttpTransport::createInstallation() {
    const Caller anyone;
    auto ex = co_await perform("POST", api::installations(), std::nullopt, anyone);
    if (ex.error) co_return *ex.error;
    Installation inst;
    // The token is what later requests send to identify the installation, so it is required; the
    // id may be missing.
    if (!textMember(ex.body, "installationId", inst.id, false) ||
        !textMember(ex.body, "installationToken", inst.token, true))
        co_return badAnswer();
    co_return inst;
}

Pending<Result<Record>> HttpTransport::createRecord(Caller caller, Record record) {
    json fields = fieldsJson(record);
    // A ranking score's play travels beside its fields (docs/api.md).
    if (record.play)
        fields["play"] = {{"data", Base64::encode(record.play->data)},
                          {"seed", record.play->seed},
                          {"distance", record.play->distance},
                          {"homeruns", record.play->homeruns},
                          {"crushes", record.play->crushes}};
    // The play's bytes are already Base64 text at this point; dump() throws on strings that are
    // not valid UTF-8, which raw bytes could be.
    const std::string body = fields.dump();
    auto ex = co_await perform("POST", api::classRecords(record.className), body, caller);
    if (ex.error) co_return *ex.error;
    co_return recordFrom(ex.body);
}

Pending<Result<Record>> HttpTransport::updateRecord(Caller caller, Record record) {
    // Only the fields are sent; a play held by the record is not part of an update.
    const std::string body = fieldsJson(record).dump();
    auto ex = co_await perform("PUT", api::record(record.className, record.objectId), body, caller);
    if (ex.error) co_return *ex.error;
    co_return recordFrom(ex.body);
}

Pending<Status> HttpTransport::deleteRecord(Caller caller, std::string cls, std::string id) {
    auto ex = co_await perform("DELETE", api::record(cls, id), std::nullopt, caller);
    if (ex.error) co_return *ex.error;
    co_return Done{};
}

Pending<Result<Record>> HttpTransport::getRecord(std::string cls, std::string id) {
    const Caller anyone;
    auto ex = co_await perform("GET", api::record(cls, id), std::nullopt, anyone);
    if (ex.error) co_return *ex.error;
    co_return recordFrom(ex.body);
}

namespace {

std::string queryString(const Query& q, bool count) {
    std::string s = api::classRecords(q.className) + "?";
    // Each part appended ends in '&'. Ordering by Score, descending, with a limit of 10 gives
    // "order=-Score&limit=10&" before the last character is dropped.
    if (!q.orderField.empty()) s += "order=" + std::string(q.descending ? "-" : "") + api::escape(q.orderField) + "&";
    if (q.limit && !count) s += "limit=" + std::to_string(*q.limit) + "&";
    if (q.greaterThan)
        s += "gt." + api::escape(q.greaterThan->field) + "=" + std::to_string(q.greaterThan->value) + "&";
    if (count) s += "count=1&";
    if (q.mine) s += "owner=me&";
    // Removes the last '&', or the '?' itself when the query added nothing, so no separator is
    // left dangling.
    s.pop_back();
    return s;
}

}  // namespace

Pending<Result<std::vector<Record>>> HttpTransport::find(Caller caller, Query q) {
    // Tokens go along only when the query asks for the caller's own records; other searches are
    // sent without them.
    const Caller who = q.mine ? caller : Caller();
    auto ex = co_await perform("GET", queryString(q, false), std::nullopt, who);
    if (ex.error) co_return *ex.error;
    auto results = ex.body.find("results");
    if (results == ex.body.end() || !results->is_array()) co_return badAnswer();
    std::vector<Record> out;
    for (const auto& j : *results) {
        auto r = recordFrom(j);
        // A single malformed record fails the whole search, so the list is never shorter than what
        // the server sent.
        if (!r) co_return r.error();
        out.push_back(std::move(r.value()));
    }
    co_return out;
}

Pending<Result<std::int64_t>> HttpTransport::count(Caller caller, Query q) {
    const Caller who = q.mine ? caller : Caller();
    auto ex = co_await perform("GET", queryString(q, true), std::nullopt, who);
    if (ex.error) co_return *ex.error;
    auto n = ex.body.find("count");
    if (n == ex.body.end() || !n->is_number_integer()) co_return badAnswer();
    if (n->is_number_unsigned() && n->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        co_return badAnswer();
    const auto count = n->get<std::int64_t>();
    if (count < 0) co_return badAnswer();
    co_return count;
}

Pending<Result<Record>> HttpTransport::rankOf(std::string cls, std::string name) {
    const Caller anyone;
    auto ex = co_await perform("GET", api::rankOf(cls, name), std::nullopt, anyone);
    if (ex.error) co_return *ex.error;
    auto r = recordFrom(ex.body);
    // recordFrom treats rank and total as optional, but here they are the point of the request, so
    // an answer without either is refused.
    if (r && (!r.value().rank || !r.value().total)) co_return badAnswer();
    co_return r;
}

Pending<Result<StoredPlay>> HttpTransport::getPlay(Caller caller, std::string playId, bool withData) {
    auto ex = co_await perform("GET", api::play(playId, withData), std::nullopt, caller);
    if (ex.error) co_return *ex.error;
    StoredPlay p;
    const json& j = ex.body;
    std::string data;
    // Takes its limits from the type of the member it fills, so one lambda serves them all: for a
    // 32-bit signed member, 2147483648 returns false and leaves the member untouched.
    auto number = [&](const char* name, auto& out) {
        auto it = j.find(name);
        if (it == j.end() || !it->is_number_integer()) return false;
        const auto v = it->get<std::int64_t>();
        using T = std::remove_reference_t<decltype(out)>;
        if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return false;
        out = static_cast<T>(v);
        return true;
    };
    if (!textMember(j, "id", p.id, true) || !textMember(j, "className", p.className, true) ||
        !textMember(j, "objectId", p.recordId, false) || !textMember(j, "name", p.name, false) ||
        !textMember(j, "state", p.state, true) || !textMember(j, "reason", p.reason, false) ||
        !textMember(j, "data", data, false) || !number("Score", p.score) || !number("seed", p.seed) ||
        !number("distance", p.distance) || !number("homeruns", p.homeruns) || !number("crushes", p.crushes))
        co_return badAnswer();
    // Missing or empty data is no error and leaves `p.data` empty; data that is present must
    // decode, or the whole answer is refused.
    if (!data.empty()) {
        auto bytes = Base64::decode(data, Service::kMaxPlayBytes);
        if (!bytes) co_return badAnswer();
        p.data = std::move(*bytes);
    }
    co_return p;
}

Pending<Result<Session>> HttpTransport::signUp(std::string userName, std::string password,
                                               std::string installationToken) {
    const std::string body = json{{"username", userName}, {"password", password}}.dump();
    // Only the installation token is set, so perform adds no session header.
    const Caller device{installationToken, {}};
    auto ex = co_await perform("POST", api::users(), body, device);
    if (ex.error) co_return *ex.error;
    co_return sessionFrom(ex.body);
}

Pending<Result<Session>> HttpTransport::logIn(std::string userName, std::string password,
                                              std::string installationToken) {
    const std::string body = json{{"username", userName}, {"password", password}}.dump();
    const Caller device{installationToken, {}};
    auto ex = co_await perform("POST", api::login(), body, device);
    if (ex.error) co_return *ex.error;
    co_return sessionFrom(ex.body);
}

Pending<Status> HttpTransport::logOut(std::string sessionToken) {
    const Caller holder{{}, sessionToken};
    auto ex = co_await perform("POST", api::logout(), std::nullopt, holder);
    if (ex.error) co_return *ex.error;
    co_return Done{};
}

Pending<Result<int>> HttpTransport::logOutEverywhere(std::string sessionToken) {
    const Caller holder{{}, sessionToken};
    // Goes to the same path as logOut; this body is what tells the two requests apart.
    const std::string body = R"({"all":true})";
    auto ex = co_await perform("POST", api::logout(), body, holder);
    if (ex.error) co_return *ex.error;
    auto n = ex.body.find("sessionsEnded");
    if (n == ex.body.end()) co_return 0;  // a server from before the count
    auto v = int32Of(*n);
    if (!v || *v < 0) co_return badAnswer();
    co_return *v;
}

Pending<Result<User>> HttpTransport::currentUser(std::string sessionToken) {
    const Caller holder{{}, sessionToken};
    auto ex = co_await perform("GET", api::currentUser(), std::nullopt, holder);
    if (ex.error) co_return *ex.error;
    User user;
    if (!textMember(ex.body, "userId", user.id, false) || !textMember(ex.body, "username", user.name, true))
        co_return badAnswer();
    co_return user;
}

}  // namespace platform::backend
