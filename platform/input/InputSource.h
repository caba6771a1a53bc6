#pragma once
// Where the input of a run comes from: the live devices (LiveInput) or a script
// (ScriptedInput). The input system asks its source once per frame for what happened.
#include <string>
#include <vector>

#include "platform/input/InputEvent.h"

namespace platform {

class Engine;

class InputSource {
public:
    virtual ~InputSource() = default;
    // Appends this frame's events, in the order they happened.
    virtual void poll(Engine& engine, std::vector<InputEvent>& out) = 0;
    // Problems worth a line in the run report (script errors); none by default.
    virtual std::vector<std::string> errors() const { return {}; }
};

}  // namespace platform
