#pragma once
// Draws a primitive shape in a flat colour; its size, scale and pose come from the transform.
// Disabled (or on an inactive object) it is not drawn: it is in the engine's RenderRegistry
// only while live. Composite models are objects with a renderer on each part.
#include <cstddef>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {

enum class Primitive { Box, Sphere, Capsule, Cylinder, Cone, Plane, Prism };

const char* primitiveName(Primitive p);

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(Primitive p, Color c = Color::white()) : primitive(p), color(c) {}

    Primitive primitive = Primitive::Box;
    // Opacity in `color.a`: below 1 the shape is drawn blended.
    Color color = Color::white();
    // A dark line round the shape's silhouette, a few pixels wide at any distance (never wider
    // than a small part of the shape itself). Off for grounds, roads and water, whose edges
    // are no outline.
    bool outline = true;
    // What the faces of a box show besides its colour, drawn by the renderer from the box's
    // size in world units, so a facade costs no extra objects:
    //  - Office: a grid of windows `cell` units wide on floors of 3.2 units over a ground
    //    floor with a door in the middle of each side, a flat roof with a parapet rim;
    //  - House: two-up two-down windows on floors of 2.6 units, a door on each side;
    //  - Stone: courses of blocks (castles, walls, towers);
    // `lit` is the share of windows with a light on (night stages light more).
    enum class Surface { Plain, Office, House, Stone };
    Surface surface = Surface::Plain;
    float cell = 2.4f;
    float lit = 0.15f;

    bool visible() const { return isActiveAndEnabled() && color.a > 0; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class RenderRegistry;
    std::size_t registryIndex_ = static_cast<std::size_t>(-1);
};

}  // namespace platform
