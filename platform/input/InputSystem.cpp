/*
 * Turns the events of one frame into the pointer, key, stick and text state that the game reads.
 * sampleInput() clears the one-frame flags, polls the source or the replay, applies the events in
 * order, and then passes the result to the joysticks and the UI. Held states, the pointer position
 * and the stick carry over to the next frame, while presses, releases and typed text last for one.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/input/JoystickKeys.h"
#include "platform/ui/UiSystem.h"

namespace platform {

namespace {
float unit(float x) {
    // NaN is caught first, because clamp would hand it back unchanged.
    return std::isnan(x) ? 0.0f : std::clamp(x, -1.0f, 1.0f);
}
}  // namespace

void InputSystem::apply(const InputEvent& e) {
    switch (e.kind) {
    case InputEvent::Kind::PointerDown: {
        position_ = e.position;
        State& b = buttons_[e.button == 1 ? 1 : 0];
        // A repeated down while held is not a new press. A down and up in one frame leave pressed
        // and released set and held clear.
        if (!b.held) b.held = b.pressed = true;
        break;
    }
    case InputEvent::Kind::PointerUp: {
        position_ = e.position;
        State& b = buttons_[e.button == 1 ? 1 : 0];
        // An up without a known down is ignored, for instance when clearState() forgot the press
        // in between.
        if (b.held) {
            b.held = false;
            b.released = true;
        }
        break;
    }
    case InputEvent::Kind::PointerMove:
        position_ = e.position;
        break;
    case InputEvent::Kind::KeyDown: {
        State& k = keys_[index(e.key)];
        if (!k.held) k.held = k.pressed = true;
        break;
    }
    case InputEvent::Kind::KeyUp: {
        State& k = keys_[index(e.key)];
        if (k.held) {
            k.held = false;
            k.released = true;
        }
        break;
    }
    case InputEvent::Kind::Text:
        typed_ += e.text;
        break;
    case InputEvent::Kind::Stick:
        stick_ = {unit(e.position.x), unit(e.position.y)};
        break;
    }
}

void InputSystem::clearState() {
    buttons_ = {};
    keys_ = {};
    position_ = {};
    delta_ = {};
    stick_ = {};
    typed_.clear();
    events_.clear();
    live_.clear();
}

void InputSystem::beginReplay(std::unique_ptr<InputSource> replay) {
    replay_ = std::move(replay);
    // With the position back at the origin, the first delta of the replay is measured from there,
    // not from the live pointer.
    clearState();
}

void InputSystem::endReplay() {
    replay_.reset();
    clearState();
}

void InputSystem::sampleInput(Engine& engine) {
    engine_ = &engine;
    for (auto& b : buttons_) b.pressed = b.released = false;
    for (auto& k : keys_) k.pressed = k.released = false;
    typed_.clear();
    events_.clear();
    live_.clear();
    // Taken before the events are applied, so delta_ is the net movement: moves from x = 5 to 9
    // and then to 7 give 2.
    const Vec2 before = position_;
    if (replay_) {
        // Polled into live_, which apply() never sees, so live input leaves the game's state
        // alone.
        if (source_) source_->poll(engine, live_);
        replay_->poll(engine, events_);
    } else if (source_) {
        source_->poll(engine, events_);
    }
    for (const InputEvent& e : events_) apply(e);
    delta_ = position_ - before;
    // The keys steer the joysticks before the pointer (the Ui slot, next) drags them.
    for (JoystickKeys* j : sticks_) j->drive(*this);

    if (UiSystem* ui = engine.system<UiSystem>()) {
        ui->setPointer({position_, buttons_[0].pressed, buttons_[0].held, buttons_[0].released});
        // The frame's text goes over in one piece before Backspace and Return, whatever their
        // order among the events.
        if (!typed_.empty()) ui->typeText(typed_);
        if (keyPressed(Key::Backspace)) ui->eraseText();
        if (keyPressed(Key::Return)) ui->submitText();
    }
}

float InputSystem::keyAxis(Key minus, Key minus2, Key plus, Key plus2) const {
    // pressed counts as well, so a key tapped within one frame, no longer held, still steers for
    // that frame.
    auto down = [this](Key k) { return keyHeld(k) || keyPressed(k); };
    return (down(plus) || down(plus2) ? 1.0f : 0.0f) - (down(minus) || down(minus2) ? 1.0f : 0.0f);
}

void InputSystem::add(JoystickKeys* j) {
    if (std::find(sticks_.begin(), sticks_.end(), j) == sticks_.end()) sticks_.push_back(j);
}

void InputSystem::remove(JoystickKeys* j) {
    std::erase(sticks_, j);
}

float InputSystem::axis(std::string_view name) const {
    if (name == "Horizontal") {
        float k = keyAxis(Key::Left, Key::A, Key::Right, Key::D);
        // Left and Right together cancel to 0, and the stick's value is used then too.
        return k != 0 ? k : stick_.x;
    }
    if (name == "Vertical") {
        float k = keyAxis(Key::Down, Key::S, Key::Up, Key::W);
        return k != 0 ? k : stick_.y;
    }
    if (name == "Mouse X") return delta_.x * kMouseAxisScale;
    if (name == "Mouse Y") return delta_.y * kMouseAxisScale;
    // insert() reports true only for a new name, so an axis read every frame does not fill the
    // log.
    if (unknownAxes_.insert(std::string(name)).second && engine_)
        engine_->log().warning("input", "no input axis named '" + std::string(name) + "'");
    return 0;
}

}  // namespace platform
