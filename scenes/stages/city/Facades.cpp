/*
 * Sets the wall patterns of buildings and puts roof parts on them. The roof functions work out a
 * part's size and centre in world units, then hand both to onTop, which converts them to the
 * building's local units. The parts are children of the building and get a renderer but no
 * collider.
 */
#include "scenes/stages/city/Facades.h"

namespace scenes::facades {

using platform::Color;
using platform::MeshRenderer;
using platform::Primitive;
using platform::SceneObject;
using platform::Vec3;

void office(MeshRenderer& walls, float cell, float lit) {
    walls.surface = MeshRenderer::Surface::Office;
    walls.cell = cell;
    walls.lit = lit;
}

void house(MeshRenderer& walls, float cell, float lit) {
    walls.surface = MeshRenderer::Surface::House;
    walls.cell = cell;
    walls.lit = lit;
}

// Leaves cell and lit as the renderer had them.
void stone(MeshRenderer& walls) {
    walls.surface = MeshRenderer::Surface::Stone;
}

namespace {

// A part placed in world units on top of `drawn`, whatever scale `drawn` carries.
SceneObject* onTop(platform::Engine& e, SceneObject* drawn, Vec3 buildingSize, Vec3 partSize, Vec3 centreFromRoof,
                   Primitive shape, Color colour, float yaw = 0) {
    const Vec3 s = drawn->transform().lossyScale();
    // A zero scale counts as 1, so nothing divides by zero.
    auto inv = [](float v) { return v != 0 ? 1.0f / v : 1.0f; };
    SceneObject* part = e.createObject("Roof", drawn);
    // The origin of `drawn` must be the building's centre, so the roof lies half the height above
    // it. On a 20-high scaled tower, a 2-high box gets y = (10 + 1) / 20 = 0.55.
    part->transform().setLocalPosition(
        {centreFromRoof.x * inv(s.x), (buildingSize.y / 2 + centreFromRoof.y) * inv(s.y), centreFromRoof.z * inv(s.z)});
    // A part turned under a scaled parent would be sheared: only an unscaled one turns.
    const bool scaled = s.x != 1 || s.y != 1 || s.z != 1;
    if (!scaled) part->transform().setLocalEulerAngles({0, yaw, 0});
    part->transform().setLocalScale({partSize.x * inv(s.x), partSize.y * inv(s.y), partSize.z * inv(s.z)});
    part->addComponent<MeshRenderer>(shape, colour);
    return part;
}

}  // namespace

SceneObject* gableRoof(platform::Engine& e, SceneObject* drawn, Vec3 size, float height, Color colour, bool alongZ) {
    const float eaves = 0.5f;
    // On a scaled building onTop would drop the yaw, so alongZ is ignored there. Otherwise x and z
    // are swapped first and the quarter turn swaps them back: a 10 by 18 church gets an 18.5 by
    // 10.5 roof that ends up 10.5 by 18.5.
    const bool turn = alongZ && drawn->transform().lossyScale() == Vec3{1, 1, 1};
    const Vec3 roof =
        turn ? Vec3{size.z + eaves, height, size.x + eaves} : Vec3{size.x + eaves, height, size.z + eaves};
    return onTop(e, drawn, size, roof, {0, height / 2, 0}, Primitive::Prism, colour, turn ? 90.0f : 0.0f);
}

SceneObject* spire(platform::Engine& e, SceneObject* drawn, Vec3 size, float height, Color colour) {
    return onTop(e, drawn, size, {size.x * 1.1f, height, size.z * 1.1f}, {0, height / 2, 0}, Primitive::Cone, colour);
}

SceneObject* rooftop(platform::Engine& e, SceneObject* drawn, Vec3 size, Vec3 partSize, platform::Vec2 at,
                     Color colour) {
    return onTop(e, drawn, size, partSize, {at.x, partSize.y / 2, at.y}, Primitive::Box, colour);
}

}  // namespace scenes::facades
