#include "platform/backend/HttpTransport.h"

#include <limits>
#include <mutex>
#include <optional>
#include <type_traits>

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include "platform/backend/ApiPaths.h"
#include "platform/backend/Base64.h"
#include "platform/backend/Cancel.h"
#include "platform/backend/Secrets.h"

namespace platform::backend {

using nlohmann::json;

namespace {

std::once_flag curlInit;

// No answer of this API comes near this (a thousand records of the longest names are below a
// megabyte): a larger one is refused before it takes the game's memory.
constexpr std::size_t kMaxAnswerBytes = 8 * 1024 * 1024;

struct Collected {
    std::string body;
    bool tooLarge = false;
};

std::size_t collect(char* data, std::size_t size, std::size_t n, void* out) {
    auto* c = static_cast<Collected*>(out);
    if (c->body.size() + size * n > kMaxAnswerBytes) {
        c->tooLarge = true;
        return 0;  // ends the transfer
    }
    c->body.append(data, size * n);
    return size * n;
}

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

Error badAnswer() {
    return Error{"bad_response", "The ranking server sent an answer this game does not understand."};
}

// The member `name` of an object as text: nothing when it is missing (and not `required`) or of
// another type. Every read of an answer goes through these, so a wrong type is a bad answer, never
// an exception.
bool textMember(const json& j, const char* name, std::string& out, bool required) {
    auto it = j.find(name);
    if (it == j.end()) return !required;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

std::optional<std::int32_t> int32Of(const json& v) {
    if (!v.is_number_integer()) return std::nullopt;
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
    if (!j.is_object() || !textMember(j, "className", r.className, false) ||
        !textMember(j, "objectId", r.objectId, true) || r.objectId.empty())
        return badAnswer();
    auto fields = j.find("fields");
    if (fields == j.end() || !fields->is_object()) return badAnswer();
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
        if (!v || *v < 1) return badAnswer();
        r.rank = *v;
    }
    if (auto total = j.find("total"); total != j.end()) {
        if (!total->is_number_integer() || (total->is_number_unsigned() && total->get<std::uint64_t>() > INT64_MAX))
            return badAnswer();
        const auto n = total->get<std::int64_t>();
        // A score waiting for its verifier is not counted yet, and takes its place once it is: it
        // may stand one past the total.
        const bool waits = j.contains("submission") && j.value("state", "") == "pending";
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
        const auto score = sub->is_object() ? sub->find("Score") : sub->end();
        if (!sub->is_object() || !textMember(*sub, "play", s.playId, true) ||
            !textMember(*sub, "state", s.state, true) || !textMember(*sub, "reason", s.reason, false) ||
            score == sub->end() || !int32Of(*score))
            return badAnswer();
        s.score = *int32Of(*score);
        r.submission = std::move(s);
    }
    return r;
}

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
    long status = 0;
    json body;
    std::optional<Error> error;
};

namespace {

// What a failed transfer means to the player: the server is away (network), slow (timeout), or
// there and answering something that is not this API (bad_response).
Error transferError(CURLcode rc, bool tooLarge) {
    switch (rc) {
    case CURLE_OPERATION_TIMEDOUT:
        return Error{"timeout",
                     std::string("The ranking server did not answer in time (") + curl_easy_strerror(rc) + ")."};
    case CURLE_WRITE_ERROR:
        if (tooLarge) return Error{"bad_response", "The ranking server sent an answer far larger than any it should."};
        [[fallthrough]];
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_PARTIAL_FILE:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
        return Error{"bad_response", std::string("The ranking server sent an answer this game does not understand (") +
                                         curl_easy_strerror(rc) + ")."};
    default:
        return Error{"network", std::string("Cannot reach the ranking server (") + curl_easy_strerror(rc) + ")."};
    }
}

Error cancelledError() {
    return Error{"cancelled", "The game stopped waiting for the ranking server."};
}

// Runs the prepared transfer of `curl` to its end inside `multi`, whose wait a cancel from
// another thread wakes at once (curl_multi_wakeup); a blocking curl_easy_perform could only be
// left when the server answers or the timeouts run out. Nothing when the transfer ran to its
// end (`rc` then says how); otherwise why it did not.
std::optional<Error> transfer(CURL* curl, CURLM* multi, Cancel& cancel, CURLcode& rc) {
    if (cancel.cancelled()) return cancelledError();
    if (const CURLMcode mc = curl_multi_add_handle(multi, curl); mc != CURLM_OK)
        return Error{"network", std::string("Cannot reach the ranking server (") + curl_multi_strerror(mc) + ")."};
    cancel.setWaker([multi] { curl_multi_wakeup(multi); });
    std::optional<Error> failure;
    bool finished = false;
    while (!finished) {
        if (cancel.cancelled()) {
            failure = cancelledError();
            break;
        }
        int running = 0;
        CURLMcode mc = curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* m = curl_multi_info_read(multi, &queued)) {
            if (m->msg == CURLMSG_DONE && m->easy_handle == curl) {
                rc = m->data.result;
                finished = true;
            }
        }
        if (finished) break;
        // The timeouts of the transfer bound this wait too: libcurl ends the transfer by them.
        if (mc == CURLM_OK && running > 0) mc = curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        if (mc != CURLM_OK || running == 0) {
            failure = Error{"network",
                            std::string("Cannot reach the ranking server (") +
                                (mc != CURLM_OK ? curl_multi_strerror(mc) : "the transfer ended unfinished") + ")."};
            break;
        }
    }
    cancel.setWaker(nullptr);
    curl_multi_remove_handle(multi, curl);
    return failure;
}

HttpTransport::Exchange perform(CURL* curl, CURLM* multi, Cancel& cancel, const std::string& method,
                                const std::string& url, const std::string* body, const Caller& caller, long connectMs,
                                long totalMs) {
    HttpTransport::Exchange ex;
    Collected response;
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalMs);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxAnswerBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response);
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
    if (body) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
    } else if (method == "POST" || method == "PUT") {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, 0L);
    }
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    headers = curl_slist_append(headers, "Accept: application/json");
    // Tokens come from this game's own identity file or the server's answers; a malformed one is
    // never put in a header.
    if (!caller.installationToken.empty() && Secrets::wellFormedToken(caller.installationToken))
        headers = curl_slist_append(headers, ("X-Installation-Token: " + caller.installationToken).c_str());
    if (!caller.sessionToken.empty() && Secrets::wellFormedToken(caller.sessionToken))
        headers = curl_slist_append(headers, ("X-Session-Token: " + caller.sessionToken).c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    CURLcode rc = CURLE_OK;
    const std::optional<Error> unfinished = transfer(curl, multi, cancel, rc);
    curl_slist_free_all(headers);
    if (unfinished) {
        ex.error = *unfinished;
        return ex;
    }
    if (rc == CURLE_FILESIZE_EXCEEDED) {
        response.tooLarge = true;
        rc = CURLE_WRITE_ERROR;
    }
    if (rc != CURLE_OK) {
        ex.error = transferError(rc, response.tooLarge);
        return ex;
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &ex.status);
    ex.body = json::parse(response.body, nullptr, false);
    if (ex.status < 200 || ex.status >= 300) {
        std::string code, message;
        const json* err = nullptr;
        if (ex.body.is_object()) {
            auto it = ex.body.find("error");
            if (it != ex.body.end() && it->is_object()) err = &*it;
        }
        if (err && textMember(*err, "code", code, true) && textMember(*err, "message", message, true) && !code.empty())
            ex.error = Error{code, message};
        else
            ex.error = Error{"http_" + std::to_string(ex.status),
                             "The ranking server answered HTTP " + std::to_string(ex.status) + "."};
    } else if (!ex.body.is_object()) {
        ex.error = badAnswer();
    }
    return ex;
}

}  // namespace

HttpTransport::HttpTransport(std::string baseUrl, long connectTimeoutMs, long totalTimeoutMs,
                             std::shared_ptr<Cancel> cancel)
    : baseUrl_(std::move(baseUrl)),
      connectTimeoutMs_(connectTimeoutMs),
      totalTimeoutMs_(totalTimeoutMs),
      cancel_(cancel ? std::move(cancel) : std::make_shared<Cancel>()) {
    while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    curl_ = curl_easy_init();
    multi_ = curl_multi_init();
}

HttpTransport::~HttpTransport() {
    if (curl_) curl_easy_cleanup(static_cast<CURL*>(curl_));
    // After the easy handle, which is never left in it: the connection kept alive goes with it.
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

#define BB_PERFORM(method, path, body, caller)                                                                 \
    perform(static_cast<CURL*>(curl_), static_cast<CURLM*>(multi_), *cancel_, method, url(path), body, caller, \
            connectTimeoutMs_, totalTimeoutMs_)

bool HttpTransport::probe() {
    if (!curl_ || !multi_) return false;
    auto ex = BB_PERFORM("GET", api::health(), nullptr, Caller{});
    return !ex.error || (ex.error->code != "network" && ex.error->code != "timeout");
}

Result<ServerInfo> HttpTransport::health() {
    if (!curl_ || !multi_) return Error{"network", "Cannot reach the ranking server (libcurl did not start)."};
    auto ex = BB_PERFORM("GET", api::health(), nullptr, Caller{});
    const Error notOurs{"not_ranking_server",
                        "The server at this address answers, but it is not a Blast Batter ranking server."};
    if (ex.error) {
        const std::string& code = ex.error->code;
        if (code == "network" || code == "timeout" || code == "cancelled") return *ex.error;
        // Busy, or a proxy in front of a server that is away: a server that cannot serve now,
        // whatever it is.
        if (code == "rate_limited" || ex.status == 429 || ex.status == 502 || ex.status == 503 || ex.status == 504)
            return Error{"unavailable", ex.error->message};
        return notOurs;
    }
    ServerInfo info;
    auto ok = ex.body.find("ok");
    if (ok == ex.body.end() || !ok->is_boolean() || !ok->get<bool>() ||
        !textMember(ex.body, "service", info.service, true) || info.service != kServiceName ||
        !textMember(ex.body, "engine", info.engine, false))
        return notOurs;
    return info;
}

Result<Installation> HttpTransport::createInstallation() {
    auto ex = BB_PERFORM("POST", api::installations(), nullptr, Caller{});
    if (ex.error) return *ex.error;
    Installation inst;
    if (!textMember(ex.body, "installationId", inst.id, false) ||
        !textMember(ex.body, "installationToken", inst.token, true))
        return badAnswer();
    return inst;
}

Result<Record> HttpTransport::createRecord(const Caller& caller, const Record& record) {
    json fields = fieldsJson(record);
    // A ranking score's play travels beside its fields (docs/api.md).
    if (record.play)
        fields["play"] = {{"data", Base64::encode(record.play->data)},
                          {"seed", record.play->seed},
                          {"distance", record.play->distance},
                          {"homeruns", record.play->homeruns},
                          {"crushes", record.play->crushes}};
    const std::string body = fields.dump();
    auto ex = BB_PERFORM("POST", api::classRecords(record.className), &body, caller);
    if (ex.error) return *ex.error;
    return recordFrom(ex.body);
}

Result<Record> HttpTransport::updateRecord(const Caller& caller, const Record& record) {
    const std::string body = fieldsJson(record).dump();
    auto ex = BB_PERFORM("PUT", api::record(record.className, record.objectId), &body, caller);
    if (ex.error) return *ex.error;
    return recordFrom(ex.body);
}

Status HttpTransport::deleteRecord(const Caller& caller, const std::string& cls, const std::string& id) {
    auto ex = BB_PERFORM("DELETE", api::record(cls, id), nullptr, caller);
    if (ex.error) return *ex.error;
    return Done{};
}

Result<Record> HttpTransport::getRecord(const std::string& cls, const std::string& id) {
    auto ex = BB_PERFORM("GET", api::record(cls, id), nullptr, Caller{});
    if (ex.error) return *ex.error;
    return recordFrom(ex.body);
}

namespace {

std::string queryString(const Query& q, bool count) {
    std::string s = api::classRecords(q.className) + "?";
    if (!q.orderField.empty()) s += "order=" + std::string(q.descending ? "-" : "") + api::escape(q.orderField) + "&";
    if (q.limit && !count) s += "limit=" + std::to_string(*q.limit) + "&";
    if (q.greaterThan)
        s += "gt." + api::escape(q.greaterThan->field) + "=" + std::to_string(q.greaterThan->value) + "&";
    if (count) s += "count=1&";
    if (q.mine) s += "owner=me&";
    s.pop_back();
    return s;
}

}  // namespace

Result<std::vector<Record>> HttpTransport::find(const Caller& caller, const Query& q) {
    auto ex = BB_PERFORM("GET", queryString(q, false), nullptr, q.mine ? caller : Caller{});
    if (ex.error) return *ex.error;
    auto results = ex.body.find("results");
    if (results == ex.body.end() || !results->is_array()) return badAnswer();
    std::vector<Record> out;
    for (const auto& j : *results) {
        auto r = recordFrom(j);
        if (!r) return r.error();
        out.push_back(std::move(r.value()));
    }
    return out;
}

Result<std::int64_t> HttpTransport::count(const Caller& caller, const Query& q) {
    auto ex = BB_PERFORM("GET", queryString(q, true), nullptr, q.mine ? caller : Caller{});
    if (ex.error) return *ex.error;
    auto n = ex.body.find("count");
    if (n == ex.body.end() || !n->is_number_integer()) return badAnswer();
    if (n->is_number_unsigned() && n->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) return badAnswer();
    const auto count = n->get<std::int64_t>();
    if (count < 0) return badAnswer();
    return count;
}

Result<Record> HttpTransport::rankOf(const std::string& cls, const std::string& name) {
    auto ex = BB_PERFORM("GET", api::rankOf(cls, name), nullptr, Caller{});
    if (ex.error) return *ex.error;
    auto r = recordFrom(ex.body);
    if (r && (!r.value().rank || !r.value().total)) return badAnswer();
    return r;
}

Result<StoredPlay> HttpTransport::getPlay(const Caller& caller, const std::string& playId, bool withData) {
    auto ex = BB_PERFORM("GET", api::play(playId, withData), nullptr, caller);
    if (ex.error) return *ex.error;
    StoredPlay p;
    const json& j = ex.body;
    std::string data;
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
        return badAnswer();
    if (!data.empty()) {
        auto bytes = Base64::decode(data, Service::kMaxPlayBytes);
        if (!bytes) return badAnswer();
        p.data = std::move(*bytes);
    }
    return p;
}

Result<Session> HttpTransport::signUp(const std::string& userName, const std::string& password,
                                      const std::string& installationToken) {
    const std::string body = json{{"username", userName}, {"password", password}}.dump();
    auto ex = BB_PERFORM("POST", api::users(), &body, (Caller{installationToken, {}}));
    if (ex.error) return *ex.error;
    return sessionFrom(ex.body);
}

Result<Session> HttpTransport::logIn(const std::string& userName, const std::string& password,
                                     const std::string& installationToken) {
    const std::string body = json{{"username", userName}, {"password", password}}.dump();
    auto ex = BB_PERFORM("POST", api::login(), &body, (Caller{installationToken, {}}));
    if (ex.error) return *ex.error;
    return sessionFrom(ex.body);
}

Status HttpTransport::logOut(const std::string& sessionToken) {
    auto ex = BB_PERFORM("POST", api::logout(), nullptr, (Caller{{}, sessionToken}));
    if (ex.error) return *ex.error;
    return Done{};
}

Result<int> HttpTransport::logOutEverywhere(const std::string& sessionToken) {
    const std::string body = R"({"all":true})";
    auto ex = BB_PERFORM("POST", api::logout(), &body, (Caller{{}, sessionToken}));
    if (ex.error) return *ex.error;
    auto n = ex.body.find("sessionsEnded");
    if (n == ex.body.end()) return 0;  // a server from before the count
    auto v = int32Of(*n);
    if (!v || *v < 0) return badAnswer();
    return *v;
}

Result<User> HttpTransport::currentUser(const std::string& sessionToken) {
    auto ex = BB_PERFORM("GET", api::currentUser(), nullptr, (Caller{{}, sessionToken}));
    if (ex.error) return *ex.error;
    User user;
    if (!textMember(ex.body, "userId", user.id, false) || !textMember(ex.body, "username", user.name, true))
        return badAnswer();
    return user;
}

#undef BB_PERFORM

}  // namespace platform::backend
