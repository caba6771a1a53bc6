#pragma once
// A scripted play: one step a line, "<seconds> <verb> <args>", seconds since the run started.
//
//   2.5 click Canvas/GoButton          a button's click, with pointer down and up
//   3 slider Canvas/Slider 0.9         set a slider (its value-changed handlers run)
//   4 type Canvas/InputField Bob       set an input field's text (rest of the line, may be
//                                      empty) and end the edit
//   5 dropdown Canvas/Dropdown 3       choose a drop-down option by index
//   6 tap 540 300                      press and release the pointer there (canvas units)
//   7 key back                         back, left, right, up, down, space, return, backspace
//   8 joystick 0.5 -1                  the stick's horizontal and vertical values
//   9 load StageSelectScene            load a scene
//
// Lines starting with # and blank lines are comments. A path with spaces is written in double
// quotes ("Canvas/Scroll View/Viewport/Content/LockButton8"); click, slider and dropdown
// also take it unquoted. A malformed line does not stop the others: it becomes an error line
// "line N: ...".
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Key.h"

namespace platform {

enum class ScriptVerb { Click, Slider, Type, Dropdown, Tap, Key, Joystick, Load };

struct ScriptStep {
    int line = 0;
    double seconds = 0;
    ScriptVerb verb = ScriptVerb::Click;
    std::string target;  // control path or scene name
    std::string text;    // type
    float x = 0, y = 0;  // slider value (x), tap point, joystick values
    int index = 0;       // dropdown
    Key key = Key::Back;
};

struct Script {
    std::vector<ScriptStep> steps;
    std::vector<std::string> errors;

    // A script file is read only when it is a regular file of at most this size (a recorded
    // play is a few kilobytes a minute), so a FIFO or /dev/zero in its place cannot hang the run
    // or fill its memory.
    static constexpr std::size_t kMaxFileBytes = 64 * 1024 * 1024;

    static Script parse(std::string_view text);
    // A file that cannot be read gives a script with no steps and one error line.
    static Script load(const std::string& path);
    // The text of a script file, or nothing and what is wrong with it ("is a FIFO, not a
    // regular file", "is larger than 64 MiB", ...).
    static std::optional<std::string> readFile(const std::string& path, std::string& why);
};

}  // namespace platform
