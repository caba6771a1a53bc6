#pragma once
// Small pieces the stage worlds are modelled from: drawn parts (a primitive, placed, scaled
// and turned in its parent's frame, with no collider), solid targets (an object carrying its
// full-size box collider, drawn by parts in its own unscaled frame, so a crush lays its debris
// through the whole box) and single-object props (a scaled unit box, drawn and met as one
// object, that a crush breaks into a small heap of three blocks).
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/render/MeshRenderer.h"

namespace scenes::props {

// A bone of a figure: an empty object at `local` in `parent`'s frame that its parts and the
// bones below it hang from.
platform::SceneObject* bone(platform::Engine& e, platform::SceneObject* parent, const std::string& name,
                            platform::Vec3 local, platform::Vec3 euler = {});

// A drawn part of `parent` (or a root when null): no collider, never a target.
platform::SceneObject* part(platform::Engine& e, platform::SceneObject* parent, const std::string& name,
                            platform::Primitive shape, platform::Vec3 local, platform::Vec3 scale,
                            platform::Color colour, platform::Vec3 euler = {});

// A drawn cylinder of `size`: its diameters across x and z and its height along y, whatever
// the primitive's own height (2, the engine's cylinder standing from -1 to 1).
platform::SceneObject* cylinder(platform::Engine& e, platform::SceneObject* parent, const std::string& name,
                                platform::Vec3 local, platform::Vec3 size, platform::Color colour,
                                platform::Vec3 euler = {});

// A solid: the object `name` standing with its foot at `foot` (world, on the ground), its box
// collider of `size` around it, and nothing drawn yet; its parts go in its own frame, whose
// origin is the box's centre.
platform::SceneObject* solid(platform::Engine& e, platform::SceneObject* parent, const std::string& name,
                             platform::Vec3 foot, platform::Vec3 size);

// A scaled unit box standing at `foot`, with a unit box collider: drawn and met as one object.
platform::SceneObject* block(platform::Engine& e, platform::SceneObject* parent, const std::string& name,
                             platform::Vec3 foot, platform::Vec3 size, platform::Color colour);

// Deterministic variety without drawing from the run's random numbers: a value in [lo, hi]
// picked by the integer `i`.
float pick(int i, float lo, float hi);

// Colours written as the pictures write them: 0xRRGGBB.
constexpr platform::Color rgb(unsigned hex, float alpha = 1) {
    return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
            static_cast<float>(hex & 0xff) / 255.0f, alpha};
}

}  // namespace scenes::props
