// Stage 1 "CITY". The batter stands at the origin facing +z; a batted ball flies along +z
// (forward push) and drifts sideways by the timing of the swing: early swings pull it to −x,
// late ones to +x, and the sweet spot sends it straight down the avenue at x = 0. So the city
// lies in front of the pitcher, densest along the avenue, thinning out to the sides.
#include "scenes/City.h"

#include <string>

#include "game/targets/Building.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"

namespace scenes {

namespace {

using platform::Color;
using platform::SceneObject;
using platform::Vec3;

// Every block of the city is an axis-aligned box standing on the ground (y = 0).
SceneObject* box(platform::Engine& e, const std::string& name, Vec3 foot, Vec3 size, Color colour,
                 SceneObject* parent = nullptr) {
    SceneObject* o = e.createObject(name, parent);
    o->transform().setPosition({foot.x, foot.y + size.y / 2, foot.z});
    // The collider keeps the box's size in its own units (the debris lines are laid by it);
    // the drawn box is a scaled child.
    o->addComponent<platform::BoxCollider>(size);
    SceneObject* look = e.createObject("Facade", o);
    look->transform().setLocalScale(size);
    look->addComponent<platform::MeshRenderer>(platform::Primitive::Box, colour);
    return o;
}

// Deterministic variety without drawing from the run's random numbers.
float pick(int i, float lo, float hi) {
    const unsigned h = static_cast<unsigned>(i) * 2654435761u;
    return lo + (hi - lo) * static_cast<float>(h % 1000u) / 999.0f;
}

constexpr Color kConcrete{0.62f, 0.64f, 0.68f, 1};
constexpr Color kGlass{0.45f, 0.6f, 0.78f, 1};
constexpr Color kBrick{0.7f, 0.42f, 0.32f, 1};
constexpr Color kPlaster{0.92f, 0.86f, 0.72f, 1};
constexpr Color kStone{0.55f, 0.52f, 0.47f, 1};
constexpr Color kWhite{0.95f, 0.95f, 0.93f, 1};
constexpr Color kDark{0.3f, 0.3f, 0.34f, 1};
constexpr Color kBronze{0.6f, 0.45f, 0.2f, 1};
constexpr Color kAsphalt{0.2f, 0.2f, 0.22f, 1};
constexpr Color kLeaf{0.25f, 0.55f, 0.3f, 1};

} // namespace

void buildCity(platform::Engine& e) {
    // Debris blocks fall onto the ground and the buildings but through one another: a crush
    // drops up to 200 of them in one place, and a heap that size would cost the physics more
    // than everything else in the frame together.
    if (auto* world = e.system<platform::PhysicsWorld>())
        world->setLayerCollision(platform::PhysicsWorld::kDebrisLayer, platform::PhysicsWorld::kDebrisLayer, false);

    SceneObject* city = e.createObject("City");
    int n = 0;

    // The blocks on both sides of the avenue: office buildings (a box collider on a child,
    // so a crush hides the whole block) and houses (the collider on the house itself).
    const float columns[] = {-46, -31, -16, 16, 31, 46};
    for (int row = 0; row < 11; ++row) {
        const float z = 30.0f + 17.0f * static_cast<float>(row);
        for (int c = 0; c < 6; ++c) {
            const float x = columns[c];
            const std::string id = std::to_string(row) + "_" + std::to_string(c);
            ++n;
            if ((row + c) % 3 == 0) {
                box(e, "civilian_house_" + id, {x, 0, z}, {7, pick(n, 3.5f, 6), 7}, (n % 2) ? kPlaster : kBrick, city);
            } else {
                SceneObject* block = e.createObject("CityBlock_" + id, city);
                block->transform().setPosition({x, 0, z});
                const float h = pick(n, 8, 34);
                box(e, "building_" + id, {x, 0, z}, {9, h, 9}, (n % 2) ? kConcrete : kGlass, block);
            }
        }
    }

    // Landmarks.
    box(e, "church", {-20, 0, 118}, {10, 16, 18}, kWhite, city);
    box(e, "church_tower", {-20, 16, 124}, {4, 14, 4}, kWhite, city);
    box(e, "castle", {0, 0, 204}, {40, 24, 24}, kStone, city);
    for (int i = 0; i < 4; ++i) {
        const float x = i % 2 ? 62.0f : -62.0f;
        const float z = i < 2 ? 70.0f : 170.0f;
        box(e, "sentinel_tower_" + std::to_string(i + 1), {x, 0, z}, {4, 36, 4}, kDark, city);
    }
    for (int i = 0; i < 3; ++i)
        box(e, "crusader_statue_" + std::to_string(i + 1), {0, 0, 84.0f + 52.0f * static_cast<float>(i)}, {2, 7, 2},
            kBronze, city);

    // The outskirts catch the balls pulled far to the side by an early or late swing.
    for (int i = 0; i < 24; ++i) {
        const float side = i % 2 ? 1.0f : -1.0f;
        const float x = side * (80.0f + 22.0f * static_cast<float>((i / 2) % 6));
        const float z = 20.0f + 45.0f * static_cast<float>(i / 12) + pick(i, 0, 40);
        box(e, "house_005339_" + std::to_string(i + 1), {x, 0, z}, {8, pick(i + 7, 4, 9), 8}, kBrick, city);
    }

    // Scenery: seen and met, never a target.
    box(e, "Avenue", {0, -0.05f, 130}, {10, 0.1f, 220}, kAsphalt, city);
    for (int i = 0; i < 12; ++i) {
        const float side = i % 2 ? 7.0f : -7.0f;
        box(e, "Streetlamp_" + std::to_string(i + 1), {side, 0, 28.0f + 16.0f * static_cast<float>(i / 2) * 2}, {0.3f, 6, 0.3f},
            kDark, city);
    }
    for (int i = 0; i < 10; ++i)
        box(e, "Tree_" + std::to_string(i + 1), {i % 2 ? 24.0f : -24.0f, 0, 40.0f + 18.0f * static_cast<float>(i)},
            {2, 5, 2}, kLeaf, city);
    box(e, "OuterWall_West", {-130, 0, 130}, {2, 3, 250}, kStone, city);
    box(e, "OuterWall_East", {130, 0, 130}, {2, 3, 250}, kStone, city);

    // Two old towers on the edge of town fall apart by themselves early in the play.
    for (int i = 0; i < 2; ++i) {
        SceneObject* ruin = box(e, "OldTower_" + std::to_string(i + 1), {i ? 75.0f : -75.0f, 0, 110.0f + 40.0f * static_cast<float>(i)},
                                {3, 12, 3}, kStone, city);
        ruin->addComponent<game::Building>();
    }
}

} // namespace scenes
