#pragma once
// Where a control sits on the canvas, relative to its parent's rectangle.
//
// anchorMin/anchorMax pick a region of the parent (0..1 on each axis); pivot is the point of
// the control (0..1 of its own size) that anchoredPosition places; sizeDelta is what the
// control adds to the anchored region (with both anchors at one point, it is simply the size).
// The anchored position is kept in the object's Transform (local x, y), so moving a control's
// transform moves it on the canvas, as game code expects of scroll content. Rotation and
// scale of UI objects are not applied.
#include "platform/engine/Component.h"
#include "platform/ui/Rect.h"

namespace platform {

class RectTransform : public Component {
public:
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    Vec2 anchoredPosition() const;

    void setAnchors(Vec2 min, Vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    void setPivot(Vec2 p) { pivot_ = p; }
    void setSizeDelta(Vec2 s) { sizeDelta_ = s; }
    void setAnchoredPosition(Vec2 p);

    // Common set-ups: a fixed-size box whose centre sits at `center` of the parent rectangle
    // (parent's lower-left origin), and a rectangle that fills its parent.
    void place(Vec2 center, Vec2 size);
    void fillParent();

    // The control's rectangle in canvas units.
    Rect worldRect() const;
    // The rectangle laid out in a given parent rectangle (walks that lay out a whole tree
    // pass each parent's rectangle down instead of climbing up for every child).
    Rect rectIn(Rect parent) const;
    // The rectangle this one is laid out in: the nearest RectTransform above, the canvas
    // rectangle at a canvas, or the full reference canvas when there is neither.
    Rect parentRect() const;

private:
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
};

}  // namespace platform
