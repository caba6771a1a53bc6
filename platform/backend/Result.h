#pragma once

#include <optional>
#include <string>
#include <utility>

namespace platform::backend {

// A failure the player may see: `message` is plain text fit for an account screen, `code` is a
// stable word for code to branch on ("forbidden", "network", ...).
struct Error {
    std::string code;
    std::string message;
    int retryAfterSeconds = 0;  // when trying again later may succeed: how much later, at least
};

// Success with a value, or an Error. Every backend operation completes with one of these.
template <typename T>
class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Error error) : error_(std::move(error)) {}
    static Result failure(std::string code, std::string message) {
        return Result(Error{std::move(code), std::move(message)});
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return *value_; }
    T& value() { return *value_; }
    const Error& error() const { return error_; }
    const std::string& errorCode() const { return error_.code; }
    const std::string& errorMessage() const { return error_.message; }

private:
    std::optional<T> value_;
    Error error_;
};

// The value of operations that only succeed or fail.
struct Done {};
using Status = Result<Done>;

}  // namespace platform::backend
