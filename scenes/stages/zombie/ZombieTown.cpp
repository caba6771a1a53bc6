// Stage 4 "ZOMBIE": a ruined town at night. The dead walk out of the graveyards by the
// ballpark at the batter; the first of them comes up behind the pitcher, who flees to the left,
// and the robot that waits in the dark there walks in to the mound and pitches from then on.
//
// Where the balls come down is the city's measure (scenes/stages/city/City.cpp): sweet-spot home runs 145
// to 250 units straight out, the early and late sweet spots 150 to 280 out 22 to 37 degrees to
// the side, mistimed hits 65 to 215 out 12 to 63 degrees to the side, weaker swings nearer (a
// swing with the slider at its foot only 12 to 20 out). Here a landing reaches 20 units (40
// times the ball collider's radius field of 0.5, game/stage/StageTuning.h), twice the city's, so
// the town is laid out looser: a fan of ruined blocks around the batter, in columns 7.5 degrees
// wide and rings 19 units deep from 72 out to 281, that covers every landing ground. It is
// packed tightest where the good hits land: a home run down the main street takes the two
// columns beside it over two or three rings and the market stalls between them (about twenty
// targets, measured with the bot), an early or late sweet spot a packed quarter out to the
// side; a mistimed hit takes what stands in the side streets, and the graveyards, the church
// and its yard, the angels and the shacks of the near field are what the weak swings take.
//
// The columns leave streets between them that run straight at the batter, and the zombies walk
// in down those streets (a zombie walks at the batter and nothing else), so none of them is
// held up by a wall on its way; nothing of the near field stands in their lines either. The
// robot's walk from its waiting place to the mound, and the pitcher's flight, cross an open
// strip the builder keeps free.
#include "scenes/stages/zombie/ZombieTown.h"
#include "scenes/stages/WorldProps.h"

#include <cmath>
#include <string>
#include <vector>

#include "game/stage/Bat.h"
#include "game/stage/StageTuning.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "scenes/characters/Characters.h"
#include "scenes/characters/Robot.h"
#include "scenes/characters/Zombies.h"
#include "scenes/sounds/SoundBank.h"
#include "scenes/stages/StageLayers.h"

namespace scenes {

namespace {

using platform::Color;
using platform::Engine;
using platform::Primitive;
using platform::SceneObject;
using platform::Vec3;
using props::pick;

constexpr float kDegToRad = platform::kDeg2Rad;

// The town's fan.
constexpr float kColumnDegrees = 7.5f;
constexpr int kColumnsEachSide = 8;  // column centres at +-3.75 .. +-56.25 degrees
constexpr float kFirstRing = 72.0f;
constexpr float kRingPitch = 19.0f;
constexpr int kRings = 12;            // ring centres at 72 .. 281
constexpr float kBlockDepth = 12.0f;  // radial depth of a block; the rest is the ring street
constexpr float kBlockShare = 0.66f;  // of a column's width; the rest is the street to the batter

// The open strip of the robot's walk (from its waiting place to the mound) and the pitcher's
// run, and the batter's circle: nothing with a collider stands there.
bool inOpenGround(float x, float z) {
    if (std::hypot(x, z) < 14) return true;
    return x > -22 && x < 6 && z > 3 && z < 14;
}

Vec3 polar(float r, float degrees, float y = 0) {
    return {r * std::sin(degrees * kDegToRad), y, r * std::cos(degrees * kDegToRad)};
}

// --- Palette: cold moonlight on ruins ---------------------------------------------------------------
constexpr Color kConcrete{0.43f, 0.42f, 0.5f, 1};
constexpr Color kDarkConcrete{0.3f, 0.3f, 0.37f, 1};
constexpr Color kBrick{0.48f, 0.28f, 0.26f, 1};
constexpr Color kPlaster{0.62f, 0.58f, 0.55f, 1};
constexpr Color kWood{0.34f, 0.26f, 0.2f, 1};
constexpr Color kRoof{0.24f, 0.2f, 0.26f, 1};
constexpr Color kSoot{0.13f, 0.12f, 0.15f, 1};
constexpr Color kLitWindow{1.0f, 0.8f, 0.4f, 1};
constexpr Color kDarkWindow{0.1f, 0.11f, 0.16f, 1};
constexpr Color kStone{0.5f, 0.5f, 0.55f, 1};
constexpr Color kMoss{0.2f, 0.3f, 0.2f, 1};
constexpr Color kDirt{0.23f, 0.2f, 0.18f, 1};
constexpr Color kDeadWood{0.16f, 0.13f, 0.12f, 1};
constexpr Color kIron{0.12f, 0.12f, 0.14f, 1};

// A visible part: a child carrying the mesh, so scaling it never scales the bone's children
// (the world props' part, with the colour before the place).
SceneObject* part(Engine& e, SceneObject* parent, const char* name, Primitive p, Color c, Vec3 local, Vec3 scale,
                  Vec3 euler = {}) {
    return props::part(e, parent, name, p, local, scale, c, euler);
}

// A holder at `foot` turned by `yaw`, nothing drawn: the parts and colliders go under it.
SceneObject* holder(Engine& e, const std::string& name, Vec3 foot, float yaw, SceneObject* parent) {
    SceneObject* o = e.createObject(name, parent);
    o->transform().setPosition(foot);
    o->transform().setEulerAngles({0, yaw, 0});
    return o;
}

// A target that is one scaled unit box, drawn and met as one object (a crush of it drops a
// small heap of three blocks): houses, graves, shacks.
SceneObject* unitBox(Engine& e, const std::string& name, Vec3 foot, Vec3 size, float yaw, Color colour,
                     SceneObject* parent) {
    SceneObject* o = e.createObject(name, parent);
    o->transform().setPosition({foot.x, foot.y + size.y / 2, foot.z});
    o->transform().setEulerAngles({0, yaw, 0});
    o->transform().setLocalScale(size);
    o->addComponent<platform::BoxCollider>(Vec3{1, 1, 1});
    o->addComponent<platform::MeshRenderer>(Primitive::Box, colour);
    return o;
}

// Windows on the side of a box that faces the batter (its -z): dark bands across the floors,
// and here and there a lit window (the town is mostly parts that never move, but every object
// is visited whenever the scene changes, so a facade is a few shapes, not one per window).
void windows(Engine& e, SceneObject* wall, Vec3 size, int seed, int rows) {
    for (int r = 0; r < rows; ++r) {
        const float y = (static_cast<float>(r) + 0.6f) / static_cast<float>(rows) - 0.5f;
        part(e, wall, "Windows", Primitive::Box, kDarkWindow, {0, y * size.y, -size.z / 2 - 0.02f},
             {size.x * 0.8f, size.y / static_cast<float>(rows) * 0.35f, 0.05f});
        if (pick(seed * 31 + r, 0, 1) < 0.3f)
            part(e, wall, "LitWindow", Primitive::Box, kLitWindow,
                 {size.x * pick(seed * 17 + r, -0.3f, 0.3f), y * size.y, -size.z / 2 - 0.05f},
                 {size.x * 0.14f, size.y / static_cast<float>(rows) * 0.35f, 0.05f});
    }
}

// A ruined office block: "RuinBlock_<id>" is what a crush hides; its child "building_<id>"
// carries the full box collider, so the debris lines run through the whole block. The top is
// broken off at one corner and a burnt hole gapes in the front.
void ruinedOffice(Engine& e, const std::string& id, Vec3 foot, float yaw, Vec3 size, int seed, SceneObject* parent) {
    SceneObject* block = holder(e, "RuinBlock_" + id, foot, yaw, parent);
    SceneObject* collider = e.createObject("building_" + id, block);
    collider->transform().setLocalPosition({0, size.y / 2, 0});
    collider->addComponent<platform::BoxCollider>(size);
    const Color wall = seed % 3 == 0 ? kDarkConcrete : kConcrete;
    SceneObject* main =
        part(e, block, "Walls", Primitive::Box, wall, {0, size.y * 0.45f, 0}, {size.x, size.y * 0.9f, size.z});
    (void)main;
    // The broken crown: one corner still stands to the full height.
    part(e, block, "Corner", Primitive::Box, wall, {size.x * 0.3f, size.y * 0.95f, size.z * 0.2f},
         {size.x * 0.4f, size.y * 0.1f, size.z * 0.6f});
    part(e, block, "Burnt", Primitive::Box, kSoot, {-size.x * 0.2f, size.y * 0.6f, -size.z / 2 - 0.03f},
         {size.x * 0.35f, size.y * 0.18f, 0.05f});
    // Windows: a facade of its own so the scale of the walls does not stretch them.
    SceneObject* front = holder(e, "Front", {}, 0, block);
    front->transform().setLocalPosition({0, size.y * 0.45f, 0});
    windows(e, front, {size.x, size.y * 0.9f, size.z}, seed, std::max(2, static_cast<int>(size.y / 5)));
}

// A warehouse: its name carries the old lot number "005339"; the collider is its own.
void warehouse(Engine& e, const std::string& id, Vec3 foot, float yaw, Vec3 size, SceneObject* parent) {
    SceneObject* o = e.createObject("warehouse_005339_" + id, parent);
    o->transform().setPosition({foot.x, foot.y + size.y / 2, foot.z});
    o->transform().setEulerAngles({0, yaw, 0});
    o->addComponent<platform::BoxCollider>(size);
    part(e, o, "Shed", Primitive::Box, kBrick, {}, size);
    part(e, o, "Roof", Primitive::Box, kRoof, {0, size.y / 2 + 0.2f, 0}, {size.x * 1.05f, 0.4f, size.z * 1.05f},
         {0, 0, 4});
    part(e, o, "Door", Primitive::Box, kIron, {0, -size.y * 0.2f, -size.z / 2 - 0.02f},
         {size.x * 0.4f, size.y * 0.55f, 0.05f});
}

// A house of the old town: a scaled unit box with a sagging roof and a window.
void house(Engine& e, const std::string& name, Vec3 foot, float yaw, Vec3 size, int seed, SceneObject* parent) {
    SceneObject* o = unitBox(e, name, foot, size, yaw, seed % 2 ? kPlaster : kBrick, parent);
    part(e, o, "Roof", Primitive::Box, kRoof, {0, 0.55f, 0}, {1.08f, 0.12f, 1.08f},
         {pick(seed, -8, 8), 0, pick(seed + 1, -6, 6)});
    // One window to the batter: lit in a few, boarded up in the rest.
    const bool lit = pick(seed + 3, 0, 1) < 0.25f;
    part(e, o, lit ? "Window" : "Boards", Primitive::Box, lit ? kLitWindow : kWood, {0.2f, 0.1f, -0.505f},
         lit ? Vec3{0.25f, 0.25f, 0.02f} : Vec3{0.3f, 0.08f, 0.02f}, {0, 0, lit ? 0.0f : 20.0f});
}

// --- The zombies' lines --------------------------------------------------------------------------------
// Each zombie walks the straight line from where it stands to the batter: nothing of the near
// field may stand within `clearance` of one.
struct Lines {
    std::vector<Vec3> starts;
    bool clear(Vec3 at, float clearance) const {
        for (const Vec3& s : starts) {
            const float len = std::hypot(s.x, s.z);
            // Distance from `at` to the segment from the start to the batter (the origin).
            float t = (at.x * s.x + at.z * s.z) / (len * len);
            t = std::fmax(0.0f, std::fmin(1.0f, t));
            if (std::hypot(at.x - s.x * t, at.z - s.z * t) < clearance) return false;
        }
        return true;
    }
};

// Where the zombies stand when the play starts. The first is the one that comes up behind the
// pitcher: 16.6 out, it is within 2 of the pitcher (0.8, 6.6) after about 10 s of walking,
// once the first pitch has been played. The others come out of the two graveyards at the
// batter (the bat meets them there in the second half of the play), and the town's walk in
// down its streets, where the landings take them.
std::vector<std::pair<std::string, Vec3>> zombieStarts() {
    std::vector<std::pair<std::string, Vec3>> out;
    out.push_back({"Zombie_1", {1.7f, 0, 16.6f}});
    const Vec3 graveyard[] = {{-9, 0, 24},  {11, 0, 27}, {-19, 0, 33}, {20, 0, 36},
                              {-28, 0, 22}, {27, 0, 19}, {-5, 0, 41},  {7, 0, 47}};
    for (std::size_t i = 0; i < std::size(graveyard); ++i)
        out.push_back({"Zombie_" + std::to_string(i + 2), graveyard[i]});
    // The town's: one down each street between the columns, each from a ring street of its
    // own. (Every one of the dead walks all play long; a score of them costs the stage about
    // as much as all the rest of it.)
    int n = 0;
    for (int m = -6; m <= 6; ++m) {
        const int ring = (m + 6) * 7 % 10;
        const float r = kFirstRing + kRingPitch * static_cast<float>(ring) + kRingPitch / 2;
        out.push_back({"Zobj_" + std::to_string(++n), polar(r, kColumnDegrees * static_cast<float>(m))});
    }
    return out;
}

// --- The town --------------------------------------------------------------------------------------------

void buildTown(Engine& e, SceneObject* town) {
    int n = 0;
    for (int c = -kColumnsEachSide; c < kColumnsEachSide; ++c) {
        const float degrees = kColumnDegrees * (static_cast<float>(c) + 0.5f);
        for (int k = 0; k < kRings; ++k) {
            const float r = kFirstRing + kRingPitch * static_cast<float>(k);
            // The outer corners of the fan lie beyond every landing ground.
            if (std::fabs(degrees) > 45 && r > 230) continue;
            // The church stands before the first ring of the leftmost column.
            if (degrees < -50 && k == 0) continue;
            const std::string id = std::to_string(k) + "_" + std::to_string(c + kColumnsEachSide);
            const Vec3 foot = polar(r, degrees);
            const float width = r * kColumnDegrees * kDegToRad * kBlockShare;
            ++n;
            const int roll = static_cast<int>(pick(n * 7 + 3, 0, 9.99f));
            // Where the home runs come down the old town is packed tightest: the two columns
            // either side of the main street from 125 out, and the quarters 18 to 34 degrees
            // out on either side from 165 out, where the early and late sweet spots land.
            const float side = std::fabs(degrees);
            const bool centre = (side < 5 && r >= 125) || (side > 18 && side < 34 && r >= 165 && r <= 262);
            const bool downtown = r >= 130 && side <= 38;
            const platform::Quat turn = platform::Quat::euler(0, degrees, 0);
            if (centre && roll < 2) {
                // Twin towers across the block.
                const float w = std::fmin(width, 22.0f) / 2;
                for (int q = 0; q < 2; ++q) {
                    const float h = std::fmin(28.0f, pick(n * 2 + q, 10, 16) + 0.05f * r);
                    ruinedOffice(e, id + (q ? "b" : "a"), foot + turn * Vec3{q ? w / 2 : -w / 2, 0, 0}, degrees,
                                 {w * 0.85f, h, std::fmin(kBlockDepth, 11.0f)}, n * 2 + q, town);
                }
            } else if (centre) {
                // A terrace of eight houses, two across and four deep.
                SceneObject* terrace = holder(e, "Terrace_" + id, foot, degrees, town);
                const float hw = std::fmin(width, 22.0f) / 4, hd = kBlockDepth / 8;
                for (int q = 0; q < 8; ++q) {
                    const Vec3 local{q % 2 ? hw : -hw, 0, hd * (2 * static_cast<float>(q / 2) - 3)};
                    house(e, "civilian_house_" + id + "_" + std::to_string(q), foot + turn * local, degrees,
                          {hw * 1.7f, pick(n * 8 + q, 4, 8), hd * 1.7f}, n * 8 + q, terrace);
                }
            } else if (roll < (downtown ? 3 : 1)) {
                // Offices rise towards the far end, where the home runs come down through them.
                const float h = std::fmin(26.0f, pick(n, 8, 14) + 0.05f * r);
                ruinedOffice(e, id, foot, degrees, {std::fmin(width, 16.0f), h, std::fmin(kBlockDepth, 11.0f)}, n,
                             town);
            } else if (roll == 9) {
                warehouse(e, id, foot, degrees, {std::fmin(width, 14.0f), pick(n, 5, 8), 10}, town);
            } else {
                // A quarter of four houses, in the block's own frame.
                SceneObject* quarter = holder(e, "Quarter_" + id, foot, degrees, town);
                const float hw = std::fmin(width, 18.0f) / 4, hd = kBlockDepth / 4;
                for (int q = 0; q < 4; ++q) {
                    const Vec3 local{q % 2 ? hw : -hw, 0, q < 2 ? -hd : hd};
                    house(e, "civilian_house_" + id + "_" + std::to_string(q), foot + turn * local, degrees,
                          {hw * 1.6f, pick(n * 4 + q, 3.5f, 7), hd * 1.5f}, n * 4 + q, quarter);
                }
            }
        }
    }

    // The market of the main street: stalls down both sides, where the home runs come down,
    // leaving its middle free for the dead who walk in along it.
    for (int i = 0; i < 28; ++i) {
        const float z = 128.0f + 5.0f * static_cast<float>(i);
        for (int side = -1; side <= 1; side += 2) {
            const int id = i * 2 + (side > 0);
            SceneObject* stall =
                unitBox(e, "civilian_stall_" + std::to_string(id + 1), {2.1f * static_cast<float>(side), 0, z},
                        {1.2f, 2.2f, 2.4f}, 0, id % 3 ? kWood : kPlaster, town);
            part(e, stall, "Awning", Primitive::Box,
                 id % 2 ? Color{0.45f, 0.16f, 0.16f, 1} : Color{0.2f, 0.32f, 0.3f, 1},
                 {-0.25f * static_cast<float>(side), 0.55f, 0}, {1.5f, 0.08f, 1.05f},
                 {0, 0, 12.0f * static_cast<float>(side)});
        }
    }

    // Landmarks down the main street: the watchtowers of the old guard at the downtown's
    // corners, and the castle's ruin on the hill behind the longest home runs.
    for (int i = 0; i < 4; ++i) {
        // In the ring streets, clear of the blocks and of the dead's streets.
        const Vec3 at = polar(kFirstRing + kRingPitch * (i < 2 ? 4.5f : 8.5f), i % 2 ? 18.75f : -18.75f);
        SceneObject* tower = e.createObject("sentinel_tower_" + std::to_string(i + 1), town);
        tower->transform().setPosition({at.x, 15, at.z});
        tower->addComponent<platform::BoxCollider>(Vec3{4, 30, 4});
        part(e, tower, "Shaft", Primitive::Box, kDarkConcrete, {}, {4, 30, 4});
        part(e, tower, "Lamp", Primitive::Sphere, kLitWindow, {0, 15.6f, 0}, {1.6f, 1.6f, 1.6f});
    }
    SceneObject* castle = holder(e, "CastleRuin", {0, 0, 300}, 0, town);
    struct Wall {
        const char* name;
        Vec3 local, size;
    };
    const Wall walls[] = {{"castle_keep", {0, 11, 6}, {16, 22, 14}},
                          {"castle_wall_west", {-18, 5, 0}, {16, 10, 4}},
                          {"castle_wall_east", {18, 4, 0}, {16, 8, 4}},
                          {"castle_tower_west", {-28, 9, 0}, {7, 18, 7}},
                          {"castle_tower_east", {28, 7, 0}, {7, 14, 7}}};
    for (const Wall& w : walls) {
        SceneObject* o = e.createObject(w.name, castle);
        o->transform().setLocalPosition(w.local);
        o->addComponent<platform::BoxCollider>(w.size);
        part(e, o, "Stone", Primitive::Box, kStone, {}, w.size);
        part(e, o, "Ivy", Primitive::Box, kMoss, {0, -w.size.y * 0.25f, -w.size.z / 2 - 0.05f},
             {w.size.x * 0.6f, w.size.y * 0.4f, 0.1f});
    }

    // Barricades of crates across the ring streets, where nobody walks in: the landings that
    // come down on them take them apart with the houses around.
    for (int i = 0; i < 10; ++i) {
        const float degrees = kColumnDegrees * (static_cast<float>(i % 5) - 2.0f) * 2 + 3.75f;
        const float r = kFirstRing + kRingPitch * (static_cast<float>(2 + (i / 5) * 4) + 0.5f);
        SceneObject* pile = holder(e, "Barricade_" + std::to_string(i + 1), polar(r, degrees), degrees + 90, town);
        SceneObject* crates = e.createObject("Box_barricade_" + std::to_string(i + 1), pile);
        crates->transform().setLocalPosition({0, 1.0f, 0});
        crates->addComponent<platform::BoxCollider>(Vec3{6, 2, 2});
        for (int b = 0; b < 5; ++b)
            part(e, pile, "Crate", Primitive::Box, kWood,
                 {-2.4f + 1.2f * static_cast<float>(b), 0.5f + (b % 2) * 0.9f, 0}, {1.1f, 1.0f, 1.1f},
                 {0, pick(i * 5 + b, -15, 15), 0});
    }

    // Dirt roads: the main street and the ring roads, drawn only.
    part(e, town, "MainStreet", Primitive::Box, kDirt, {0, 0.02f, 170}, {6, 0.04f, 240})
        ->getComponent<platform::MeshRenderer>()
        ->surface = platform::MeshRenderer::Surface::Sand;
}

// --- The near field: graveyards, the church, the shacks -------------------------------------------------

void buildNearField(Engine& e, SceneObject* field, const Lines& lines) {
    // Two graveyards either side of the ballpark, the dead already out of their graves.
    int g = 0;
    for (int side = -1; side <= 1; side += 2)
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 6; ++col) {
                const float x =
                    static_cast<float>(side) * (14.0f + 4.0f * static_cast<float>(col)) + pick(g * 3, -0.8f, 0.8f);
                const float z = 20.0f + 5.0f * static_cast<float>(row) + pick(g * 3 + 1, -0.8f, 0.8f);
                ++g;
                if (!lines.clear({x, 0, z}, 1.6f) || inOpenGround(x, z)) continue;
                const float tilt = pick(g, -12, 12);
                SceneObject* grave = unitBox(e, "churchyard_grave_" + std::to_string(g), {x, 0, z}, {0.9f, 1.2f, 0.3f},
                                             0, kStone, field);
                grave->transform().setEulerAngles({0, pick(g * 5, -10, 10), tilt});
                part(e, grave, "Cross", Primitive::Box, kStone, {0, 0.7f, 0}, {0.16f, 0.45f, 0.9f});
                part(e, grave, "CrossBar", Primitive::Box, kStone, {0, 0.75f, 0}, {0.6f, 0.1f, 0.9f});
                // An open grave before it.
                part(e, field, "Pit", Primitive::Box, kSoot, {x, 0.01f, z - 1.2f}, {0.9f, 0.02f, 1.8f});
            }

    // The church on the left and its yard's angels; the shacks of the caretakers.
    // Out on the left, beyond the dead's lines; it faces the batter.
    SceneObject* church = holder(e, "ChurchRuin", polar(55, -62), -62, field);
    {
        SceneObject* nave = e.createObject("church", church);
        nave->transform().setLocalPosition({0, 7, 0});
        nave->addComponent<platform::BoxCollider>(Vec3{10, 14, 20});
        part(e, nave, "Nave", Primitive::Box, kPlaster, {}, {10, 14, 20});
        part(e, nave, "RoofLeft", Primitive::Box, kRoof, {-2.6f, 8.2f, 2}, {6, 0.6f, 14}, {0, 0, 35});
        part(e, nave, "Rose", Primitive::Cylinder, kLitWindow, {0, 3, -10.05f}, {2.5f, 0.05f, 2.5f}, {90, 0, 0});
        SceneObject* tower = e.createObject("church_tower", church);
        tower->transform().setLocalPosition({0, 10, -12});
        tower->addComponent<platform::BoxCollider>(Vec3{5, 20, 5});
        part(e, tower, "Tower", Primitive::Box, kPlaster, {}, {5, 20, 5});
        part(e, tower, "Spire", Primitive::Cone, kRoof, {0, 12.5f, 0}, {4.5f, 5, 4.5f}, {0, 0, 8});
        part(e, tower, "Bell", Primitive::Box, kLitWindow, {0, 6, -2.55f}, {1.2f, 2.2f, 0.05f});
    }
    const Vec3 angels[] = {{-30, 0, 34}, {-36, 0, 40}, {31, 0, 31}, {37, 0, 44}, {-12, 0, 58}, {14, 0, 60}};
    for (std::size_t i = 0; i < std::size(angels); ++i) {
        const Vec3 at = angels[i];
        if (!lines.clear(at, 2.0f)) continue;
        SceneObject* angel =
            unitBox(e, "crusader_statue_" + std::to_string(i + 1), at, {1.2f, 3.2f, 1.2f}, 0, kStone, field);
        part(e, angel, "Wings", Primitive::Box, kStone, {0, 0.25f, 0.2f}, {2.4f, 0.3f, 0.2f});
        part(e, angel, "Head", Primitive::Sphere, kStone, {0, 0.62f, 0}, {0.5f, 0.2f, 0.5f});
    }
    const Vec3 shacks[] = {{40, 0, 50}, {-30, 0, 52}, {55, 0, 22}, {24, 0, 57}, {-22, 0, 60}};
    for (std::size_t i = 0; i < std::size(shacks); ++i) {
        const Vec3 at = shacks[i];
        if (!lines.clear(at, 4.5f)) continue;
        const float yaw = std::atan2(at.x, at.z) / kDegToRad;
        house(e, "civilian_shack_" + std::to_string(i + 1), at, yaw, {5, 3.5f, 5}, 900 + static_cast<int>(i), field);
    }
}

// Scenery: met by nothing (no colliders), so it neither stops a zombie nor counts as a target.
void buildScenery(Engine& e, SceneObject* root) {
    SceneObject* s = e.createObject("Scenery", root);
    // The broken fence of the ballpark, gaps where the dead came through.
    for (int i = -14; i <= 14; ++i) {
        if (i % 4 == 0) continue;
        const float degrees = 4.5f * static_cast<float>(i);
        const Vec3 at = polar(62, degrees, 0.9f);
        part(e, s, "FencePost", Primitive::Box, kIron, at, {0.15f, 1.8f, 0.15f});
        part(e, s, "FenceBar", Primitive::Box, kIron, polar(62, degrees + 2.25f, 1.3f), {4.9f, 0.08f, 0.08f},
             {0, degrees, pick(i, -8, 8)});
    }
    // Dead trees, bare and crooked.
    const Vec3 trees[] = {{-22, 0, 12}, {24, 0, 10}, {-40, 0, 70}, {46, 0, 76},  {-70, 0, 48},
                          {68, 0, 40},  {-8, 0, 64}, {90, 0, 110}, {-95, 0, 120}};
    for (std::size_t i = 0; i < std::size(trees); ++i) {
        const Vec3 at = trees[i];
        const float h = pick(static_cast<int>(i) * 11, 5, 8);
        part(e, s, "Trunk", Primitive::Cylinder, kDeadWood, {at.x, h / 2, at.z}, {0.5f, h / 2, 0.5f},
             {0, 0, pick(static_cast<int>(i), -6, 6)});
        part(e, s, "Bough", Primitive::Box, kDeadWood, {at.x + 1.1f, h * 0.75f, at.z}, {2.6f, 0.25f, 0.25f},
             {0, 0, 35});
        part(e, s, "Bough", Primitive::Box, kDeadWood, {at.x - 0.9f, h * 0.85f, at.z}, {2.0f, 0.2f, 0.2f}, {0, 0, -40});
        part(e, s, "Twig", Primitive::Box, kDeadWood, {at.x + 0.3f, h * 0.98f, at.z}, {0.15f, 1.6f, 0.15f}, {0, 0, 15});
    }
    // Wrecked cars and rubble along the streets.
    for (int i = 0; i < 14; ++i) {
        const float degrees = kColumnDegrees * static_cast<float>((i % 7) - 3) + (i % 2 ? 1.2f : -1.2f);
        const float r = kFirstRing + kRingPitch * static_cast<float>(i % 9) + kBlockDepth / 2 + 3;
        const Vec3 at = polar(r, degrees, 0.55f);
        part(e, s, "Wreck", Primitive::Box, i % 3 ? Color{0.35f, 0.14f, 0.12f, 1} : Color{0.2f, 0.25f, 0.3f, 1}, at,
             {1.8f, 1.1f, 4}, {0, degrees + pick(i, -50, 50), pick(i + 1, -10, 10)});
        part(e, s, "Rubble", Primitive::Box, kDarkConcrete, polar(r + 2, degrees - 2.5f, 0.3f), {2.5f, 0.6f, 1.8f},
             {pick(i, -10, 10), pick(i * 3, 0, 90), 0});
    }
    // The full moon, low over the ruins to the left of the mound, the town's broken towers
    // black against it. The night haze dims whatever stands that far off, so it is painted
    // brighter than white to shine through it.
    part(e, s, "Moon", Primitive::Sphere, {2.3f, 2.3f, 1.95f, 1}, {-46, 56, 322}, {38, 38, 38});
    part(e, s, "MoonHalo", Primitive::Sphere, {1.2f, 1.3f, 1.1f, 0.16f}, {-46, 56, 322}, {54, 54, 54});
    // Fires in the ruins: glowing embers, looping.
    const Vec3 fires[] = {{-32, 0.5f, 60}, {20, 0.5f, 110}, {-60, 0.5f, 150},
                          {5, 0.5f, 205},  {70, 0.5f, 170}, {-12, 0.5f, 28}};
    for (const Vec3& at : fires) {
        SceneObject* f = e.createObject("Fire", s);
        f->transform().setPosition(at);
        part(e, f, "Barrel", Primitive::Cylinder, kIron, {0, -0.05f, 0}, {0.9f, 0.5f, 0.9f});
        auto* embers = f->addComponent<platform::ParticleEmitter>();
        embers->color = {1.0f, 0.5f, 0.15f, 1};
        embers->count = 14;
        embers->lifetime = 0.9f;
        embers->speed = 1.2f;
        embers->size = 0.45f;
        embers->looping = true;
    }
}

void buildZombies(Engine& e, SceneObject* root, const std::vector<std::pair<std::string, Vec3>>& starts) {
    SceneObject* dead = e.createObject("TheDead", root);
    int i = 0;
    // The dead who come up to the batter shamble in full view; the town's are seen from afar.
    for (const auto& [name, at] : starts) buildZombie(e, name, at, i++, name.find("Zombie") == 0, dead);
}

// The pitcher here runs from the dead, along -x past the robot. It is built facing that way,
// with its figure turned to the batter, so that fleeing turns only the figure: its ball is a
// child of the pitcher, and a turn of the whole pitcher would swing a ball in the air round it.
void fleeingPitcher(SceneObject& pitcher) {
    SceneObject* ball = pitcher.child("Sphere");
    const Vec3 rest = ball ? ball->transform().position() : Vec3{};
    pitcher.transform().setEulerAngles({0, 270, 0});
    if (SceneObject* figure = pitcher.child("Root")) figure->transform().setLocalEulerAngles({0, -90, 0});
    if (ball) ball->transform().setPosition(rest);
    if (auto* animator = pitcher.getComponent<platform::Animator>()) animator->setController(pitcherController(true));
}

}  // namespace

void buildZombieTown(Engine& e) {
    SceneObject* root = e.createObject("ZombieTown");
    const auto starts = zombieStarts();
    Lines lines;
    for (const auto& s : starts) lines.starts.push_back(s.second);
    buildTown(e, root);
    buildNearField(e, root, lines);
    buildScenery(e, root);
    buildZombies(e, root, starts);
}

StageWorld zombieTown() {
    StageWorld w;
    // The drawn ground reaches past the fan's corners (281 out, 56 degrees to the side).
    w.ground = {.centre = {0, 0, 150}, .size = {640, 440}};
    // Night: the indigo sky of the stage's picture, a purple haze over the ruins, moss-dark
    // ground.
    w.look = {.skyTop = {0.05f, 0.045f, 0.15f, 1},
              .skyBottom = {0.23f, 0.165f, 0.37f, 1},
              .fog = {0.17f, 0.13f, 0.26f, 1},
              .fogDensity = 0.0018f,
              .ground = {0.16f, 0.27f, 0.14f, 1},
              .sky = platform::Camera::SkyDetail::Stars};
    w.characters = [](Engine& e, StageParts& parts) {
        parts.ground->setLayer(StageLayers::kGround);
        fleeingPitcher(*parts.pitcher);
        buildRobot(e);
        // The bat sounds when it meets one of the dead.
        if (SceneObject* bat = parts.heroine->findDescendant("Bat"))
            if (auto* b = bat->getComponent<game::Bat>()) b->sound1 = SoundBank::clip("batHit", "BatOnZombie");
    };
    w.build = [](Engine& e, StageParts&) { buildZombieTown(e); };
    return w;
}

static StageRegistration reg("MainScene4", zombieTown);

}  // namespace scenes
