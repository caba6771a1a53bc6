/*
 * Scrolls by moving the content's anchored y and derives the range from the content and viewport
 * heights. No separate offset is stored, so moving the content directly also changes what is
 * reported here.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"

namespace platform {

Rect ScrollRect::viewportRect() const {
    SceneObject* v = viewport_.get();
    auto* rt = v ? v->getComponent<RectTransform>() : nullptr;
    return rt ? rt->worldRect() : rect();
}

float ScrollRect::maxOffset() const {
    SceneObject* c = content_.get();
    auto* rt = c ? c->getComponent<RectTransform>() : nullptr;
    if (!rt) return 0;
    // Content 3000 high in a 1200 viewport gives 1800; content that fits gives 0, never a negative
    // range.
    return std::max(0.0f, rt->worldRect().height - viewportRect().height);
}

float ScrollRect::offset() const {
    SceneObject* c = content_.get();
    auto* rt = c ? c->getComponent<RectTransform>() : nullptr;
    return rt ? rt->anchoredPosition().y : 0.0f;
}

void ScrollRect::setOffset(float y) {
    SceneObject* c = content_.get();
    auto* rt = c ? c->getComponent<RectTransform>() : nullptr;
    if (!rt) return;
    y = std::clamp(y, 0.0f, maxOffset());
    Vec2 pos = rt->anchoredPosition();
    if (pos.y == y) return;
    rt->setAnchoredPosition({pos.x, y});
    fire(onValueChanged, "value-changed", verticalNormalizedPosition());
}

float ScrollRect::verticalNormalizedPosition() const {
    float m = maxOffset();
    // Offset 450 of 1800 reads 0.75. With no range the answer is 1, which also avoids dividing by
    // zero.
    return m > 0 ? 1.0f - std::clamp(offset() / m, 0.0f, 1.0f) : 1.0f;
}

void ScrollRect::setVerticalNormalizedPosition(float t) {
    setOffset((1.0f - std::clamp(t, 0.0f, 1.0f)) * maxOffset());
}

}  // namespace platform
