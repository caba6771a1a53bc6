// Stage 1 "CITY". The batter stands at the origin facing +z; a batted ball flies out from her
// along a straight line seen from above, tilted by the timing of the swing: early swings pull
// it to -x, late ones to +x, the sweet spot sends it straight down the avenue at x = 0.8.
// Where they come down (at full power, "Where the balls come down" in game/stage/StageTuning.h):
//   - sweet-spot home runs on the avenue, about 150 to 230 units out;
//   - the early and late sweet spots 165 to 270 out, 22 to 33 degrees off the avenue;
//   - mistimed hits 65 to 210 out, 9 to 61 degrees off it;
//   - weaker swings short of that, in the old town by the ballpark.
// So the city is a fan of street blocks over those landing grounds (the tuning's fans, and the
// avenue's far end), one block every 16 units
// with 6-unit streets between them. The landing's area crush reaches 10 units (20 times the
// ball collider's radius field of 0.5; the ball's 0.3 scale does not enter it, see
// game/stage/StageTuning.h): a ball that comes down anywhere in the fan takes the block it
// lands in, or the houses of the two to four blocks around a crossing, and never more than a
// handful of blocks. Nearer blocks stay low so that good hits sail over them; the skyline
// rises towards the places where the balls come down. The ground and its catch floor come
// from the stage builder: the mistimed hits that fly wide of the fan land on the fields
// beside it.
#include "scenes/stages/city/City.h"

#include <cmath>
#include <string>

#include "game/stage/StageTuning.h"
#include "game/targets/Building.h"
#include "platform/engine/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/stages/WorldProps.h"
#include "scenes/stages/city/Facades.h"

namespace scenes {

namespace {

using platform::Color;
using platform::SceneObject;
using platform::Vec3;
using props::pick;

// Every block of the city is an axis-aligned box standing on the ground (y = 0).
SceneObject* box(platform::Engine& e, const std::string& name, Vec3 foot, Vec3 size, Color colour,
                 SceneObject* parent = nullptr, platform::MeshRenderer** walls = nullptr) {
    SceneObject* o = e.createObject(name, parent);
    o->transform().setPosition({foot.x, foot.y + size.y / 2, foot.z});
    // The collider keeps the box's size in its own units (the debris lines are laid by it);
    // the drawn box is a scaled child.
    o->addComponent<platform::BoxCollider>(size);
    SceneObject* look = e.createObject("Facade", o);
    look->transform().setLocalScale(size);
    auto* drawn = look->addComponent<platform::MeshRenderer>(platform::Primitive::Box, colour);
    if (walls) *walls = drawn;
    return o;
}

// Houses, statues and the scenery are scaled unit boxes, drawn and met as one object like a
// debris block: the streets hold hundreds of them, and a crushed house drops a small heap of
// three blocks rather than lines through it, so a landing among them does not spend the whole
// debris pool at once.
SceneObject* unitBox(platform::Engine& e, const std::string& name, Vec3 foot, Vec3 size, Color colour,
                     SceneObject* parent) {
    SceneObject* o = e.createObject(name, parent);
    o->transform().setPosition({foot.x, foot.y + size.y / 2, foot.z});
    o->transform().setLocalScale(size);
    o->addComponent<platform::BoxCollider>(Vec3{1, 1, 1});
    o->addComponent<platform::MeshRenderer>(platform::Primitive::Box, colour);
    return o;
}

// A house: plaster or brick walls with windows and a door, under a tiled or slate roof.
void house(platform::Engine& e, const std::string& name, Vec3 foot, Vec3 size, Color colour, int n,
           SceneObject* parent) {
    SceneObject* o = unitBox(e, name, foot, size, colour, parent);
    facades::house(*o->getComponent<platform::MeshRenderer>());
    facades::gableRoof(e, o, size, 0.3f * std::fmin(size.x, size.z), n % 3 ? facades::kRoofTiles : facades::kRoofSlate);
}

// An office building: the block "CityBlock_<id>" is the drawn tower and is what a crush
// hides; its child "building_<id>" carries the full-size box collider, scaled back to world
// units, so the debris lines run through the whole tower.
void office(platform::Engine& e, const std::string& id, Vec3 foot, Vec3 size, Color colour, SceneObject* parent,
            int n) {
    SceneObject* block = e.createObject("CityBlock_" + id, parent);
    block->transform().setPosition({foot.x, foot.y + size.y / 2, foot.z});
    block->transform().setLocalScale(size);
    facades::office(*block->addComponent<platform::MeshRenderer>(platform::Primitive::Box, colour),
                    n % 2 ? 2.2f : 2.8f);
    // Every other tower has a machine room on its roof, the odd one a water tank.
    if (n % 2 == 0) facades::rooftop(e, block, size, {3.5f, 2, 3}, {1, -1}, {0.55f, 0.56f, 0.6f, 1});
    if (n % 5 == 0) facades::rooftop(e, block, size, {1.6f, 2.6f, 1.6f}, {-2.2f, 2}, {0.45f, 0.3f, 0.22f, 1});
    SceneObject* tower = e.createObject("building_" + id, block);
    tower->transform().setLocalScale({1 / size.x, 1 / size.y, 1 / size.z});
    tower->transform().setPosition(block->transform().position());
    tower->addComponent<platform::BoxCollider>(size);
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

// Street blocks are laid on a 16-unit grid from the ballpark out.
constexpr float kBlockPitch = 16.0f;
constexpr float kDegToRad = platform::kDeg2Rad;

// Whether the block at (x, z) lies on a landing ground (see the top of this file): the avenue's
// far end, and the fans of the stage tuning.
bool onLandingGround(float x, float z) {
    if (std::fabs(x) < 1 && z >= 118 && z <= 300) return true;  // the avenue's far end
    return game::tuning::kMistimedFan.holds(x, z) || game::tuning::kSideSweetSpotFan.holds(x, z);
}

}  // namespace

void buildCity(platform::Engine& e) {
    SceneObject* city = e.createObject("City");
    int n = 0;

    // The old town by the ballpark: rows of low houses either side of the avenue, where the
    // weak swings come down.
    for (int row = 0; row < 3; ++row) {
        const float z = 26.0f + 14.0f * static_cast<float>(row);
        for (int c = -5; c <= 5; ++c) {
            if (c == 0) continue;
            const float x = 14.0f * static_cast<float>(c);
            ++n;
            house(e, "civilian_house_" + std::to_string(row) + "_" + std::to_string(c + 5), {x, 0, z},
                  {7, pick(n, 3.5f, 6), 7}, (n % 2) ? kPlaster : kBrick, n, city);
        }
    }

    // The street blocks: office buildings (the collider on a child of the drawn block, so a
    // crush hides the whole block), the odd warehouse, and quarters of four houses. Offices stand downtown,
    // where the home runs come down through them; the houses fill the wide fan of mistimed
    // hits, so a ball landing there takes two to four of them with it.
    for (int row = 0; row < 15; ++row) {
        const float z = 70.0f + kBlockPitch * static_cast<float>(row);
        for (int c = -12; c <= 12; ++c) {
            const float x = kBlockPitch * static_cast<float>(c);
            if (!onLandingGround(x, z)) continue;
            const std::string id = std::to_string(row) + "_" + std::to_string(c + 12);
            const float r = std::hypot(x, z);
            ++n;
            const int roll = static_cast<int>(pick(n * 7 + 3, 0, 9.99f));
            const bool downtown = r >= 140 && std::atan2(std::fabs(x), z) / kDegToRad <= 37;
            // On the avenue itself houses where the home runs land, towers behind them.
            const bool avenue = std::fabs(x) < 1;
            const bool tower = avenue ? (z < 140 || z > 250 || row % 3 == 2) : roll < (downtown ? 7 : 3);
            if (tower) {
                // The avenue's towers stand tall in the home runs' way down.
                const float h = avenue ? std::fmin(34.0f, pick(n, 8, 18) + 0.06f * r)
                                       : std::fmin(28.0f, pick(n, 8, 16) + 0.05f * r);
                office(e, id, {x, 0, z}, {9, h, 9}, (n % 2) ? kConcrete : kGlass, city, n);
            } else if (roll == 9 && !avenue) {
                platform::MeshRenderer* walls = nullptr;
                box(e, "warehouse_005339_" + id, {x, 0, z}, {11, pick(n, 6, 10), 11}, kStone, city, &walls);
                facades::office(*walls, 3.6f);
            } else {
                for (int q = 0; q < 4; ++q) {
                    const float dx = q % 2 ? 3.75f : -3.75f;
                    const float dz = q < 2 ? -3.75f : 3.75f;
                    house(e, "civilian_house_" + id + "_" + std::to_string(q), {x + dx, 0, z + dz},
                          {6.5f, pick(n * 4 + q, 3.5f, 7), 6.5f}, (q + n) % 2 ? kPlaster : kBrick, n + q, city);
                }
            }
        }
    }

    // Landmarks. The castle closes the avenue behind the longest home runs; the statues stand
    // in the avenue's crossings, the sentinel towers guard the downtown's corners.
    platform::MeshRenderer* walls = nullptr;
    SceneObject* church = box(e, "church", {-18, 0, 96}, {10, 16, 18}, kWhite, city, &walls);
    facades::house(*walls, 3.0f, 0);
    facades::gableRoof(e, church, {10, 16, 18}, 5, facades::kRoofSlate, true);
    SceneObject* belfry = box(e, "church_tower", {-18, 16, 102}, {4, 14, 4}, kWhite, city, &walls);
    facades::stone(*walls);
    facades::spire(e, belfry, {4, 14, 4}, 7, facades::kRoofGreen);
    box(e, "castle", {0, 0, 318}, {40, 24, 24}, kStone, city, &walls);
    facades::stone(*walls);
    for (int i = 0; i < 4; ++i) {
        const float x = i % 2 ? 24.0f : -24.0f;
        const float z = i < 2 ? 140.0f : 262.0f;
        SceneObject* tower =
            box(e, "sentinel_tower_" + std::to_string(i + 1), {x, 0, z}, {4, 36, 4}, kDark, city, &walls);
        facades::stone(*walls);
        facades::spire(e, tower, {4, 36, 4}, 5, facades::kRoofSlate);
    }
    for (int i = 0; i < 11; ++i)
        unitBox(e, "crusader_statue_" + std::to_string(i + 1), {0, 0, 126.0f + kBlockPitch * static_cast<float>(i)},
                {2, 7, 2}, kBronze, city);

    // Scenery: seen and met, never a target.
    auto* avenue =
        unitBox(e, "Avenue", {0, -0.05f, 160}, {10, 0.1f, 320}, kAsphalt, city)->getComponent<platform::MeshRenderer>();
    avenue->outline = false;
    avenue->surface = platform::MeshRenderer::Surface::Road;
    for (int i = 0; i < 12; ++i) {
        const float side = i % 2 ? 7.0f : -7.0f;
        unitBox(e, "Streetlamp_" + std::to_string(i + 1), {side, 0, 20.0f + 16.0f * static_cast<float>(i / 2)},
                {0.3f, 6, 0.3f}, kDark, city);
    }
    // The avenue's trees are cypresses: tall round crowns.
    for (int i = 0; i < 10; ++i)
        unitBox(e, "Tree_" + std::to_string(i + 1), {i % 2 ? 12.0f : -12.0f, 0, 118.0f + 18.0f * static_cast<float>(i)},
                {2, 5, 2}, kLeaf, city)
            ->getComponent<platform::MeshRenderer>()
            ->primitive = platform::Primitive::Sphere;
    for (const char* side : {"OuterWall_West", "OuterWall_East"})
        facades::stone(*unitBox(e, side, {side[10] == 'W' ? -198.0f : 198.0f, 0, 160}, {2, 3, 320}, kStone, city)
                            ->getComponent<platform::MeshRenderer>());

    // Two old towers on the edge of town fall apart by themselves early in the play.
    for (int i = 0; i < 2; ++i) {
        SceneObject* ruin = box(e, "OldTower_" + std::to_string(i + 1), {i ? 40.0f : -40.0f, 0, 300.0f}, {3, 12, 3},
                                kStone, city, &walls);
        facades::stone(*walls);
        ruin->addComponent<game::Building>();
    }
}

StageWorld city() {
    StageWorld w;
    // A clear day, the builder's own look: a blue sky deepening overhead, fields of grass
    // around the town.
    w.look = StageLook{};
    w.build = [](platform::Engine& e, StageParts&) { buildCity(e); };
    return w;
}

static StageRegistration reg("MainScene", city);

}  // namespace scenes
