#pragma once
// The root of a user interface. Controls are scene objects below an object carrying a Canvas.
//
// Canvas coordinates: the canvas is 1080 x 1920 units (portrait) whatever the window size;
// the origin is the bottom-left corner, x grows to the right and y grows upwards. The input
// layer maps window pixels into these units; the renderer scales them onto the screen.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/Rect.h"

namespace platform {

class SceneObject;

class Canvas : public Component {
public:
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;

    Rect rect() const { return {0, 0, kReferenceWidth, kReferenceHeight}; }

    // Canvases with a higher order are drawn over (and hit before) those with a lower one;
    // equal orders keep the hierarchy order.
    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order) { sortOrder_ = order; }

    // The nearest canvas on the object or above it, or none.
    static Canvas* of(const SceneObject* obj);

    // The engine's active, enabled canvases in hierarchy order. Kept as canvases come and go,
    // so the pointer hit test walks only the user interface, not the whole 3D scene.
    static std::vector<Canvas*> activeCanvases(const Engine& engine);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    int sortOrder_ = 0;
};

}  // namespace platform
