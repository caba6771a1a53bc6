#pragma once
// An answer that may come later: what a transport's calls and the client's operations return.
//
// A function returning Pending<T> is a coroutine that starts at once and runs until it has its
// value or has to wait for an answer from outside (in the browser, a fetch of the page's own
// server). A caller inside another such coroutine waits with `co_await`:
//
//   Pending<Result<Record>> HttpTransport::getRecord(...) {
//       HttpAnswer answer = co_await http_->send(request);   // waits only where it must
//       co_return recordFrom(answer);
//   }
//
// On the desktop every answer is there when it is asked for (libcurl and the embedded store are
// synchronous, on the client's worker thread), so nothing ever waits and a chain of them runs
// straight through, as plain calls would. In the browser the innermost wait ends in the event
// loop, between frames, and resumes the chain from there. Either way the client delivers its
// completions only in the frame's delivery step.
//
// An exception inside the coroutine is kept and thrown again to whoever takes the value.
//
// GCC 12 destroys a braced temporary (`Caller{}`) that is an argument inside a co_await
// expression twice: pass such values as named variables.
#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

namespace platform::backend {

template <class T>
class [[nodiscard]] Pending {
public:
    struct promise_type {
        std::optional<T> value;
        std::exception_ptr error;
        std::coroutine_handle<> continuation;

        Pending get_return_object() { return Pending(Handle::from_promise(*this)); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        // Done: resumes whoever waits for it, and stays until its Pending is destroyed, so the
        // value can still be taken. (A plain resume rather than symmetric transfer: that needs
        // WebAssembly's tail calls, which not every phone's browser has; the chains here are a
        // few calls deep.)
        struct Resume {
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> self) noexcept {
                if (auto next = self.promise().continuation) resumeWaiting(next);
            }
            // Out of line: a resume in tail position is made a tail call by the compiler's
            // coroutine pass, which WebAssembly without tail calls cannot compile.
            [[gnu::noinline]] static void resumeWaiting(std::coroutine_handle<> next) noexcept { next.resume(); }
            void await_resume() const noexcept {}
        };
        Resume final_suspend() noexcept { return {}; }
        template <class U>
        void return_value(U&& v) {
            value.emplace(std::forward<U>(v));
        }
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Pending(Pending&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Pending& operator=(Pending&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    ~Pending() { reset(); }

    // Whether the value (or the exception) is there.
    bool ready() const { return handle_ && handle_.done(); }
    // The value; only once ready. Throws what the coroutine threw.
    T take() {
        auto& p = handle_.promise();
        if (p.error) std::rethrow_exception(p.error);
        return std::move(*p.value);
    }

    bool await_ready() const noexcept { return ready(); }
    void await_suspend(std::coroutine_handle<> waiting) noexcept { handle_.promise().continuation = waiting; }
    T await_resume() { return take(); }

private:
    explicit Pending(Handle h) : handle_(h) {}
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// A value that is there at once, for a Pending<T> that needs no wait.
template <class T>
Pending<T> immediately(T value) {
    co_return std::move(value);
}

}  // namespace platform::backend
