#pragma once
// Game code attached to a scene object. The engine calls the hooks at the fixed moments of
// the frame (see Engine.cpp): awake when the object is first active, start before the first
// update, update once per frame, and the physics hooks after a physics step.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Sequence.h"

namespace platform {

class Collider;
struct Collision;
struct UpdateBlock;

class Behaviour : public Component {
public:
    Behaviour() = default;
    ~Behaviour() override;

    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onContact(const Collision& /*collision*/) {}

    // Class name for logs and reports ("GameManager").
    virtual std::string className() const;

    // Methods callable by name: deferred calls and animation events look them up here.
    void exposeMethod(std::string name, std::function<void()> fn);
    bool hasMethod(std::string_view name) const;
    // Calls a method by name now; false when there is none (callers say what was missing).
    bool callMethod(std::string_view name);

    // Deferred call of one of this behaviour's own methods by name.
    void invoke(std::string_view method, float delaySeconds);
    void cancelInvoke(std::string_view method = {});
    bool isInvoking(std::string_view method = {}) const;

    // Starts a sequence; it runs at once up to its first wait.
    void startSequence(Sequence seq);
    void stopAllSequences();

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

private:
    friend class Engine;
    friend struct UpdateList;
    struct Method {
        std::string name;
        std::function<void()> fn;
    };
    std::vector<Method> methods_;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    // Its place in the engine's update list, while it has one (UpdateList.h).
    UpdateBlock* block_ = nullptr;
    std::uint32_t slot_ = 0;
    bool misplaced_ = false;  // its object moved in the hierarchy during the updates
};

}  // namespace platform

// Registers a member function under its own name: BB_EXPOSE(Finish) in a constructor.
#define BB_EXPOSE(method) exposeMethod(#method, [this] { this->method(); })
