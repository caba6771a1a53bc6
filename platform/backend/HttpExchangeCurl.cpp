// HTTP requests on the desktop: libcurl, synchronously, on the client's worker thread. One
// connection is kept alive between calls. The transfer runs in a multi handle, whose wait a
// cancel from another thread wakes at once (curl_multi_wakeup): a blocking curl_easy_perform
// could only be left when the server answers or the timeouts run out.
#include <curl/curl.h>

#include <mutex>
#include <optional>

#include "platform/backend/Cancel.h"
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

// Runs the prepared transfer of `curl` to its end inside `multi`. Nothing when the transfer ran
// to its end (`rc` then says how); otherwise why it did not.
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

class CurlExchange : public HttpExchange {
public:
    explicit CurlExchange(std::shared_ptr<Cancel> cancel) : cancel_(std::move(cancel)) {
        std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        curl_ = curl_easy_init();
        multi_ = curl_multi_init();
    }
    ~CurlExchange() override {
        if (curl_) curl_easy_cleanup(curl_);
        // After the easy handle, which is never left in it: the connection kept alive goes with it.
        if (multi_) curl_multi_cleanup(multi_);
    }

    Pending<HttpAnswer> send(HttpRequest request) override { return immediately(perform(request)); }

private:
    HttpAnswer perform(const HttpRequest& request) {
        HttpAnswer answer;
        if (!curl_ || !multi_) {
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
        std::string line;
        for (const auto& [name, value] : request.headers) {
            line.assign(name).append(": ").append(value);
            headers = curl_slist_append(headers, line.c_str());
        }
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        CURLcode rc = CURLE_OK;
        const std::optional<Error> unfinished = transfer(curl, multi_, *cancel_, rc);
        curl_slist_free_all(headers);
        if (unfinished) {
            answer.failure = *unfinished;
            return answer;
        }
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

    std::shared_ptr<Cancel> cancel_;
    CURL* curl_ = nullptr;
    CURLM* multi_ = nullptr;
};

}  // namespace

Error cancelledError() {
    return Error{"cancelled", "The game stopped waiting for the ranking server."};
}

std::unique_ptr<HttpExchange> HttpExchange::make(std::shared_ptr<Cancel> cancel) {
    return std::make_unique<CurlExchange>(cancel ? std::move(cancel) : std::make_shared<Cancel>());
}

}  // namespace platform::backend
