#pragma once
// A list of listeners for an ad object's event (loaded, closed, ...). A listener may be tied
// to an owner (the behaviour that subscribed): once the owner is destroyed the listener is
// dropped, so an ad object that outlives scenes (the banner) does not collect the listeners
// of every scene that used it. Listeners run in the order they were added.
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Object.h"

namespace platform::ads {

template <class... Args>
class AdEventList {
public:
    using Listener = std::function<void(Args...)>;

    void addListener(Listener f, const Object* owner = nullptr) {
        if (f) listeners_.push_back({std::move(f), owner ? owner->life() : nullptr, owner != nullptr});
    }
    void removeAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    // Runs the listeners whose owner lives, on a copy of the list (a listener may subscribe
    // more). One that throws is reported through onError(message); the others still run.
    template <class OnError>
    void invoke(OnError&& onError, Args... args) {
        std::erase_if(listeners_, [](const Entry& e) { return e.owned && !(e.owner && e.owner->alive); });
        std::vector<Entry> copy = listeners_;
        for (auto& e : copy) {
            if (e.owned && !e.owner->alive) continue;
            try {
                e.f(args...);
            } catch (const std::exception& ex) {
                onError(ex.what());
            } catch (...) {
                onError("unknown exception");
            }
        }
    }

private:
    struct Entry {
        Listener f;
        std::shared_ptr<Object::Life> owner;
        bool owned = false;
    };
    std::vector<Entry> listeners_;
};

}  // namespace platform::ads
