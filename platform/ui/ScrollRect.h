#pragma once
// A scroll view: a viewport (its own rectangle, or a child "Viewport" set with setViewport)
// showing part of a taller content object.
// The content's anchored y is the scroll offset: 0 shows the top of the content, larger values
// move the content up to show what lies below (so "scroll to the top" is content y = 0).
// A vertical drag that starts over the view, or over a control inside it, scrolls it; the
// control that was pressed then gets no click.
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Control.h"

namespace platform {

class ScrollRect : public Control {
public:
    // Pointer travel (canvas units) before a press turns into a scroll.
    static constexpr float kDragThreshold = 10.0f;

    UiEvent<float> onValueChanged;

    SceneObject* content() const { return content_.get(); }
    void setContent(SceneObject* c) { content_ = c; }
    SceneObject* viewport() const { return viewport_.get(); }
    void setViewport(SceneObject* v) { viewport_ = v; }
    // The visible window onto the content.
    Rect viewportRect() const;

    // Scroll offset range: 0 .. content height − viewport height (0 when the content fits).
    float maxOffset() const;
    float offset() const;
    // Clamped into range; fires value-changed with the new normalized position.
    void setOffset(float y);
    void scrollBy(float dy) { setOffset(offset() + dy); }

    // 1 at the top, 0 at the bottom.
    float verticalNormalizedPosition() const;
    void setVerticalNormalizedPosition(float t);

private:
    Handle<SceneObject> content_;
    Handle<SceneObject> viewport_;
};

}  // namespace platform
