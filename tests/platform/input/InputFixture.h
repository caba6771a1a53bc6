/*
 * Wires up an Engine for input tests: the systems are added by the member initialisers, so engine
 * must stay declared first, and the constructor adds the canvas. A test places controls in canvas
 * units, picks a source with script() or manual(), and runs frames, in which the source's events
 * reach the controls.
 */
#pragma once
// An engine with the input and UI systems, a canvas, and helpers to add controls.
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"

namespace inputtest {

// Hands the input system whatever the test queued for the next frame.
class ManualInput : public platform::InputSource {
public:
    std::vector<platform::InputEvent> next;
    void poll(platform::Engine&, std::vector<platform::InputEvent>& out) override {
        out.insert(out.end(), next.begin(), next.end());
        // Each queued event is delivered once; without this it would come again in the next frame.
        next.clear();
    }
};

struct InputFixture {
    platform::Engine engine;
    platform::InputSystem& input = engine.addSystem<platform::InputSystem>();
    platform::UiSystem& ui = engine.addSystem<platform::UiSystem>(engine);
    platform::SceneObject* canvas = nullptr;

    InputFixture() { canvas = makeCanvas(engine); }

    static platform::SceneObject* makeCanvas(platform::Engine& e, const std::string& name = "Canvas") {
        auto* c = e.createObject(name);
        c->addComponent<platform::Canvas>();
        c->addComponent<platform::RectTransform>();
        return c;
    }

    // The static form serves any engine and parent, such as a scene builder's. The RectTransform
    // comes first because place() belongs to it, and C is added last, onto an object that already
    // has its place and Image.
    template <class C>
    static C* control(platform::Engine& e, platform::SceneObject* parent, const std::string& name,
                      platform::Vec2 center, platform::Vec2 size = {200, 100}) {
        auto* o = e.createObject(name, parent);
        o->addComponent<platform::RectTransform>()->place(center, size);
        o->addComponent<platform::Image>();
        return o->addComponent<C>();
    }
    template <class C>
    C* control(const std::string& name, platform::Vec2 center, platform::Vec2 size = {200, 100}) {
        return control<C>(engine, canvas, name, center, size);
    }

    platform::ScriptedInput& script(std::string_view text) {
        auto s = std::make_unique<platform::ScriptedInput>(platform::Script::parse(text));
        // Moving the unique_ptr leaves the object where it is, so ref stays good for as long as
        // the input system keeps this source.
        auto& ref = *s;
        input.setSource(std::move(s));
        return ref;
    }
    ManualInput& manual() {
        auto m = std::make_unique<ManualInput>();
        auto& ref = *m;
        input.setSource(std::move(m));
        return ref;
    }
};

}  // namespace inputtest
