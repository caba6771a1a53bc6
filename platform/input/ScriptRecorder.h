#pragma once
// Writes the live input of a play as a script (see Script.h), so it replays headless.
// It reads what the InputSystem and the UiSystem made of this frame: its slot comes after
// theirs (platform/engine/System.h).
//
// What it writes: a finished tap or click as "tap X Y" at the release point (a press that
// slid off its button clicks nothing and writes nothing); a slider drag as "slider PATH V"
// when grabbed and in every frame its value changes; an on-screen joystick drag likewise as
// "joystick H V", and "joystick 0 0" at the release; an input field's edit as "type PATH TEXT"
// when the edit ends, except in a password field, whose text is never written (a comment line
// "# <seconds> password typed into PATH; not recorded" stands in its place); every key press
// as "key NAME". A drag that scrolled a view is not written. While a joystick the keys steer is
// shown (JoystickKeys), its value is written as "joystick H V" in every frame the keys change
// it, and the steering keys (the arrows and W A S D) are not written as key presses: a held key
// is no tap. Times are rounded down to 0.1 ms, so each step replays in the frame it was made.
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/System.h"
#include "platform/input/Script.h"

namespace platform {

class Control;
class InputField;

class ScriptRecorder : public System {
public:
    // Without a path the lines are only kept in memory (lines()).
    ScriptRecorder() : System(SystemSlot::Recorder) {}
    explicit ScriptRecorder(const std::string& path);
    // Gets every step as it is made (with its seconds), besides the file and the lines. With
    // `keepLines` false the lines are not kept in memory (a recorder that runs all game long).
    using StepSink = std::function<void(const ScriptStep&)>;
    void setStepSink(StepSink sink, bool keepLines = true) {
        sink_ = std::move(sink);
        keepLines_ = keepLines;
    }
    // A step as a line of a script, without its time ("tap 850 300", "slider Canvas/Slider 1").
    static std::string format(const ScriptStep& step);

    // False when the file could not be opened.
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    const std::vector<std::string>& lines() const { return lines_; }

    void sampleInput(Engine& engine) override;

private:
    void write(const ScriptStep& step);
    void comment(double time, const std::string& text);

    std::ofstream out_;
    bool ok_ = true;
    bool reported_ = false;
    std::string error_;
    std::vector<std::string> lines_;
    StepSink sink_;
    bool keepLines_ = true;
    std::int64_t lastReleaseFrame_ = -1;
    Handle<InputField> focused_;
    Handle<Control> dragged_;  // the slider or joystick being dragged
    float dragH_ = 0, dragV_ = 0;
    // What the keys last made of the joysticks they steer, as written.
    bool keySteering_ = false;
    float keyH_ = 0, keyV_ = 0;
};

}  // namespace platform
