#pragma once
// Base of the controls the pointer talks to (buttons, sliders, input fields, drop-downs,
// scroll views, joysticks). The UiSystem finds the control under the pointer and calls the
// pointer hooks below; only active, enabled, interactable controls get them. A control is hit
// through the raycast-target images and labels on its object and its children.
#include <string>

#include "platform/engine/Component.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiEvent.h"

namespace platform {

class UiSystem;

class Control : public Component {
public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool i);

    // A control that ignores hits is never under the pointer: touches go through it to what
    // lies behind, and it does not count for isPointerOverControl.
    bool ignoresHits() const { return ignoresHits_; }
    void setIgnoresHits(bool i) { ignoresHits_ = i; }

    // Active, enabled, interactable and (when under a canvas) on an active, enabled canvas:
    // the pointer, and a scripted player, may drive it.
    bool acceptsPointer() const;

    // The object's rectangle on the canvas (empty without a RectTransform).
    Rect rect() const;

    // The nearest control on the object or its parents, below the canvas.
    static Control* of(const SceneObject* obj);

protected:
    friend class UiSystem;
    // Pointer hooks, in canvas units. pointerUp says whether the release counts as a click
    // (released over this control, without the press having turned into a scroll).
    virtual void pointerDown(Vec2 /*p*/) {}
    virtual void pointerDrag(Vec2 /*p*/) {}
    virtual void pointerExit() {}
    virtual void pointerEnter() {}
    virtual void pointerUp(Vec2 /*p*/, bool /*click*/) {}
    // The press ended without a release over the control (it went inactive, was disabled,
    // or the press became a scroll).
    virtual void pointerCancel() {}
    void onDisable() override { pointerCancel(); }

    // Fires an event; a listener that throws is logged with the control's path.
    template <class E, class... A>
    void fire(const E& event, const char* what, A&&... args) {
        event.invoke([&](const char* msg) { reportListenerError(what, msg); }, std::forward<A>(args)...);
    }
    void reportListenerError(const char* what, const char* message);

private:
    bool interactable_ = true;
    bool ignoresHits_ = false;
};

}  // namespace platform
