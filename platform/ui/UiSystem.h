#pragma once
// Sends the pointer to the controls, once per frame in the input step, after the input system
// has sampled (its slot comes after Input's: see System.h).
//
// A press over a control sends it pointer-down (a slider or joystick jumps to the pointer);
// while held, sliders and joysticks follow the pointer, a button that the pointer leaves gets
// pointer-exit, and a vertical drag inside a scroll view scrolls it; the release sends
// pointer-up to the pressed control, and click when the pointer is still over it.
// Only active, enabled, interactable controls on active canvases get anything.
//
// The hit test picks the topmost raycast-target image or label under the point (later in the
// hierarchy is drawn later, so on top; higher canvas sort orders above lower ones) and gives
// the event to the nearest control on that object or above it.
#include <cstdint>
#include <string_view>

#include "platform/engine/Object.h"
#include "platform/engine/System.h"
#include "platform/ui/Control.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerSample.h"

namespace platform {

class Dropdown;
class InputField;
class ScrollRect;

class UiSystem : public System {
public:
    // The engine whose canvases the hit test looks at.
    explicit UiSystem(const Engine& engine);

    // The pointer for this frame; the input system calls it in its sampleInput. The edges
    // (pressed, released) are used once: the next frame has none until a new sample comes.
    void setPointer(const PointerSample& s) { pointer_ = s; }
    const PointerSample& pointer() const { return pointer_; }

    // Text typed this frame goes to the focused input field.
    void typeText(std::string_view text);
    void eraseText();
    void submitText();
    InputField* focusedField() const;

    // Hit test (canvas units).
    bool isPointerOverControl(Vec2 canvasPoint) const;
    Control* controlAt(Vec2 canvasPoint) const;
    Graphic* graphicAt(Vec2 canvasPoint) const;
    static Graphic* graphicAt(const Engine& engine, Vec2 canvasPoint);
    static bool isPointerOverControl(const Engine& engine, Vec2 canvasPoint) { return graphicAt(engine, canvasPoint); }
    static Control* controlAt(const Engine& engine, Vec2 canvasPoint);

    // The drop-down whose list is open, if any.
    Dropdown* openDropdown() const { return open_.get(); }
    // The control held down by the pointer, if any.
    Control* pressedControl() const { return pressed_.get(); }

    // How the last press ended: the control that was pressed (none for a press on no
    // control, or one that went away), where, whether it was a click or a scroll, and in
    // which frame. The script recorder turns it into a step.
    struct Release {
        Handle<Control> control;
        Vec2 position;
        bool click = false;
        bool scrolled = false;
        std::int64_t frame = -1;
    };
    const Release& lastRelease() const { return lastRelease_; }

    void sampleInput(Engine& engine) override;
    void sceneUnloaded(Engine& engine) override;

private:
    void press(Engine& engine, Vec2 p);
    void hold(Engine& engine, Vec2 p);
    void release(Engine& engine, Vec2 p);
    void unfocus(InputField* except);

    const Engine& engine_;
    PointerSample pointer_;
    Handle<Control> pressed_;
    Handle<ScrollRect> scroll_;
    Handle<InputField> focused_;
    Handle<Dropdown> open_;
    Vec2 pressPos_;
    float scrollStart_ = 0;
    Release lastRelease_;
    bool pressing_ = false;  // a press began in this scene and has not ended
    bool clickEligible_ = false;
    bool exited_ = false;
    bool scrolling_ = false;
};

}  // namespace platform
