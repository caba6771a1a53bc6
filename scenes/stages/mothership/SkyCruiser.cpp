#include "scenes/stages/mothership/SkyCruiser.h"

#include <cmath>
#include <string>

#include "platform/engine/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/stages/WorldProps.h"

namespace scenes {

namespace {

using platform::Color;
using platform::Primitive;
using platform::SceneObject;
using platform::Vec3;
using props::pick;

constexpr Color kHullDark{0.17f, 0.18f, 0.22f, 1};
constexpr Color kHull{0.26f, 0.28f, 0.33f, 1};
constexpr Color kHullLight{0.40f, 0.42f, 0.49f, 1};
constexpr Color kLamp{1.0f, 0.82f, 0.4f, 1};
constexpr Color kEye{1.0f, 0.22f, 0.18f, 1};
constexpr Color kCore{0.62f, 0.99f, 1.0f, 1};
constexpr Color kBeam{0.62f, 0.99f, 1.0f, 0.22f};
using platform::kPi;

// A drawn part of the ship at `local` of `size`; with `collider`, its box (the part's own unit
// box, scaled with it) is what a ball meets.
SceneObject* part(platform::Engine& e, SceneObject* parent, const std::string& name, Primitive shape, Color colour,
                  Vec3 local, Vec3 size, bool collider) {
    SceneObject* o = e.createObject(name, parent);
    o->transform().setLocalPosition(local);
    o->transform().setLocalScale(size);
    o->addComponent<platform::MeshRenderer>(shape, colour);
    if (collider) o->addComponent<platform::BoxCollider>(Vec3{1, 1, 1});
    return o;
}

}  // namespace

SceneObject* buildSkyCruiser(platform::Engine& e, bool colliders) {
    SceneObject* ship = e.createObject("Sky_Cruiser");
    ship->transform().setPosition(SkyCruiserLayout::kPosition);

    // The hull: a long saucer, its keel below, the upper deck and the bridge dome on top.
    const Vec3 hull = SkyCruiserLayout::kHullSize;
    const float mid = SkyCruiserLayout::kHullMiddle;
    part(e, ship, "Body1", Primitive::Cylinder, kHull, {0, mid, 0}, hull, colliders);
    part(e, ship, "Body2", Primitive::Sphere, kHullDark, {0, mid - 10, 0}, {hull.x * 0.87f, 44, hull.z * 0.9f},
         colliders);
    part(e, ship, "Body3", Primitive::Sphere, kHullLight, {0, mid + 10, 20}, {hull.x * 0.7f, 40, hull.z * 0.7f},
         colliders);
    part(e, ship, "Body4", Primitive::Sphere, kHullLight, {0, mid + 28, 60}, {140, 70, 120}, colliders);
    // Two tail fins, lamps all round the rim, and under the keel the rows of lights and the
    // dark panel seams a watcher in the streets sees.
    for (int side = 0; side < 2; ++side)
        part(e, ship, "Body6", Primitive::Box, kHullDark, {side ? 70.0f : -70.0f, mid + 40, 200}, {8, 46, 90},
             colliders);
    for (int i = 0; i < 36; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 36;
        part(e, ship, "Body5", Primitive::Sphere, kLamp,
             {std::sin(a) * hull.x * 0.5f, mid, std::cos(a) * hull.z * 0.5f}, {6, 5, 6}, false);
    }
    const Vec3 keel{hull.x * 0.87f / 2, 22, hull.z * 0.9f / 2};  // the keel's half sizes
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 7; ++col) {
            const float x = -150.0f + 50.0f * static_cast<float>(col);
            const float z = -245.0f + 70.0f * static_cast<float>(row);
            const float inside = 1 - (x / keel.x) * (x / keel.x) - (z / keel.z) * (z / keel.z);
            if (inside <= 0.05f) continue;
            // On the keel's underside.
            const float y = mid - 10 - keel.y * std::sqrt(inside);
            part(e, ship, "Lamp", Primitive::Sphere, (row + col) % 3 ? kLamp : kEye, {x, y, z}, {5, 2.5f, 5}, false);
        }

    // The weapon pods on their pylons, each with a red eye towards the city.
    const char* podNames[4] = {"Body7", "Body7 (1)", "Body7 (2)", "Body7 (3)"};
    for (int i = 0; i < 4; ++i) {
        const Vec3 at = SkyCruiserLayout::kPodsLocal[i];
        const float d = SkyCruiserLayout::kPodDiameter;
        const float top = mid - 20;  // inside the keel
        part(e, ship, "Pylon", Primitive::Cylinder, kHullDark, {at.x, (top + at.y) / 2, at.z}, {5, top - at.y, 5},
             false);
        SceneObject* pod = part(e, ship, podNames[i], Primitive::Sphere, kHull, at, {d, d * 1.1f, d * 1.4f}, colliders);
        SceneObject* eye = e.createObject("Eye", pod);
        eye->transform().setLocalPosition({0, -0.25f, -0.42f});
        eye->transform().setLocalScale({0.35f, 0.3f, 0.2f});
        eye->addComponent<platform::MeshRenderer>(Primitive::Sphere, kEye);
    }

    // The reactor core under the middle, and the beam it shines down on the city.
    const float c = SkyCruiserLayout::kCoreDiameter;
    const Vec3 core = SkyCruiserLayout::kCoreLocal;
    part(e, ship, "Body7 (4)", Primitive::Sphere, kCore, core, {c, c, c}, colliders);
    const float beamTop = SkyCruiserLayout::kPosition.y + core.y;
    part(e, ship, "Beam", Primitive::Cone, kBeam, {0, core.y - beamTop / 2, 0}, {90, beamTop, 90}, false);
    return ship;
}

void buildNightSkyline(platform::Engine& e) {
    SceneObject* city = e.createObject("NightCity");
    SceneObject* ground = e.createObject("NightGround", city);
    ground->transform().setPosition({0, -0.5f, 260});
    ground->transform().setLocalScale({1400, 1, 1400});
    ground->addComponent<platform::MeshRenderer>(Primitive::Box, kNightGround);
    // Rings of dark towers around the place the ship hangs over; every other one has a band of
    // lit windows.
    int n = 0;
    for (int ring = 0; ring < 6; ++ring) {
        const float r = 60.0f + 55.0f * static_cast<float>(ring);
        const int count = 10 + 6 * ring;
        for (int i = 0; i < count; ++i) {
            ++n;
            const float a = 2 * kPi * (static_cast<float>(i) + pick(n, 0, 0.6f)) / static_cast<float>(count);
            const Vec3 at{std::sin(a) * r, 0, 260 + std::cos(a) * r};
            const float h = pick(n * 3, 10, 34) + 4.0f * static_cast<float>(5 - ring);
            const float w = pick(n * 5, 9, 16);
            SceneObject* tower = e.createObject("Tower", city);
            tower->transform().setPosition({at.x, h / 2, at.z});
            tower->transform().setLocalScale({w, h, w});
            tower->addComponent<platform::MeshRenderer>(Primitive::Box, Color{0.11f, 0.09f, 0.13f, 1});
            if (n % 2) {
                SceneObject* lit = e.createObject("Windows", city);
                lit->transform().setPosition({at.x, h * 0.7f, at.z});
                lit->transform().setLocalScale({w * 1.02f, h * 0.12f, w * 1.02f});
                lit->addComponent<platform::MeshRenderer>(Primitive::Box, Color{0.95f, 0.72f, 0.35f, 1});
            }
        }
    }
}

}  // namespace scenes
