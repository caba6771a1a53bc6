#pragma once
// Ends, from another thread and at once, the request a client's worker is waiting on: a game
// that quits, or leaves one ranking server for another, waits on no server. Once cancelled it
// stays so: every later request ends at once too.
#include <atomic>
#include <functional>
#include <mutex>

namespace platform::backend {

class Cancel {
public:
    // Any thread.
    void cancel() {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
        if (wake_) wake_();
    }
    bool cancelled() const { return cancelled_.load(); }

    // The request in flight: how to wake its wait; cleared (nullptr) before what it wakes goes
    // away. The waker runs under the same lock, so it never outlives it.
    void setWaker(std::function<void()> wake) {
        std::lock_guard lock(mutex_);
        wake_ = std::move(wake);
    }

private:
    std::mutex mutex_;
    std::atomic<bool> cancelled_{false};
    std::function<void()> wake_;
};

}  // namespace platform::backend
