#include "platform/backend/HttpTransport.h"

#include <cctype>
#include <limits>
#include <mutex>

#include <curl/curl.h>
#include <nlohmann/json.hpp>

namespace platform::backend {

using nlohmann::json;

namespace {

std::once_flag curlInit;

std::size_t collect(char* data, std::size_t size, std::size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

std::string escapeSegment(const std::string& s) {
    static const char* hexDigits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hexDigits[c >> 4];
            out += hexDigits[c & 15];
        }
    }
    return out;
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

Result<Record> recordFrom(const json& j) {
    if (!j.is_object() || !j.contains("objectId") || !j["objectId"].is_string() || !j.contains("fields") ||
        !j["fields"].is_object())
        return badAnswer();
    Record r;
    r.className = j.value("className", "");
    r.objectId = j["objectId"].get<std::string>();
    for (auto it = j["fields"].begin(); it != j["fields"].end(); ++it) {
        if (it->is_string()) {
            r.fields[it.key()] = it->get<std::string>();
        } else if (it->is_number_integer()) {
            auto v = it->get<std::int64_t>();
            if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
                return badAnswer();
            r.fields[it.key()] = static_cast<std::int32_t>(v);
        }
    }
    return r;
}

Result<Session> sessionFrom(const json& j) {
    if (!j.is_object() || !j.contains("sessionToken") || !j["sessionToken"].is_string()) return badAnswer();
    return Session{User{j.value("userId", ""), j.value("username", "")}, j["sessionToken"].get<std::string>()};
}

}  // namespace

// One request and its answer: a JSON body on success, an Error otherwise.
struct HttpTransport::Exchange {
    long status = 0;
    json body;
    std::optional<Error> error;
};

namespace {

HttpTransport::Exchange perform(CURL* curl, const std::string& method, const std::string& url, const std::string* body,
                                const Caller& caller, long connectMs, long totalMs) {
    HttpTransport::Exchange ex;
    std::string response;
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalMs);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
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
    if (!caller.installationToken.empty())
        headers = curl_slist_append(headers, ("X-Installation-Token: " + caller.installationToken).c_str());
    if (!caller.sessionToken.empty())
        headers = curl_slist_append(headers, ("X-Session-Token: " + caller.sessionToken).c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    if (rc != CURLE_OK) {
        const bool timeout = rc == CURLE_OPERATION_TIMEDOUT;
        ex.error = Error{
            timeout ? "timeout" : "network",
            std::string(timeout ? "The ranking server did not answer in time (" : "Cannot reach the ranking server (") +
                curl_easy_strerror(rc) + ")."};
        return ex;
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &ex.status);
    ex.body = json::parse(response, nullptr, false);
    if (ex.status >= 400) {
        if (ex.body.is_object() && ex.body.contains("error") && ex.body["error"].is_object())
            ex.error = Error{ex.body["error"].value("code", "error"),
                             ex.body["error"].value("message", "The server refused the request.")};
        else
            ex.error = Error{"http_" + std::to_string(ex.status),
                             "The ranking server answered HTTP " + std::to_string(ex.status) + "."};
    } else if (ex.body.is_discarded()) {
        ex.error = badAnswer();
    }
    return ex;
}

}  // namespace

HttpTransport::HttpTransport(std::string baseUrl, long connectTimeoutMs, long totalTimeoutMs)
    : baseUrl_(std::move(baseUrl)), connectTimeoutMs_(connectTimeoutMs), totalTimeoutMs_(totalTimeoutMs) {
    while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    curl_ = curl_easy_init();
}

HttpTransport::~HttpTransport() {
    if (curl_) curl_easy_cleanup(static_cast<CURL*>(curl_));
}

#define BB_PERFORM(method, path, body, caller) \
    perform(static_cast<CURL*>(curl_), method, url(path), body, caller, connectTimeoutMs_, totalTimeoutMs_)

bool HttpTransport::probe() {
    if (!curl_) return false;
    auto ex = BB_PERFORM("GET", "/api/health", nullptr, Caller{});
    return !ex.error || (ex.error->code != "network" && ex.error->code != "timeout");
}

Result<Installation> HttpTransport::createInstallation() {
    auto ex = BB_PERFORM("POST", "/api/installations", nullptr, Caller{});
    if (ex.error) return *ex.error;
    if (!ex.body.contains("installationToken") || !ex.body["installationToken"].is_string()) return badAnswer();
    return Installation{ex.body.value("installationId", ""), ex.body["installationToken"].get<std::string>()};
}

Result<Record> HttpTransport::createRecord(const Caller& caller, const Record& record) {
    const std::string body = fieldsJson(record).dump();
    auto ex = BB_PERFORM("POST", "/api/classes/" + escapeSegment(record.className), &body, caller);
    if (ex.error) return *ex.error;
    return recordFrom(ex.body);
}

Result<Record> HttpTransport::updateRecord(const Caller& caller, const Record& record) {
    const std::string body = fieldsJson(record).dump();
    auto ex = BB_PERFORM(
        "PUT", "/api/classes/" + escapeSegment(record.className) + "/" + escapeSegment(record.objectId), &body, caller);
    if (ex.error) return *ex.error;
    return recordFrom(ex.body);
}

Status HttpTransport::deleteRecord(const Caller& caller, const std::string& cls, const std::string& id) {
    auto ex = BB_PERFORM("DELETE", "/api/classes/" + escapeSegment(cls) + "/" + escapeSegment(id), nullptr, caller);
    if (ex.error) return *ex.error;
    return Done{};
}

Result<Record> HttpTransport::getRecord(const std::string& cls, const std::string& id) {
    auto ex = BB_PERFORM("GET", "/api/classes/" + escapeSegment(cls) + "/" + escapeSegment(id), nullptr, Caller{});
    if (ex.error) return *ex.error;
    return recordFrom(ex.body);
}

namespace {

std::string queryString(const Query& q, bool count) {
    std::string s = "/api/classes/" + escapeSegment(q.className) + "?";
    if (!q.orderField.empty()) s += "order=" + std::string(q.descending ? "-" : "") + escapeSegment(q.orderField) + "&";
    if (q.limit && !count) s += "limit=" + std::to_string(*q.limit) + "&";
    if (q.greaterThan)
        s += "gt." + escapeSegment(q.greaterThan->field) + "=" + std::to_string(q.greaterThan->value) + "&";
    if (count) s += "count=1&";
    s.pop_back();
    return s;
}

}  // namespace

Result<std::vector<Record>> HttpTransport::find(const Query& q) {
    auto ex = BB_PERFORM("GET", queryString(q, false), nullptr, Caller{});
    if (ex.error) return *ex.error;
    if (!ex.body.contains("results") || !ex.body["results"].is_array()) return badAnswer();
    std::vector<Record> out;
    for (const auto& j : ex.body["results"]) {
        auto r = recordFrom(j);
        if (!r) return r.error();
        out.push_back(std::move(r.value()));
    }
    return out;
}

Result<std::int64_t> HttpTransport::count(const Query& q) {
    auto ex = BB_PERFORM("GET", queryString(q, true), nullptr, Caller{});
    if (ex.error) return *ex.error;
    if (!ex.body.contains("count") || !ex.body["count"].is_number_integer()) return badAnswer();
    return ex.body["count"].get<std::int64_t>();
}

Result<Session> HttpTransport::signUp(const std::string& userName, const std::string& password) {
    const std::string body = json{{"username", userName}, {"password", password}}.dump();
    auto ex = BB_PERFORM("POST", "/api/users", &body, Caller{});
    if (ex.error) return *ex.error;
    return sessionFrom(ex.body);
}

Result<Session> HttpTransport::logIn(const std::string& userName, const std::string& password) {
    const std::string body = json{{"username", userName}, {"password", password}}.dump();
    auto ex = BB_PERFORM("POST", "/api/login", &body, Caller{});
    if (ex.error) return *ex.error;
    return sessionFrom(ex.body);
}

Status HttpTransport::logOut(const std::string& sessionToken) {
    auto ex = BB_PERFORM("POST", "/api/logout", nullptr, (Caller{{}, sessionToken}));
    if (ex.error) return *ex.error;
    return Done{};
}

Result<User> HttpTransport::currentUser(const std::string& sessionToken) {
    auto ex = BB_PERFORM("GET", "/api/users/me", nullptr, (Caller{{}, sessionToken}));
    if (ex.error) return *ex.error;
    return User{ex.body.value("userId", ""), ex.body.value("username", "")};
}

#undef BB_PERFORM

}  // namespace platform::backend
