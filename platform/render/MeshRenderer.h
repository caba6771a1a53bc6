#pragma once
// Draws a primitive shape in a flat colour; its size, scale and pose come from the transform.
// Disabled (or on an inactive object) it is not drawn: it is in the engine's RenderRegistry
// only while live. Composite models are objects with a renderer on each part.
#include <cstddef>
#include <cstdint>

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
    // and on its top face the ground's details, from the textures the game makes when the
    // window opens (platform/render/GroundTextures.h), in world units so they keep their size
    // on any box:
    //  - Grass: blades and clumps; Sand: wind ripples; Deck: welded steel plates with rivets;
    //    Planks: wooden boards (a pier, a boardwalk), along the box's x;
    //  - Road: asphalt with its markings, a dashed line down the middle and a line along each
    //    edge, running along the box's longer side.
    // `lit` is the share of windows with a light on (night stages light more).
    enum class Surface { Plain, Office, House, Stone, Grass, Sand, Road, Deck, Planks };
    Surface surface = Surface::Plain;
    float cell = 2.4f;
    float lit = 0.15f;

    // Whether it casts the sun's shadow (solid shapes do; grounds and water need not).
    bool castShadows = true;
    // Drawn never smaller than this many pixels across (0: its true size), in every camera:
    // the ball stays easy to follow far off. Only the drawing grows; the collider does not.
    float minPixels = 0;
    // A fading streak behind it while it moves, `trailSeconds` long (0: none), `trailWidth`
    // world units wide at its head. Drawn only; the renderer keeps the positions it drew.
    float trailSeconds = 0;
    float trailWidth = 0.2f;
    Color trailColor{1, 1, 1, 0.6f};
    // Drawn as a chunk of rubble rather than as its primitive: one of a few broken shapes, of
    // varied size and tilt, picked by `variant` (the object's collider and physics are its
    // primitive's, as ever).
    bool rubble = false;
    // Tells one renderer's rubble from another's: taken from a count of the renderers made,
    // so the same scene built the same way draws the same chunks.
    std::uint32_t variant = nextVariant();

    bool visible() const { return isActiveAndEnabled() && color.a > 0; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    static std::uint32_t nextVariant();
    friend class RenderRegistry;
    std::size_t registryIndex_ = static_cast<std::size_t>(-1);
};

}  // namespace platform
