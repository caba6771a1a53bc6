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

void ScriptRecorder::write(double time, const std::string& step) {
    // Rounded down, so the step falls due in the very frame it was recorded in.
    std::string line = seconds(time) + " " + step;
    lines_.push_back(line);
    if (ok_ && out_.is_open()) {
        out_ << line << '\n';
        out_.flush();  // a crash later in the play keeps what was recorded
    }
}

void ScriptRecorder::comment(double time, const std::string& text) {
    std::string line = "# " + seconds(time) + " " + text;
    lines_.push_back(line);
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
                    write(t, "joystick " + num(keyH_) + " " + num(keyV_));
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
            if (e.kind == InputEvent::Kind::KeyDown && !(steerable && steeringKey(e.key)))
                write(t, "key " + std::string(keyName(e.key)));
    if (!ui) return;

    // An edit ends: focus moved away from the field (a tap elsewhere, Return). What goes into a
    // password field stays out of the file: a comment says where it was typed, and a replay
    // leaves that field as it finds it.
    if (InputField* f = focused_.get(); f && ui->focusedField() != f) {
        if (f->password())
            comment(t, "password typed into " + quoted(f->sceneObject().path()) + "; not recorded");
        else
            write(t, "type " + quoted(f->sceneObject().path()) + " " + f->text());
    }
    focused_ = ui->focusedField();

    // Drags: the value in every frame it changed (and once when grabbed).
    Control* held = ui->pressedControl();
    if (auto* j = dynamic_cast<Joystick*>(held)) {
        if (dragged_.get() != j || j->horizontal() != dragH_ || j->vertical() != dragV_) {
            dragged_ = j;
            dragH_ = j->horizontal();
            dragV_ = j->vertical();
            write(t, "joystick " + num(dragH_) + " " + num(dragV_));
        }
    } else if (auto* s = dynamic_cast<Slider*>(held)) {
        if (dragged_.get() != s || s->value() != dragH_) {
            dragged_ = s;
            dragH_ = s->value();
            write(t, "slider " + quoted(s->sceneObject().path()) + " " + num(dragH_));
        }
    }

    const UiSystem::Release& r = ui->lastRelease();
    if (r.frame != engine.time().frameCount || r.frame == lastReleaseFrame_) return;
    lastReleaseFrame_ = r.frame;
    Control* c = r.control.get();
    if (Control* d = dragged_.get()) {
        dragged_ = nullptr;
        if (dynamic_cast<Joystick*>(d)) write(t, "joystick 0 0");
        return;
    }
    if (r.scrolled) return;
    // A slider tapped within one frame.
    if (auto* s = dynamic_cast<Slider*>(c)) {
        write(t, "slider " + quoted(s->sceneObject().path()) + " " + num(s->value()));
        return;
    }
    // A press that slid off its control clicked nothing; a tap on no control still counts
    // (the title screen waits for one anywhere).
    if (c && !r.click) return;
    write(t, "tap " + num(r.position.x) + " " + num(r.position.y));
}

}  // namespace platform
