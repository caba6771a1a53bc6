#pragma once
// A list of listeners that a control calls when something happens to it (click, value
// changed...). Listeners run in the order they were added.
#include <exception>
#include <functional>
#include <vector>

namespace platform {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    void addListener(Listener f) {
        if (f) listeners_.push_back(std::move(f));
    }
    void removeAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    // Runs every listener on a copy of the list, so a listener may add or clear listeners.
    // A listener that throws is reported through onError(message) and the others still run:
    // one broken handler must not take the whole screen down.
    template <class OnError>
    void invoke(OnError&& onError, Args... args) const {
        std::vector<Listener> copy = listeners_;
        for (auto& f : copy) {
            try {
                f(args...);
            } catch (const std::exception& e) {
                onError(e.what());
            } catch (...) {
                onError("unknown exception");
            }
        }
    }

private:
    std::vector<Listener> listeners_;
};

}  // namespace platform
