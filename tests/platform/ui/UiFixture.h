#pragma once
// A small canvas builder for the UI tests: boxes placed by centre and size in canvas units.
#include <string>
#include <type_traits>

#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"

namespace uitest {

struct UiFixture {
    platform::Engine engine;
    platform::UiSystem& ui = engine.addSystem<platform::UiSystem>(engine);
    platform::SceneObject* canvas = makeCanvas("Canvas");

    platform::SceneObject* makeCanvas(const std::string& name) {
        auto* c = engine.createObject(name);
        c->addComponent<platform::Canvas>();
        c->addComponent<platform::RectTransform>();
        return c;
    }

    // An object with a rectangle and (unless told otherwise) a raycast-target image.
    template <class C = platform::Image>
    C* box(const std::string& name, platform::Vec2 center, platform::Vec2 size, platform::SceneObject* parent = nullptr,
           bool withImage = true) {
        auto* o = engine.createObject(name, parent ? parent : canvas);
        o->addComponent<platform::RectTransform>()->place(center, size);
        if (withImage) o->addComponent<platform::Image>();
        if constexpr (std::is_same_v<C, platform::Image>)
            return o->getComponent<platform::Image>();
        else
            return o->addComponent<C>();
    }

    // One frame with the pointer in the given state.
    void pointer(platform::Vec2 p, bool pressed, bool held, bool released) {
        ui.setPointer({p, pressed, held, released});
        engine.frame();
    }
    void down(platform::Vec2 p) { pointer(p, true, true, false); }
    void drag(platform::Vec2 p) { pointer(p, false, true, false); }
    void up(platform::Vec2 p) { pointer(p, false, false, true); }
    void tap(platform::Vec2 p) { pointer(p, true, false, true); }
};

}  // namespace uitest
