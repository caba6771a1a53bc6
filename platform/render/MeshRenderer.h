#pragma once
// Draws a primitive shape in a flat colour; its size, scale and pose come from the transform.
// Disabled (or on an inactive object) it is not drawn: it is in the engine's RenderRegistry
// only while live. Composite models are objects with a renderer on each part.
#include <cstddef>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {

enum class Primitive { Box, Sphere, Capsule, Cylinder, Cone, Plane };

const char* primitiveName(Primitive p);

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(Primitive p, Color c = Color::white()) : primitive(p), color(c) {}

    Primitive primitive = Primitive::Box;
    // Opacity in `color.a`: below 1 the shape is drawn blended.
    Color color = Color::white();

    bool visible() const { return isActiveAndEnabled() && color.a > 0; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class RenderRegistry;
    std::size_t registryIndex_ = static_cast<std::size_t>(-1);
};

} // namespace platform
