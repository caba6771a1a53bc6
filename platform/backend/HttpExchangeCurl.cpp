// HTTP requests on the desktop: libcurl, synchronously, on the client's worker thread. One
// connection is kept alive between calls.
#include <curl/curl.h>

#include <mutex>

#include "platform/backend/HttpExchange.h"

namespace platform::backend {

namespace {

std::once_flag curlInit;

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

class CurlExchange : public HttpExchange {
public:
    CurlExchange() {
        std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        curl_ = curl_easy_init();
    }
    ~CurlExchange() override {
        if (curl_) curl_easy_cleanup(curl_);
    }

    Pending<HttpAnswer> send(HttpRequest request) override { return immediately(perform(request)); }

private:
    HttpAnswer perform(const HttpRequest& request) {
        HttpAnswer answer;
        if (!curl_) {
            answer.failure = Error{"network", "Cannot reach the ranking server (libcurl did not start)."};
            return answer;
        }
        Collected response;
        CURL* curl = curl_;
        curl_easy_reset(curl);
        curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, request.totalTimeoutMs);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxAnswerBytes));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response);
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (request.body) {
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body->c_str());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body->size()));
        }
        curl_slist* headers = nullptr;
        for (const auto& [name, value] : request.headers)
            headers = curl_slist_append(headers, (name + ": " + value).c_str());
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        CURLcode rc = curl_easy_perform(curl);
        curl_slist_free_all(headers);
        if (rc == CURLE_FILESIZE_EXCEEDED) {
            response.tooLarge = true;
            rc = CURLE_WRITE_ERROR;
        }
        if (rc != CURLE_OK) {
            answer.failure = transferError(rc, response.tooLarge);
            return answer;
        }
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
        answer.body = std::move(response.body);
        return answer;
    }

    CURL* curl_ = nullptr;
};

}  // namespace

std::unique_ptr<HttpExchange> HttpExchange::make() {
    return std::make_unique<CurlExchange>();
}

}  // namespace platform::backend
