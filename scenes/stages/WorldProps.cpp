/*
 * Creates the objects the stage worlds are assembled from and returns each one, so the caller can
 * hang more on it. Bones and drawn parts are placed in their parent's frame, while targets with
 * colliders are placed by their foot in world coordinates.
 */
#include "scenes/stages/WorldProps.h"

#include "platform/physics/BoxCollider.h"

namespace scenes::props {

using platform::SceneObject;
using platform::Vec3;

SceneObject* bone(platform::Engine& e, SceneObject* parent, const std::string& name, Vec3 local, Vec3 euler) {
    SceneObject* o = e.createObject(name, parent);
    o->transform().setLocalPosition(local);
    o->transform().setLocalEulerAngles(euler);
    return o;
}

SceneObject* part(platform::Engine& e, SceneObject* parent, const std::string& name, platform::Primitive shape,
                  Vec3 local, Vec3 scale, platform::Color colour, Vec3 euler) {
    SceneObject* o = e.createObject(name, parent);
    o->transform().setLocalPosition(local);
    o->transform().setLocalEulerAngles(euler);
    o->transform().setLocalScale(scale);
    o->addComponent<platform::MeshRenderer>(shape, colour);
    return o;
}

SceneObject* cylinder(platform::Engine& e, SceneObject* parent, const std::string& name, Vec3 local, Vec3 size,
                      platform::Color colour, Vec3 euler) {
    // A height of 6 becomes a y scale of 3.
    return part(e, parent, name, platform::Primitive::Cylinder, local, {size.x, size.y / 2, size.z}, colour, euler);
}

SceneObject* solid(platform::Engine& e, SceneObject* parent, const std::string& name, Vec3 foot, Vec3 size) {
    SceneObject* o = e.createObject(name, parent);
    // The position is the box's centre: a foot at -1.5 with a height of 9 puts it at y = 3.
    o->transform().setPosition({foot.x, foot.y + size.y / 2, foot.z});
    o->addComponent<platform::BoxCollider>(size);
    return o;
}

SceneObject* block(platform::Engine& e, SceneObject* parent, const std::string& name, Vec3 foot, Vec3 size,
                   platform::Color colour) {
    SceneObject* o = e.createObject(name, parent);
    o->transform().setPosition({foot.x, foot.y + size.y / 2, foot.z});
    o->transform().setLocalScale(size);
    // The object's scale already stretches this unit box to `size`; passing `size` here would
    // apply it twice.
    o->addComponent<platform::BoxCollider>(Vec3{1, 1, 1});
    o->addComponent<platform::MeshRenderer>(platform::Primitive::Box, colour);
    return o;
}

float pick(int i, float lo, float hi) {
    // Unsigned arithmetic wraps, so a negative `i` works too. The remainder runs from 0 to 999, so
    // both ends can be reached: 0 gives `lo`, and 1 leaves 761, about 0.76 of the way to `hi`.
    const unsigned h = static_cast<unsigned>(i) * 2654435761u;
    return lo + (hi - lo) * static_cast<float>(h % 1000u) / 999.0f;
}

}  // namespace scenes::props
