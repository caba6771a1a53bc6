// HTTP requests in the browser build. In a browser: the browser's fetch, to the page's own
// server; the answer arrives in the event loop between frames and resumes the operation that
// waits for it (Pending.h). Under Node.js (headless runs of the browser build): a synchronous
// request, so the answer is there before send() returns, as libcurl's is on the desktop, and a
// headless run delivers every completion in the same frame as the desktop build does.
// The JavaScript side is HttpExchangeFetch.js.
#include <emscripten.h>

#include <coroutine>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/backend/Cancel.h"
#include "platform/backend/HttpExchange.h"

extern "C" {
// Starts the request `id`; its answer comes back through bb_http_answer, before this returns
// under Node.js, later in a browser.
void bb_http_send(int id, const char* method, const char* url, const char* body, int bodyLength, int hasBody,
                  const char* headersJson, int connectTimeoutMs, int totalTimeoutMs);
}

namespace platform::backend {

namespace {

// One request on its way: where its answer goes.
struct Slot {
    HttpAnswer answer;
    bool answered = false;
    bool cancelled = false;
    std::coroutine_handle<> waiting;
};

std::map<int, Slot*>& slots() {
    static std::map<int, Slot*> m;
    return m;
}
int nextId = 1;

class FetchExchange : public HttpExchange {
public:
    explicit FetchExchange(std::shared_ptr<Cancel> cancel) : cancel_(std::move(cancel)) {}
    ~FetchExchange() override {
        // Answers still to come find nothing to resume: the client that asked is gone.
        for (int id : outstanding_) {
            auto it = slots().find(id);
            if (it != slots().end()) it->second->cancelled = true;
        }
    }

    Pending<HttpAnswer> send(HttpRequest request) override {
        struct Wait {
            FetchExchange& self;
            const HttpRequest& request;
            Slot slot;
            int id = 0;
            bool await_ready() {
                // Cancelled (the game quits, or changes server): no request goes out any more.
                if (self.cancel_->cancelled()) {
                    slot.answer.failure = cancelledError();
                    slot.answered = true;
                    return true;
                }
                id = nextId++;
                slots()[id] = &slot;
                self.outstanding_.insert(id);
                nlohmann::json headers = nlohmann::json::object();
                for (const auto& [name, value] : request.headers) headers[name] = value;
                const std::string headerText = headers.dump();
                bb_http_send(id, request.method.c_str(), request.url.c_str(), request.body ? request.body->data() : "",
                             request.body ? static_cast<int>(request.body->size()) : 0, request.body ? 1 : 0,
                             headerText.c_str(), static_cast<int>(request.connectTimeoutMs),
                             static_cast<int>(request.totalTimeoutMs));
                if (slot.answered) self.outstanding_.erase(id);
                return slot.answered;
            }
            void await_suspend(std::coroutine_handle<> h) { slot.waiting = h; }
            HttpAnswer await_resume() {
                self.outstanding_.erase(id);
                // An answer that came after the cancel is not taken.
                if (self.cancel_->cancelled() && !slot.answer.failure) slot.answer.failure = cancelledError();
                return std::move(slot.answer);
            }
        };
        Wait wait{*this, request, {}, 0};
        co_return co_await wait;
    }

private:
    std::shared_ptr<Cancel> cancel_;
    std::set<int> outstanding_;
};

}  // namespace

Error cancelledError() {
    return Error{"cancelled", "The game stopped waiting for the ranking server."};
}

std::unique_ptr<HttpExchange> HttpExchange::make(std::shared_ptr<Cancel> cancel) {
    return std::make_unique<FetchExchange>(cancel ? std::move(cancel) : std::make_shared<Cancel>());
}

}  // namespace platform::backend

// The answer to request `id`: an HTTP status and body, or a failure (code and message).
extern "C" EMSCRIPTEN_KEEPALIVE void bb_http_answer(int id, int status, const char* body, int bodyLength,
                                                    const char* failureCode, const char* failureMessage) {
    using namespace platform::backend;
    auto it = slots().find(id);
    if (it == slots().end()) return;
    Slot* slot = it->second;
    slots().erase(it);
    if (slot->cancelled) return;
    if (failureCode && *failureCode) {
        slot->answer.failure = Error{failureCode, failureMessage ? failureMessage : ""};
    } else {
        slot->answer.status = status;
        slot->answer.body.assign(body ? body : "", static_cast<std::size_t>(bodyLength > 0 ? bodyLength : 0));
    }
    slot->answered = true;
    if (slot->waiting) slot->waiting.resume();
}
