#pragma once
// Sequences: routines that wait across frames, written as C++20 coroutines.
//
//   platform::Sequence Blink() {
//       for (;;) { label->setEnabled(!label->enabled()); co_await platform::waitSeconds(0.5f); }
//   }
//   startSequence(Blink());
//
// The engine resumes them once per frame after the deferred calls; they end with the
// behaviour that started them (destroyed, or its object made inactive) and with scene loads.
#include <coroutine>
#include <exception>
#include <utility>

namespace platform {

struct SequenceWait {
    enum class Kind { None, Seconds, Frames } kind = Kind::None;
    double seconds = 0;
    long frames = 0;
};

class Sequence {
public:
    struct promise_type {
        SequenceWait wait;
        std::exception_ptr error;
        Sequence get_return_object() { return Sequence{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Sequence() { reset(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }
    Handle release() { return std::exchange(h_, {}); }

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

namespace detail {
struct WaitAwaiter {
    SequenceWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) noexcept { h.promise().wait = wait; }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resume once this many seconds of game time have passed (0: the next frame).
inline detail::WaitAwaiter waitSeconds(double s) {
    return {SequenceWait{SequenceWait::Kind::Seconds, s, 0}};
}
// Resume after this many frames (1: the next frame).
inline detail::WaitAwaiter waitFrames(long n) {
    return {SequenceWait{SequenceWait::Kind::Frames, 0, n < 1 ? 1 : n}};
}
inline detail::WaitAwaiter nextFrame() {
    return waitFrames(1);
}

}  // namespace platform
