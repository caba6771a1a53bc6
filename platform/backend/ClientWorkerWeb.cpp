// The client's worker in the browser build, which has no threads: the operations run on the
// main thread, one after another in the order asked. An operation runs until its transport has
// to wait for a fetch; the fetch's answer, which arrives in the browser's event loop between
// frames, resumes it, and when it has ended the next one starts. Under Node.js (headless runs)
// the requests are synchronous, so each operation ends inside the call that asked for it,
// exactly as the desktop's worker thread ends it before the next frame's delivery.
#include "platform/backend/Client.h"

#include <coroutine>

#include "platform/backend/Cancel.h"
#include "platform/backend/Transport.h"

namespace platform::backend {

namespace {

// A coroutine nobody waits for (it runs one operation and then the rest of the queue).
struct Detached {
    struct promise_type {
        Detached get_return_object() { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
};

}  // namespace

void Client::startWorker() {}

Client::~Client() {
    // What has not ended yet is dropped with the client, as on the desktop it is for a server:
    // its answers, should they still come, find no operation to resume (the transport goes
    // with the client).
    stopping_ = true;
    work_.clear();
    cancel_->cancel();
}

void Client::post(Job work) {
    if (stopping_) return;
    work_.push_back(std::move(work));
    run();
}

void Client::run() {
    if (pumping_) return;
    pumping_ = true;
    while (!busy_ && !stopping_ && !work_.empty()) {
        current_ = std::move(work_.front());
        work_.pop_front();
        busy_ = true;
        // The job's coroutine frame refers to current_'s captures: current_ lives until it ends.
        [](Client* self) -> Detached {
            try {
                co_await self->current_();
            } catch (...) {
                // As on the desktop: every operation turns its own failures into its completion;
                // this only keeps the game alive whatever else goes wrong.
                if (self->config_.log)
                    self->complete([log = self->config_.log] { log("backend: an operation failed unexpectedly"); });
            }
            self->busy_ = false;
            // Ended later, from an answer: go on with the queue from here.
            if (!self->pumping_) self->run();
        }(this);
    }
    pumping_ = false;
}

void Client::waitUntilIdle() {
    // Nothing to wait for under Node.js (see above); a browser cannot block its main thread,
    // and only headless runs ask.
}

}  // namespace platform::backend
