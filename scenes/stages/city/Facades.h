#pragma once
// The looks a stage's buildings are given (docs/art.md, "Buildings"): windows, doors and a
// roof on a box, drawn by the renderer from the box's size (MeshRenderer::Surface), so a
// facade costs no objects; and the few parts a roofline needs, each one child object.
//
//   auto* walls = o->addComponent<platform::MeshRenderer>(platform::Primitive::Box, brick);
//   facades::house(*walls);
//   facades::gableRoof(e, o, {6.5f, 4, 6.5f}, 2.2f, facades::kRoofTiles);
//
// A roof or rooftop part is a child of the building's drawn object, so it goes when the
// building is crushed or hidden. Parts never carry colliders: the ball meets the building's
// own box.
#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Vec2.h"

namespace scenes::facades {

inline constexpr platform::Color kRoofTiles{0.62f, 0.24f, 0.18f, 1};
inline constexpr platform::Color kRoofSlate{0.32f, 0.34f, 0.4f, 1};
inline constexpr platform::Color kRoofGreen{0.25f, 0.45f, 0.38f, 1};

// An office tower: a grid of windows `cell` units wide on floors of 3.2 units, a door and
// shop windows on the ground floor, a flat roof inside a parapet. `lit`: the share of
// windows with a light on (about 0.1 by day, 0.6 by night).
void office(platform::MeshRenderer& walls, float cell = 2.4f, float lit = 0.1f);
// A house: windows on floors of 2.6 units, a door in the middle of each side.
void house(platform::MeshRenderer& walls, float cell = 2.2f, float lit = 0.1f);
// Stone courses: castles, walls, old towers, statues' plinths.
void stone(platform::MeshRenderer& walls);

// A gable roof `height` units high on top of a building drawn by `drawn`, whose world size
// is `size` (the roof overhangs it a little). `drawn` may be scaled (a unit box scaled to the
// house) or not. The ridge runs along x, or along z when `alongZ` (for a `drawn` of its own
// unscaled; a scaled one keeps the ridge along x).
platform::SceneObject* gableRoof(platform::Engine& e, platform::SceneObject* drawn, platform::Vec3 size, float height,
                                 platform::Color colour, bool alongZ = false);
// A spire (a cone) `height` units high on top of a tower of `size`.
platform::SceneObject* spire(platform::Engine& e, platform::SceneObject* drawn, platform::Vec3 size, float height,
                             platform::Color colour);
// A machine room or water tank on a flat roof: a box of `partSize` standing at `at` (x, z
// from the middle of the roof) on a building of `size`.
platform::SceneObject* rooftop(platform::Engine& e, platform::SceneObject* drawn, platform::Vec3 size,
                               platform::Vec3 partSize, platform::Vec2 at, platform::Color colour);

}  // namespace scenes::facades
