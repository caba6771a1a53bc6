/*
 * Records which exposed methods the animation events call on an object, counts log lines that hold
 * a text, and builds engine configs with a chosen frame time.
 */
#pragma once
// Small helpers shared by the animation tests.
#include <string>
#include <vector>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"

namespace animtest {

// Counts the animation events it receives, in order, under the names it exposes.
class Receiver : public platform::Behaviour {
public:
    explicit Receiver(const std::vector<std::string>& methods, std::vector<std::string>* journal = nullptr)
        : journal_(journal) {
        // The name is captured by value, as the handler is called long after this loop has ended.
        for (const auto& m : methods) exposeMethod(m, [this, m] { record(m); });
    }
    int count(const std::string& m) const {
        int n = 0;
        for (const auto& c : calls)
            if (c == m) ++n;
        return n;
    }
    std::vector<std::string> calls;

private:
    void record(const std::string& m) {
        calls.push_back(m);
        // A journal shared by several receivers keeps the order of calls across objects, as in
        // "Second.Tick". The caller owns it and must keep it alive.
        if (journal_) journal_->push_back(sceneObject().name() + "." + m);
    }
    std::vector<std::string>* journal_;
};

inline int logLinesWith(const platform::Engine& e, const std::string& text) {
    int n = 0;
    for (const auto& l : e.log().entries())
        if (l.message.find(text) != std::string::npos) ++n;
    return n;
}

inline platform::Engine::Config frames(double seconds) {
    platform::Engine::Config c;
    c.frameTime = seconds;
    return c;
}

}  // namespace animtest
