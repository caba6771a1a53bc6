/*
 * Computes a control's canvas rectangle from its anchors, pivot, size and local position.
 * worldRect and parentRect call each other up the hierarchy until a canvas, or the reference size,
 * ends the climb. Nothing is cached, so a moved parent shows in the next call.
 */
#include "platform/ui/RectTransform.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/Canvas.h"

namespace platform {

Vec2 RectTransform::anchoredPosition() const {
    Vec3 p = transform().localPosition();
    return {p.x, p.y};
}

void RectTransform::setAnchoredPosition(Vec2 p) {
    Vec3 cur = transform().localPosition();
    // Only x and y belong to the layout; z is carried over.
    transform().setLocalPosition({p.x, p.y, cur.z});
}

void RectTransform::place(Vec2 center, Vec2 size) {
    anchorMin_ = anchorMax_ = {0, 0};
    pivot_ = {0.5f, 0.5f};
    sizeDelta_ = size;
    setAnchoredPosition(center);
}

void RectTransform::fillParent() {
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    pivot_ = {0.5f, 0.5f};
    sizeDelta_ = {0, 0};
    setAnchoredPosition({0, 0});
}

Rect RectTransform::parentRect() const {
    for (const SceneObject* o = sceneObject().parent(); o; o = o->parent()) {
        // The nearest ancestor with either component decides, and objects with neither are
        // skipped.
        if (auto* rt = o->getComponent<RectTransform>()) return rt->worldRect();
        if (auto* c = o->getComponent<Canvas>()) return c->rect();
    }
    return {0, 0, Canvas::kReferenceWidth, Canvas::kReferenceHeight};
}

Rect RectTransform::worldRect() const {
    // The canvas object's own rectangle is the whole canvas.
    if (auto* c = sceneObject().getComponent<Canvas>()) return c->rect();
    return rectIn(parentRect());
}

Rect RectTransform::rectIn(Rect p) const {
    Vec2 aMin{p.x + p.width * anchorMin_.x, p.y + p.height * anchorMin_.y};
    Vec2 aMax{p.x + p.width * anchorMax_.x, p.y + p.height * anchorMax_.y};
    // Anchors at (0.5, 0.5) in a 1080 x 1920 parent meet at (540, 960). With size 100 x 100, a
    // centred pivot and no offset, the result starts at (490, 910).
    Vec2 size = aMax - aMin + sizeDelta_;
    // anchoredPosition places the pivot relative to the pivot's point in the anchor region.
    Vec2 ref{aMin.x + (aMax.x - aMin.x) * pivot_.x, aMin.y + (aMax.y - aMin.y) * pivot_.y};
    Vec2 pivotPos = ref + anchoredPosition();
    return {pivotPos.x - size.x * pivot_.x, pivotPos.y - size.y * pivot_.y, size.x, size.y};
}

}  // namespace platform
