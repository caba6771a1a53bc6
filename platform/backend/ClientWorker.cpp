// The client's worker on the desktop: a thread of its own, which runs the operations one after
// another. Its transports answer synchronously, so each operation's work runs to its end in one
// go there (Pending.h).
#include "platform/backend/Client.h"

#include <stdexcept>

#include "platform/backend/Cancel.h"
#include "platform/backend/Transport.h"

namespace platform::backend {

void Client::startWorker() {
    worker_ = std::thread([this] { run(); });
}

Client::~Client() {
    std::deque<Job> dropped;
    {
        std::lock_guard lock(workMutex_);
        stopping_ = true;
        // A server may take its time to answer, or never answer: quitting never waits for it.
        if (!config_.serverUrl.empty()) dropped.swap(work_);
    }
    if (!config_.serverUrl.empty()) cancel_->cancel();
    workCv_.notify_all();
    worker_.join();
}

void Client::post(Job work) {
    {
        std::lock_guard lock(workMutex_);
        work_.push_back(std::move(work));
    }
    workCv_.notify_one();
}

void Client::run() {
    while (true) {
        Job job;
        {
            std::unique_lock lock(workMutex_);
            busy_ = false;
            if (work_.empty()) idleCv_.notify_all();
            workCv_.wait(lock, [this] { return stopping_ || !work_.empty(); });
            if (work_.empty()) return;  // stopping, and everything asked for is done
            job = std::move(work_.front());
            work_.pop_front();
            busy_ = true;
        }
        try {
            Pending<Finished> work = job();
            // Nothing here waits: every desktop transport answers at once.
            if (!work.ready()) throw std::logic_error("a backend operation waited on the desktop's worker");
            work.take();
        } catch (...) {
            // Every operation turns its own failures into its completion (see safely); this only
            // keeps the worker, and with it the game, alive whatever else goes wrong.
            if (config_.log) {
                try {
                    complete([log = config_.log] { log("backend: an operation failed unexpectedly"); });
                } catch (...) {}
            }
        }
    }
}

void Client::waitUntilIdle() {
    std::unique_lock lock(workMutex_);
    idleCv_.wait(lock, [this] { return work_.empty() && !busy_; });
}

}  // namespace platform::backend
