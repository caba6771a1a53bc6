/*
 * Decides whether a control may be driven and finds the control that owns a hit object. Making a
 * control non-interactable also cancels a press in progress, through the virtual hook.
 */
#include "platform/ui/Control.h"

#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace platform {

void Control::setInteractable(bool i) {
    if (interactable_ == i) return;
    interactable_ = i;
    if (!i) pointerCancel();
}

bool Control::acceptsPointer() const {
    if (!isActiveAndEnabled() || !interactable_) return false;
    const Canvas* canvas = Canvas::of(&sceneObject());
    // The canvas found may be a disabled one, which blocks its controls; having no canvas at all
    // does not.
    return !canvas || canvas->isActiveAndEnabled();
}

Rect Control::rect() const {
    auto* rt = sceneObject().getComponent<RectTransform>();
    return rt ? rt->worldRect() : Rect{};
}

Control* Control::of(const SceneObject* obj) {
    for (const SceneObject* o = obj; o; o = o->parent()) {
        for (const auto& comp : o->components())
            if (auto* c = dynamic_cast<Control*>(comp.get()); c && c->isActiveAndEnabled()) return c;
        // Tested after the components, so a control on the canvas object itself is still found.
        if (o->getComponent<Canvas>()) break;
    }
    return nullptr;
}

void Control::reportListenerError(const char* what, const char* message) {
    engine().log().error("ui", sceneObject().path() + ": " + what + " listener failed: " + message);
}

}  // namespace platform
