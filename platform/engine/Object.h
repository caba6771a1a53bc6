#pragma once
// Base of everything a scene holds, and the handles that refer to it.
// A handle compares equal to none once its object has been destroyed, so game code can keep
// references across frames (and in static fields across scenes) without dangling.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

namespace platform {

class Object {
public:
    struct Life {
        bool alive = true;
    };

    Object() : life_(std::make_shared<Life>()) {}
    virtual ~Object() { life_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    bool alive() const { return life_->alive; }
    const std::shared_ptr<Life>& life() const { return life_; }

protected:
    void markDead() { life_->alive = false; }

private:
    std::shared_ptr<Life> life_;
};

// Thrown when game code dereferences a handle whose object is gone; the engine catches it
// around every behaviour hook, logs it and keeps running.
class MissingObjectError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) : ptr_(p), life_(p ? p->life() : nullptr) {}
    template <class U>
    Handle(const Handle<U>& o) : ptr_(o.raw()), life_(o.lifeToken()) {}

    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return checked(); }
    T& operator*() const { return *checked(); }
    operator T*() const { return get(); }

    friend bool operator==(const Handle& h, std::nullptr_t) { return h.get() == nullptr; }
    friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
    friend bool operator==(const Handle& a, const T* b) { return a.get() == b; }

    // For conversions between handle types; not for use by game code.
    T* raw() const { return ptr_; }
    const std::shared_ptr<Object::Life>& lifeToken() const { return life_; }

private:
    T* checked() const {
        T* p = get();
        if (!p) throw MissingObjectError("reference to a destroyed or missing object");
        return p;
    }
    T* ptr_ = nullptr;
    std::shared_ptr<Object::Life> life_;
};

}  // namespace platform
