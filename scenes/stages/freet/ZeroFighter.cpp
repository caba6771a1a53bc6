#include "scenes/stages/freet/ZeroFighter.h"

#include "platform/render/MeshRenderer.h"
#include "scenes/kit/CompositeLook.h"
#include "scenes/stages/WorldProps.h"

namespace scenes {

using platform::Color;
using platform::Primitive;
using platform::SceneObject;
using platform::Vec3;
using props::part;

namespace {

constexpr Color kBody{0.64f, 0.67f, 0.56f, 1};  // the Zero's grey green
constexpr Color kCowl{0.12f, 0.12f, 0.13f, 1};
constexpr Color kHinomaru{0.8f, 0.08f, 0.1f, 1};
constexpr Color kCanopy{0.6f, 0.82f, 0.95f, 0.85f};
constexpr Color kProp{0.25f, 0.22f, 0.2f, 0.7f};

}  // namespace

void addZeroFighterParts(platform::Engine& e, SceneObject* plane, bool cowlOnPlane) {
    // The cowling at the plane's origin; the fuselage runs back from it. A capsule stands
    // along y: laid down by 90 degrees about x it runs along z.
    if (cowlOnPlane)
        plane->addComponent<platform::MeshRenderer>(Primitive::Sphere, kCowl);
    else
        part(e, plane, "Cowl", Primitive::Sphere, {0, 0, 0}, {1, 1, 1}, kCowl);
    part(e, plane, "Fuselage", Primitive::Capsule, {0, 0, -2.3f}, {0.9f, 2.5f, 0.9f}, kBody, {90, 0, 0});
    part(e, plane, "Wing", Primitive::Box, {0, -0.22f, -1.6f}, {9, 0.16f, 1.5f}, kBody);
    part(e, plane, "HinomaruLeft", Primitive::Cylinder, {-3.1f, -0.13f, -1.6f}, {1.0f, 0.02f, 1.0f}, kHinomaru);
    part(e, plane, "HinomaruRight", Primitive::Cylinder, {3.1f, -0.13f, -1.6f}, {1.0f, 0.02f, 1.0f}, kHinomaru);
    part(e, plane, "Tailplane", Primitive::Box, {0, 0.1f, -4.5f}, {3, 0.12f, 0.8f}, kBody);
    part(e, plane, "Fin", Primitive::Box, {0, 0.65f, -4.5f}, {0.14f, 1.2f, 1.0f}, kBody);
    part(e, plane, "Canopy", Primitive::Sphere, {0, 0.45f, -1.9f}, {0.6f, 0.55f, 1.5f}, kCanopy);
    part(e, plane, "Propeller", Primitive::Cylinder, {0, 0, 0.55f}, {2.0f, 0.03f, 2.0f}, kProp, {90, 0, 0});
}

SceneObject* attachZeroLook(platform::Engine& e, SceneObject* ball) {
    SceneObject* zero = e.createObject("zero", ball);
    // Undo the ball's own scale and turn, so the plane keeps its size and points along the
    // world's +z when the ball stands at its rest rotation.
    const Vec3 s = ball->transform().lossyScale();
    zero->transform().setLocalScale({1 / s.x, 1 / s.y, 1 / s.z});
    zero->transform().setRotation(platform::Quat::identity());
    zero->transform().setLocalPosition({});
    addZeroFighterParts(e, zero, true);
    zero->addComponent<CompositeLook>();
    zero->setActive(false);
    return zero;
}

}  // namespace scenes
