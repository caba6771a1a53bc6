/*
 * Turns the store's results into HTTP answers. An error goes through fromError, which takes its
 * status from statusOf; a success goes through ok, with JSON from a record or session builder.
 * callerOf works the other way and puts the request's two tokens into the form the store takes. No
 * changing state is shared between calls.
 */
#include "server/ApiReplies.h"

#include <map>

#include "server/RecordJson.h"

namespace server::api {

namespace pb = platform::backend;
using nlohmann::json;

int statusOf(const std::string& code) {
    // Built once, on the first call, which the language guards between threads, and only read
    // after that.
    static const std::map<std::string, int> table{
        {"invalid_request", 400},   {"invalid_field", 400},   {"invalid_query", 400},    {"unknown_class", 404},
        {"invalid_user_name", 400}, {"weak_password", 400},   {"invalid_password", 400}, {"unauthorized", 401},
        {"invalid_session", 401},   {"login_failed", 401},    {"not_logged_in", 401},    {"forbidden", 403},
        {"not_found", 404},         {"user_name_taken", 409}, {"name_taken", 409},       {"rate_limited", 429},
        {"unavailable", 503},       {"login_locked", 429}};
    auto it = table.find(code);
    // A new client error needs a row in the table, or it is answered as a server failure.
    return it == table.end() ? 500 : it->second;
}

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

json placedRecordJson(const pb::Record& r) {
    json answer = RecordJson::of(r);
    // A value the store did not set is left out of the JSON, not sent as null.
    if (r.ranked) answer["ranked"] = *r.ranked;
    if (r.rank) answer["rank"] = *r.rank;
    if (r.total) answer["total"] = *r.total;
    if (r.outcome) answer["outcome"] = *r.outcome;
    return answer;
}

json sessionJson(const pb::Session& s) {
    return json{{"userId", s.user.id}, {"username", s.user.name}, {"sessionToken", s.token}};
}

pb::Caller callerOf(const ApiHandler::Call& call) {
    return pb::Caller{call.request.installationToken, call.request.sessionToken};
}

ApiResponse methodNotAllowed(const std::string& allow) {
    auto r = ApiHandler::error(405, "method_not_allowed", "Use " + allow + " here.");
    r.allow = allow;
    return r;
}

}  // namespace server::api
