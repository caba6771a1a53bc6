// The installations, users and sessions routes.
#include "server/ApiHandler.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "server/ApiQuery.h"
#include "server/ApiReplies.h"

namespace server {

namespace pb = platform::backend;
using nlohmann::json;
using namespace api;

ApiResponse ApiHandler::newInstallation(const Call& call) {
    if (!installations_.allow("n:" + call.request.peer)) {
        auto r = error(429, "rate_limited", "Too many new installations from this address. Please try again later.");
        // When the next one is free: the bucket fills one token in 1 / rate seconds.
        r.retryAfter = static_cast<int>(std::ceil(1.0 / limits_.installationRate));
        return r;
    }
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

ApiResponse ApiHandler::openSession(const Call& call, bool newUser) {
    ApiResponse bad;
    auto body = parseBody(call.request.body, bad);
    if (!body) return bad;
    std::string user, password;
    if (!credentials(*body, user, password, bad)) return bad;
    // The installation the user logs in on, when the request names it: its records become theirs.
    const std::string& installation = call.request.installationToken;
    auto s = newUser ? service_.signUp(user, password, installation) : service_.logIn(user, password, installation);
    if (!s) return fromError(s.error());
    return ok(newUser ? 201 : 200, sessionJson(s.value()));
}

ApiResponse ApiHandler::logOut(const Call& call) {
    // {"all": true} ends the user's sessions on every device; no body, or false, only this one.
    bool all = false;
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
    auto s = service_.logOut(call.request.sessionToken);
    if (!s) return fromError(s.error());
    return ok(200, json{{"loggedOut", true}, {"sessionsEnded", 1}});
}

ApiResponse ApiHandler::currentUser(const Call& call) {
    auto u = service_.currentUser(call.request.sessionToken);
    if (!u) return fromError(u.error());
    return ok(200, json{{"userId", u.value().id}, {"username", u.value().name}});
}

}  // namespace server
