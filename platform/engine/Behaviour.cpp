/*
 * Keeps a behaviour's table of named callbacks and leaves timing to the engine. Deferred calls and
 * sequences are registered there under this behaviour's pointer, and a call by name runs through
 * the engine's guarded(). The engine is reached through the owning object, so only exposeMethod,
 * hasMethod and className work before attachment, as in a constructor.
 */
#include "platform/engine/Behaviour.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/engine/Engine.h"

namespace platform {

Behaviour::~Behaviour() = default;

std::string Behaviour::className() const {
    // "game::GameManager" shows as "GameManager".
    std::string name;
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> dem(abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status),
                                               std::free);
    name = status == 0 && dem ? dem.get() : typeid(*this).name();
    auto colon = name.rfind("::");
    if (colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

// A repeated name replaces the earlier function, so names stay unique and lookups can stop at the
// first match.
void Behaviour::exposeMethod(std::string name, std::function<void()> fn) {
    for (auto& m : methods_) {
        if (m.name == name) {
            m.fn = std::move(fn);
            return;
        }
    }
    methods_.push_back({std::move(name), std::move(fn)});
}

bool Behaviour::hasMethod(std::string_view name) const {
    return std::any_of(methods_.begin(), methods_.end(), [&](const Method& m) { return m.name == name; });
}

bool Behaviour::callMethod(std::string_view name) {
    for (auto& m : methods_) {
        if (m.name == name) {
            engine().guarded(this, m.name.c_str(), m.fn);
            return true;
        }
    }
    return false;
}

void Behaviour::invoke(std::string_view method, float delaySeconds) {
    engine().scheduleCall(this, method, delaySeconds);
}

void Behaviour::cancelInvoke(std::string_view method) {
    engine().cancelCalls(this, method);
}

bool Behaviour::isInvoking(std::string_view method) const {
    return engine().hasCall(this, method);
}

void Behaviour::startSequence(Sequence seq) {
    if (!seq.valid()) return;
    // Component::refreshLive stops sequences at the moment the behaviour stops being live, so one
    // started afterwards would miss that stop.
    if (!isActiveAndEnabled()) {
        engine().log().warning("scene", className() + ": a sequence cannot start on an inactive object");
        return;
    }
    engine().addSequence(this, std::move(seq));
}

void Behaviour::stopAllSequences() {
    engine().stopSequences(this);
}

}  // namespace platform
