#include "platform/input/ScriptRecorder.h"

#include <cmath>
#include <cstdio>

#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/JoystickKeys.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"

namespace platform {

namespace {

// Times: down to 0.1 ms, trailing zeros dropped ("0.5", "2.0166").
std::string seconds(double t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", std::floor(t * 10000.0) / 10000.0);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// Values and points: enough digits that the float reads back exactly.
std::string num(float v) {
    if (v == 0) return "0";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// Paths with spaces are quoted, so "type" can tell the path from the text.
std::string quoted(const std::string& path) {
    return path.find_first_of(" \t") == std::string::npos ? path : "\"" + path + "\"";
}

}  // namespace

ScriptRecorder::ScriptRecorder(const std::string& path) : System(SystemSlot::Recorder), out_(path, std::ios::trunc) {
    if (!out_) {
        ok_ = false;
        error_ = "cannot write the recording to '" + path + "'";
        return;
    }
    out_ << "# recorded play: <seconds> <verb> <args>\n";
    out_.flush();
}

std::string ScriptRecorder::format(const ScriptStep& step) {
    switch (step.verb) {
    case ScriptVerb::Click:
        return "click " + quoted(step.target);
    case ScriptVerb::Slider:
        return "slider " + quoted(step.target) + " " + num(step.x);
    case ScriptVerb::Type:
        return "type " + quoted(step.target) + " " + step.text;
    case ScriptVerb::Dropdown:
        return "dropdown " + quoted(step.target) + " " + std::to_string(step.index);
    case ScriptVerb::Tap:
        return "tap " + num(step.x) + " " + num(step.y);
    case ScriptVerb::Key:
        return "key " + std::string(keyName(step.key));
    case ScriptVerb::Joystick:
        return "joystick " + num(step.x) + " " + num(step.y);
    case ScriptVerb::Load:
        return "load " + step.target;
    }
    return {};
}

void ScriptRecorder::write(const ScriptStep& step) {
    if (sink_) sink_(step);
    if (!keepLines_ && !out_.is_open()) return;
    // Rounded down, so the step falls due in the very frame it was recorded in.
    std::string line = seconds(step.seconds) + " " + format(step);
    if (keepLines_) lines_.push_back(line);
    if (ok_ && out_.is_open()) {
        out_ << line << '\n';
        out_.flush();  // a crash later in the play keeps what was recorded
    }
}

void ScriptRecorder::comment(double time, const std::string& text) {
    std::string line = "# " + seconds(time) + " " + text;
    if (keepLines_) lines_.push_back(line);
    if (ok_ && out_.is_open()) {
        out_ << line << '\n';
        out_.flush();
    }
}

void ScriptRecorder::sampleInput(Engine& engine) {
    if (!ok_ && !reported_) {
        reported_ = true;
        engine.log().error("input", error_);
    }
    const double t = engine.time().time;
    auto step = [t](ScriptVerb verb) {
        ScriptStep s;
        s.seconds = t;
        s.verb = verb;
        return s;
    };
    InputSystem* input = engine.system<InputSystem>();
    UiSystem* ui = engine.system<UiSystem>();

    // A shown joystick that the keys steer takes the steering keys: its value is written
    // instead, whenever the keys change it.
    bool steerable = false;
    if (input)
        for (JoystickKeys* k : input->keySticks())
            if (Joystick* j = k->sceneObject().getComponent<Joystick>(); j && j->isActiveAndEnabled() && !j->held()) {
                steerable = true;
                const bool changed = j->horizontal() != keyH_ || j->vertical() != keyV_;
                if ((k->steering() || keySteering_) && (changed || !keySteering_)) {
                    keyH_ = j->horizontal();
                    keyV_ = j->vertical();
                    ScriptStep s = step(ScriptVerb::Joystick);
                    s.x = keyH_;
                    s.y = keyV_;
                    write(s);
                }
                keySteering_ = k->steering();
                break;
            }
    auto steeringKey = [](Key k) {
        return k == Key::Left || k == Key::Right || k == Key::Up || k == Key::Down || k == Key::W || k == Key::A ||
               k == Key::S || k == Key::D;
    };
    if (input)
        for (const InputEvent& e : input->events())
            if (e.kind == InputEvent::Kind::KeyDown && !(steerable && steeringKey(e.key))) {
                ScriptStep s = step(ScriptVerb::Key);
                s.key = e.key;
                write(s);
            }
    if (!ui) return;

    // An edit ends: focus moved away from the field (a tap elsewhere, Return). What goes into a
    // password field stays out of the file: a comment says where it was typed, and a replay
    // leaves that field as it finds it.
    if (InputField* f = focused_.get(); f && ui->focusedField() != f) {
        if (f->password())
            comment(t, "password typed into " + quoted(f->sceneObject().path()) + "; not recorded");
        else {
            ScriptStep s = step(ScriptVerb::Type);
            s.target = f->sceneObject().path();
            s.text = f->text();
            write(s);
        }
    }
    focused_ = ui->focusedField();

    // Drags: the value in every frame it changed (and once when grabbed).
    Control* held = ui->pressedControl();
    if (auto* j = dynamic_cast<Joystick*>(held)) {
        if (dragged_.get() != j || j->horizontal() != dragH_ || j->vertical() != dragV_) {
            dragged_ = j;
            dragH_ = j->horizontal();
            dragV_ = j->vertical();
            ScriptStep st = step(ScriptVerb::Joystick);
            st.x = dragH_;
            st.y = dragV_;
            write(st);
        }
    } else if (auto* s = dynamic_cast<Slider*>(held)) {
        if (dragged_.get() != s || s->value() != dragH_) {
            dragged_ = s;
            dragH_ = s->value();
            ScriptStep st = step(ScriptVerb::Slider);
            st.target = s->sceneObject().path();
            st.x = dragH_;
            write(st);
        }
    }

    const UiSystem::Release& r = ui->lastRelease();
    if (r.frame != engine.time().frameCount || r.frame == lastReleaseFrame_) return;
    lastReleaseFrame_ = r.frame;
    Control* c = r.control.get();
    if (Control* d = dragged_.get()) {
        dragged_ = nullptr;
        if (dynamic_cast<Joystick*>(d)) write(step(ScriptVerb::Joystick));
        return;
    }
    if (r.scrolled) return;
    // A slider tapped within one frame.
    if (auto* s = dynamic_cast<Slider*>(c)) {
        ScriptStep st = step(ScriptVerb::Slider);
        st.target = s->sceneObject().path();
        st.x = s->value();
        write(st);
        return;
    }
    // A press that slid off its control clicked nothing; a tap on no control still counts
    // (the title screen waits for one anywhere).
    if (c && !r.click) return;
    ScriptStep st = step(ScriptVerb::Tap);
    st.x = r.position.x;
    st.y = r.position.y;
    write(st);
}

}  // namespace platform
