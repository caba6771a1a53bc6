#pragma once
// Something drawn on a canvas: an image or a label. It is drawn while the component is enabled
// (and its object active). A graphic that is a raycast target makes its rectangle answer the
// pointer hit test; switching raycastTarget off lets touches pass through to what lies behind.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {

class Graphic : public Component {
public:
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    // Opacity only, keeping the colour.
    void setAlpha(float a) { color_.a = a; }

    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool r) { raycastTarget_ = r; }

private:
    Color color_ = Color::white();
    bool raycastTarget_ = true;
};

}  // namespace platform
