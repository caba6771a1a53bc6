#include "platform/ui/UiSystem.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"

namespace platform {

namespace {

ScrollRect* scrollViewAbove(const SceneObject* obj) {
    for (const SceneObject* o = obj; o; o = o->parent()) {
        if (auto* s = o->getComponent<ScrollRect>(); s && s->acceptsPointer()) return s;
        if (o->getComponent<Canvas>()) break;
    }
    return nullptr;
}

// Sliders and joysticks keep their own drags: a vertical drag on them never scrolls.
bool dragsItself(const Control* c) {
    return dynamic_cast<const Slider*>(c) || dynamic_cast<const Joystick*>(c);
}

}  // namespace

UiSystem::UiSystem(const Engine& engine) : System(SystemSlot::Ui), engine_(engine) {}

Graphic* UiSystem::graphicAt(const Engine& engine, Vec2 p) {
    Graphic* best = nullptr;
    int bestOrder = 0;
    // Runs on every frame the pointer is down: it walks only the canvases' subtrees, in
    // hierarchy order, without allocating per object.
    auto visit = [&](auto& self, SceneObject* o, Canvas* canvas, Rect parentRect) -> void {
        if (!o->activeInHierarchy() || o->pendingDestroy()) return;
        RectTransform* rt = nullptr;
        bool atCanvas = false;
        for (const auto& comp : o->components()) {
            if (comp->pendingRemoval()) continue;
            if (auto* c = dynamic_cast<Canvas*>(comp.get())) {
                canvas = c;
                atCanvas = true;
            } else if (auto* r = dynamic_cast<RectTransform*>(comp.get()); r && !rt) {
                rt = r;
            }
        }
        if (!canvas->isActiveAndEnabled()) return;
        // Same layout rules as RectTransform::worldRect: a canvas is the whole canvas, an
        // object without a rectangle passes its parent's on.
        Rect rect = atCanvas ? canvas->rect() : rt ? rt->rectIn(parentRect) : parentRect;
        for (const auto& comp : o->components()) {
            auto* g = dynamic_cast<Graphic*>(comp.get());
            if (!g || !g->isActiveAndEnabled() || !g->raycastTarget()) continue;
            if (!rt || !rect.contains(p)) continue;
            if (Control* c = Control::of(o); c && c->ignoresHits()) continue;
            // Later in the hierarchy is drawn later, so it wins ties of sort order.
            if (!best || canvas->sortOrder() >= bestOrder) {
                best = g;
                bestOrder = canvas->sortOrder();
            }
        }
        for (std::size_t i = 0; i < o->children().size(); ++i) self(self, o->children()[i], canvas, rect);
    };
    for (Canvas* c : Canvas::activeCanvases(engine)) {
        SceneObject* o = &c->sceneObject();
        // A canvas inside another is walked with the outer one.
        if (o->parent() && Canvas::of(o->parent())) continue;
        visit(visit, o, c, c->rect());
    }
    return best;
}

Control* UiSystem::controlAt(const Engine& engine, Vec2 p) {
    Graphic* g = graphicAt(engine, p);
    return g ? Control::of(&g->sceneObject()) : nullptr;
}

Graphic* UiSystem::graphicAt(Vec2 p) const {
    return graphicAt(engine_, p);
}
Control* UiSystem::controlAt(Vec2 p) const {
    return controlAt(engine_, p);
}
bool UiSystem::isPointerOverControl(Vec2 p) const {
    if (Dropdown* d = open_.get(); d && d->optionAt(p) >= 0) return true;
    return graphicAt(p) != nullptr;
}

// A field whose edit was ended from elsewhere (a script, game code) is no longer focused.
InputField* UiSystem::focusedField() const {
    InputField* f = focused_.get();
    return f && f->focused() ? f : nullptr;
}

void UiSystem::unfocus(InputField* except) {
    InputField* f = focusedField();
    if (f == except) return;
    focused_ = nullptr;
    if (f) f->endEdit();
}

void UiSystem::typeText(std::string_view text) {
    if (InputField* f = focusedField(); f && f->acceptsPointer()) f->appendText(text);
}

void UiSystem::eraseText() {
    if (InputField* f = focusedField(); f && f->acceptsPointer()) f->eraseLastCharacter();
}

void UiSystem::submitText() {
    InputField* f = focusedField();
    focused_ = nullptr;
    if (f && f->acceptsPointer()) f->endEdit();
}

void UiSystem::press(Engine& engine, Vec2 p) {
    pressing_ = true;
    pressed_ = nullptr;
    scroll_ = nullptr;
    clickEligible_ = false;
    // An open list is drawn over everything: a press chooses a row or closes the list.
    if (Dropdown* d = open_.get()) {
        open_ = nullptr;
        d->setExpanded(false);
        int row = d->optionAt(p);
        if (d->acceptsPointer() && row >= 0) {
            d->setValue(row);
            return;
        }
        if (d->rect().contains(p)) return;
    }
    Graphic* g = graphicAt(engine, p);
    Control* c = g ? Control::of(&g->sceneObject()) : nullptr;
    unfocus(dynamic_cast<InputField*>(c));
    pressed_ = c && c->acceptsPointer() ? c : nullptr;
    scroll_ = g && !dragsItself(c) ? scrollViewAbove(&g->sceneObject()) : nullptr;
    pressPos_ = p;
    scrollStart_ = scroll_.get() ? scroll_->offset() : 0.0f;
    clickEligible_ = true;
    exited_ = false;
    scrolling_ = false;
    if (Control* target = pressed_.get()) target->pointerDown(p);
}

void UiSystem::hold(Engine& engine, Vec2 p) {
    Control* c = pressed_.get();
    if (c && !c->acceptsPointer()) {
        pressed_ = nullptr;
        c = nullptr;
    }
    ScrollRect* s = scroll_.get();
    if (s && !s->acceptsPointer()) {
        scroll_ = nullptr;
        s = nullptr;
    }
    if (s && !scrolling_ && std::fabs(p.y - pressPos_.y) > ScrollRect::kDragThreshold) {
        scrolling_ = true;
        clickEligible_ = false;
    }
    // The content follows the pointer from where the press began.
    if (s && scrolling_) s->setOffset(scrollStart_ + (p.y - pressPos_.y));
    c = pressed_.get();
    if (!c) return;
    c->pointerDrag(p);
    if (!pressed_.get()) return;
    bool over = controlAt(engine, p) == c;
    if (!over && !exited_) {
        exited_ = true;
        c->pointerExit();
    } else if (over && exited_) {
        exited_ = false;
        c->pointerEnter();
    }
}

void UiSystem::release(Engine& engine, Vec2 p) {
    // A press that began before the scene changed ends with nothing to report.
    if (!pressing_) return;
    pressing_ = false;
    Control* c = pressed_.get();
    lastRelease_ = {nullptr, p, false, scrolling_, engine.time().frameCount};
    pressed_ = nullptr;
    scroll_ = nullptr;
    scrolling_ = false;
    if (!c || !c->acceptsPointer()) return;
    Handle<Control> h(c);
    bool click = clickEligible_ && controlAt(engine, p) == c;
    lastRelease_.control = h;
    lastRelease_.click = click;
    c->pointerUp(p, click);
    if (!click || !h.get()) return;
    if (auto* d = dynamic_cast<Dropdown*>(c); d && d->expanded()) open_ = d;
    if (auto* f = dynamic_cast<InputField*>(c); f && f->focused()) focused_ = f;
}

void UiSystem::sampleInput(Engine& engine) {
    const PointerSample s = pointer_;
    // Edges are used once.
    pointer_.pressed = pointer_.released = false;
    if (Dropdown* d = open_.get(); d && !d->acceptsPointer()) open_ = nullptr;
    if (s.pressed) {
        // A release and a new press within one frame: the old press ends first.
        if (pressing_) release(engine, s.position);
        press(engine, s.position);
        if (s.released && !s.held) release(engine, s.position);
    } else if (s.held) {
        hold(engine, s.position);
    } else if (pressing_) {
        release(engine, s.position);
    }
}

void UiSystem::sceneUnloaded(Engine&) {
    pressing_ = false;
    pressed_ = nullptr;
    scroll_ = nullptr;
    focused_ = nullptr;
    open_ = nullptr;
    scrolling_ = false;
}

}  // namespace platform
