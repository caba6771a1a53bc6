// Stage 3 "DESERT": an oasis town of mud brick on the old caravan road, with the great
// pyramids on the horizon. The stage has no rule of its own: the ball meets it with the rows
// every stage shares (game/stage/Ball.cpp), so the town is named for them. A ball in flight
// crushes the adobe houses "civilian_house_...", the mud-brick towers ("building_...", whose
// drawn block is what goes), the mission "church", the kasbah "castle", the "crusader_..."
// fort, the "sentinel_obelisk_..." stones and the caravanserai "..._005339"; a landing takes
// those and also the roadside "Gas_station", "Motel", "Food_market" stalls, "School",
// "Hospital", the amphitheatre "Stadium" and the crates ("Box_...", the whole stack goes).
//
// Where the balls come down (the same flights as every stage of power 1, "Where the balls come
// down" in game/stage/StageTuning.h): sweet-spot home runs 150 to 230 units down the caravan
// road at x = 0.8, lower steps 65 to 175 down it; the side sweet spots' home runs 165 to 270 out
// 22 to 33 degrees to either side; mistimed hits 65 to 210 out, 9 to 61 degrees off at the top
// step, from 35 out at the lower ones. So the souk
// lines the road where the home runs land, the obelisks stand on the road nearer in (the low
// sweet-spot hits fly into them), the crusader fort and the amphitheatre wait where the side
// home runs come down, and the town fills the fan of the mistimed hits in blocks of 16 units.
// The landing's area crush reaches 10 units (game/stage/StageTuning.h): a landing in the
// souk or among the houses takes a handful of them. Dunes, palms, cacti, the camels and the
// pyramids are scenery, without colliders.
#include <cmath>
#include <string>

#include "game/stage/StageTuning.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/stages/StageBuilder.h"
#include "scenes/stages/WorldProps.h"

namespace scenes {

namespace {

using platform::Color;
using platform::Engine;
using platform::Primitive;
using platform::SceneObject;
using platform::Vec3;
using props::part;
using props::pick;
using props::rgb;

constexpr float kRoad = 0.8f;  // the caravan road, the sweet-spot hits' line
constexpr float kPitch = 16;   // the town's blocks

constexpr Color kSand = rgb(0xe8c27a);
constexpr Color kDune = rgb(0xf0c674);
constexpr Color kDuneShade = rgb(0xd39a43);
constexpr Color kRoadDust = rgb(0xc9a064);
constexpr Color kAdobe = rgb(0xd9a66b);
constexpr Color kAdobeLight = rgb(0xe8c08a);
constexpr Color kMudBrick = rgb(0xb7794a);
constexpr Color kLimestone = rgb(0xe6d3a3);
constexpr Color kWhitewash = rgb(0xf5efe2);
constexpr Color kShadow = rgb(0x5a3b22);
constexpr Color kPalmLeaf = rgb(0x3f8f3f);
constexpr Color kTrunk = rgb(0x8d6e4a);

SceneObject* box(Engine& e, SceneObject* parent, const std::string& name, Vec3 local, Vec3 size, Color c,
                 Vec3 euler = {}) {
    return part(e, parent, name, Primitive::Box, local, size, c, euler);
}

// --- Scenery ---------------------------------------------------------------------------------------

void palm(Engine& e, SceneObject* parent, Vec3 foot, float h, int n) {
    SceneObject* p = e.createObject("Palm", parent);
    p->transform().setPosition(foot);
    props::cylinder(e, p, "Trunk", {0, h / 2, 0}, {0.45f, h, 0.45f}, kTrunk, {0, 0, pick(n, -6, 6)});
    for (int i = 0; i < 5; ++i)
        box(e, p, "Frond", {0, h, 0}, {0.5f, 0.12f, 3.6f}, kPalmLeaf,
            {pick(n * 5 + i, 15, 30), 72.0f * static_cast<float>(i), 0});
}

// A saguaro as the stage picture has it: a trunk and two raised arms.
void cactus(Engine& e, SceneObject* parent, Vec3 foot, float h) {
    SceneObject* c = e.createObject("Cactus", parent);
    c->transform().setPosition(foot);
    const Color green = rgb(0x3f8f3f);
    part(e, c, "Trunk", Primitive::Capsule, {0, h / 2, 0}, {0.8f, h / 2, 0.8f}, green);
    part(e, c, "ArmLeft", Primitive::Capsule, {-0.9f, h * 0.55f, 0}, {0.5f, h * 0.2f, 0.5f}, green);
    part(e, c, "ElbowLeft", Primitive::Capsule, {-0.5f, h * 0.4f, 0}, {0.45f, 0.45f, 0.45f}, green, {0, 0, 90});
    part(e, c, "ArmRight", Primitive::Capsule, {0.9f, h * 0.68f, 0}, {0.5f, h * 0.16f, 0.5f}, green);
    part(e, c, "ElbowRight", Primitive::Capsule, {0.5f, h * 0.55f, 0}, {0.45f, 0.45f, 0.45f}, green, {0, 0, 90});
}

// A camel: body, hump, neck and head on four legs, facing +x.
void camel(Engine& e, SceneObject* parent, Vec3 foot, float yaw) {
    SceneObject* c = e.createObject("Camel", parent);
    c->transform().setPosition(foot);
    c->transform().setEulerAngles({0, yaw, 0});
    const Color hide = rgb(0xc19a6b);
    box(e, c, "Body", {0, 1.5f, 0}, {1.9f, 0.8f, 0.7f}, hide);
    part(e, c, "Hump", Primitive::Sphere, {-0.1f, 2.0f, 0}, {0.9f, 0.7f, 0.6f}, hide);
    box(e, c, "Neck", {1.1f, 2.0f, 0}, {0.3f, 1.0f, 0.3f}, hide, {0, 0, -30});
    box(e, c, "Head", {1.45f, 2.45f, 0}, {0.6f, 0.3f, 0.3f}, hide);
    for (float dx : {-0.7f, 0.7f})
        for (float dz : {-0.22f, 0.22f}) box(e, c, "Leg", {dx, 0.55f, dz}, {0.18f, 1.1f, 0.18f}, hide);
    box(e, c, "Blanket", {-0.1f, 1.95f, 0}, {0.8f, 0.06f, 0.9f}, rgb(0xc62828));
}

// A pyramid of stepped courses of stone, the top lit and the flanks in the haze.
void pyramid(Engine& e, SceneObject* parent, Vec3 foot, float base, float height) {
    SceneObject* p = e.createObject("Pyramid", parent);
    p->transform().setPosition(foot);
    constexpr int kCourses = 14;
    const float step = height / kCourses;
    for (int i = 0; i < kCourses; ++i) {
        const float w = base * (1 - static_cast<float>(i) / kCourses);
        box(e, p, "Course", {0, step * (static_cast<float>(i) + 0.5f), 0}, {w, step, w},
            i % 2 ? rgb(0xe0b062) : rgb(0xd6a75a));
    }
    box(e, p, "Capstone", {0, height + step * 0.3f, 0}, {base / kCourses, step * 0.6f, base / kCourses}, rgb(0xf3d58a));
}

void sandAndSky(Engine& e, SceneObject* desert) {
    SceneObject* land = e.createObject("Sands", desert);
    // Dunes around the town and out to the horizon, low mounds of sand.
    for (int i = 0; i < 40; ++i) {
        const float a = pick(i * 3 + 1, -80, 80) * platform::kDeg2Rad;
        const float r = pick(i * 7 + 2, 330, 760);
        const float w = pick(i + 9, 60, 180);
        part(e, land, "Dune", Primitive::Sphere, {r * std::sin(a), -2, r * std::cos(a)},
             {w, pick(i + 4, 10, 28), w * 0.6f}, i % 3 ? kDune : kDuneShade, {0, pick(i, 0, 180), 0});
    }
    for (int side : {-1, 1})
        for (int i = 0; i < 8; ++i)
            part(e, land, "Dune", Primitive::Sphere,
                 {static_cast<float>(side) * pick(i + 50, 230, 300), -3, pick(i + 60, -60, 320)},
                 {pick(i + 70, 50, 90), pick(i + 80, 8, 16), pick(i + 90, 40, 70)}, i % 2 ? kDune : kDuneShade);
    // The great pyramids on the horizon beyond the kasbah.
    pyramid(e, land, {-170, 0, 640}, 150, 95);
    pyramid(e, land, {40, 0, 560}, 190, 120);
    pyramid(e, land, {230, 0, 700}, 120, 75);
    // The caravan road from the ballpark out to the kasbah, and the highway across it.
    box(e, land, "CaravanRoad", {kRoad, 0.02f, 170}, {7, 0.04f, 320}, kRoadDust);
    box(e, land, "Highway", {0, 0.02f, 100}, {520, 0.04f, 8}, rgb(0x55524d));
    for (int i = 0; i < 26; ++i)
        box(e, land, "HighwayLine", {-250.0f + 20.0f * static_cast<float>(i), 0.05f, 100}, {6, 0.02f, 0.3f},
            rgb(0xf5d76e));
}

// The ballpark in the sand, the oasis beside it and a caravan resting at the water.
void ballparkAndOasis(Engine& e, SceneObject* desert) {
    SceneObject* park = e.createObject("Ballpark", desert);
    props::cylinder(e, park, "Infield", {0.6f, 0.03f, 3.5f}, {13, 0.04f, 13}, rgb(0xc8915a));
    props::cylinder(e, park, "Mound", {0.8f, 0.06f, 6.6f}, {2.2f, 0.06f, 2.2f}, rgb(0xb07a48));
    props::cylinder(e, park, "Plate", {0.4f, 0.06f, 0.4f}, {1.8f, 0.06f, 1.8f}, rgb(0xb07a48));
    for (float x : {-12.0f, 14.0f}) {
        box(e, park, "Wall", {x, 0.6f, 2}, {0.6f, 1.2f, 30}, kAdobe);
        box(e, park, "WallCap", {x, 1.25f, 2}, {0.8f, 0.1f, 30.2f}, kAdobeLight);
    }
    box(e, park, "Backstop", {0.6f, 2, -10}, {26, 4, 0.6f}, kAdobe);

    SceneObject* oasis = e.createObject("Oasis", desert);
    props::cylinder(e, oasis, "Pond", {-34, 0.03f, 26}, {26, 0.05f, 18}, rgb(0x2f8fbf));
    props::cylinder(e, oasis, "Shore", {-34, 0.02f, 26}, {31, 0.04f, 23}, rgb(0x8db36a));
    for (int i = 0; i < 9; ++i) {
        const float a = 40.0f * static_cast<float>(i) * platform::kDeg2Rad;
        palm(e, oasis, {-34 + 14.5f * std::cos(a), 0, 26 + 10.5f * std::sin(a)}, pick(i + 30, 6, 9), i);
    }
    for (int i = 0; i < 4; ++i)
        camel(e, oasis, {-18.0f + 2.6f * static_cast<float>(i), 0, 14.0f + 1.4f * static_cast<float>(i)}, 200);
    // Palms by the road and cacti out in the sand.
    for (int i = 0; i < 8; ++i)
        palm(e, desert, {i % 2 ? 9.5f : -8.5f, 0, 18.0f + 11.0f * static_cast<float>(i / 2)}, 6, i + 20);
    for (int i = 0; i < 14; ++i) {
        const float a = pick(i * 11 + 5, -85, 85) * platform::kDeg2Rad;
        const float r = pick(i * 13 + 3, 24, 70);
        if (std::fabs(r * std::sin(a)) < 16) continue;
        cactus(e, desert, {r * std::sin(a), 0, r * std::cos(a)}, pick(i, 3, 5));
    }
}

// --- The town's targets ------------------------------------------------------------------------------

// An adobe house: one object, drawn and met as a scaled box; a crush leaves a small heap.
void house(Engine& e, SceneObject* town, const std::string& id, float x, float z, float w, int n) {
    const float h = pick(n, 3.2f, 6);
    props::block(e, town, "civilian_house_" + id, {x, 0, z}, {w, h, w}, n % 3 ? kAdobe : kAdobeLight);
}

// A mud-brick tower house: the drawn tower "MudTower_..." is what a crush hides; its child
// "building_..." carries the tower's whole box, so the debris runs through all of it.
void mudTower(Engine& e, SceneObject* town, const std::string& id, float x, float z, float w, float h, int n) {
    SceneObject* t = e.createObject("MudTower_" + id, town);
    t->transform().setPosition({x, h / 2, z});
    box(e, t, "Body", {}, {w, h, w}, n % 2 ? kMudBrick : kAdobe);
    box(e, t, "Top", {0, h / 2 + 0.25f, 0}, {w * 0.9f, 0.5f, w * 0.9f}, kWhitewash);
    for (float y = -h / 2 + 2.5f; y < h / 2 - 1; y += 2.8f)
        for (int s = 0; s < 2; ++s)
            box(e, t, "Windows", {0, y, 0}, s ? Vec3{w + 0.06f, 0.7f, w * 0.3f} : Vec3{w * 0.3f, 0.7f, w + 0.06f},
                kShadow);
    SceneObject* solid = e.createObject("building_" + id, t);
    solid->transform().setPosition(t->transform().position());
    solid->addComponent<platform::BoxCollider>(Vec3{w, h, w});
}

// A stack of crates; a landing beside any crate takes the whole stack.
void crateStack(Engine& e, SceneObject* town, const std::string& id, float x, float z, int n) {
    SceneObject* stack = e.createObject("CrateStack_" + id, town);
    stack->transform().setPosition({x, 0, z});
    int k = 0;
    for (int col = 0; col < 2; ++col)
        for (int row = 0; row < 2; ++row) {
            const int levels = 1 + static_cast<int>(pick(n * 5 + k, 0, 1.99f));
            for (int level = 0; level < levels; ++level) {
                props::block(e, stack, "Box_" + id + "_" + std::to_string(k),
                             {x - 1.1f + 2.2f * static_cast<float>(col), 1.8f * static_cast<float>(level),
                              z - 1.1f + 2.2f * static_cast<float>(row)},
                             {1.8f, 1.8f, 1.8f}, (k + level) % 2 ? rgb(0xa1887f) : rgb(0x8d6e63));
                ++k;
            }
        }
}

// A market stall under a striped awning.
void stall(Engine& e, SceneObject* town, const std::string& id, float x, float z, int n) {
    SceneObject* s = props::solid(e, town, "Food_market_" + id, {x, 0, z}, {5, 3.2f, 4});
    box(e, s, "Counter", {0, -0.9f, 0.8f}, {4.6f, 1.4f, 1.6f}, kTrunk);
    const Color stripes[] = {rgb(0xc62828), rgb(0x1565c0), rgb(0xf9a825), rgb(0x2e7d32)};
    for (int i = 0; i < 4; ++i)
        box(e, s, "Awning", {-1.8f + 1.2f * static_cast<float>(i), 1.3f, 0}, {1.2f, 0.12f, 4.2f},
            i % 2 ? kWhitewash : stripes[n % 4], {-8, 0, 0});
    for (float dx : {-2.3f, 2.3f}) box(e, s, "Pole", {dx, -0.2f, -1.9f}, {0.15f, 2.8f, 0.15f}, kTrunk);
    for (int i = 0; i < 4; ++i)
        part(e, s, "Fruit", Primitive::Sphere, {-1.6f + 1.05f * static_cast<float>(i), -0.05f, 0.9f},
             {0.7f, 0.5f, 0.7f}, i % 2 ? rgb(0xff8f00) : rgb(0x7cb342));
}

void gasStation(Engine& e, SceneObject* town, const std::string& id, float x, float z) {
    SceneObject* g = props::solid(e, town, "Gas_station_" + id, {x, 0, z}, {12, 5, 10});
    box(e, g, "Canopy", {0, 2.2f, -1.5f}, {10, 0.5f, 6}, rgb(0xfafafa));
    box(e, g, "CanopyBand", {0, 2.2f, -1.5f}, {10.05f, 0.25f, 6.05f}, rgb(0x1e88e5));
    for (float dx : {-3.5f, 3.5f}) {
        box(e, g, "Pillar", {dx, -0.3f, -1.5f}, {0.4f, 4.4f, 0.4f}, rgb(0xeeeeee));
        box(e, g, "Pump", {dx * 0.5f, -1.7f, -1.5f}, {0.8f, 1.6f, 0.6f}, rgb(0xe53935));
    }
    box(e, g, "Shop", {0, -1.2f, 3.4f}, {8, 2.6f, 3}, kWhitewash);
    box(e, g, "SignPole", {5.4f, 0.5f, -4.4f}, {0.3f, 6, 0.3f}, rgb(0x9e9e9e));
    box(e, g, "Sign", {5.4f, 3.0f, -4.4f}, {2.2f, 1.6f, 0.3f}, rgb(0xe53935));
}

// The roadside motel: a low row of rooms and its tall sign.
void motel(Engine& e, SceneObject* town, const std::string& id, float x, float z) {
    SceneObject* m = props::solid(e, town, "Motel_" + id, {x, 0, z}, {18, 8, 7});
    box(e, m, "Rooms", {0, -2.3f, 0.5f}, {18, 3.4f, 5}, rgb(0xfff1d6));
    box(e, m, "Roof", {0, -0.45f, 0.5f}, {18.6f, 0.3f, 6}, rgb(0x00897b));
    for (int i = 0; i < 7; ++i)
        box(e, m, "Door", {-7.2f + 2.4f * static_cast<float>(i), -2.6f, -2.03f}, {0.9f, 1.9f, 0.05f}, rgb(0x00897b));
    box(e, m, "SignPole", {-8.4f, 0, -3.2f}, {0.35f, 8, 0.35f}, rgb(0x9e9e9e));
    box(e, m, "Sign", {-8.4f, 2.8f, -3.2f}, {3.2f, 1.8f, 0.3f}, rgb(0xff7043));
    box(e, m, "SignStar", {-8.4f, 4.1f, -3.2f}, {0.9f, 0.9f, 0.3f}, rgb(0xffee58), {0, 0, 45});
}

void school(Engine& e, SceneObject* town, const std::string& id, float x, float z) {
    SceneObject* s = props::solid(e, town, "School_" + id, {x, 0, z}, {12, 8, 9});
    box(e, s, "Body", {0, -0.5f, 0}, {12, 7, 9}, kAdobeLight);
    for (int level = 0; level < 2; ++level)
        box(e, s, "Windows", {0, -2.0f + 3.0f * static_cast<float>(level), -4.53f}, {10, 1.1f, 0.05f}, rgb(0x1565c0));
    box(e, s, "Parapet", {0, 3.2f, 0}, {12.3f, 0.6f, 9.3f}, kWhitewash);
    box(e, s, "Bell", {0, 3.7f, -3}, {1.4f, 1.4f, 1.4f}, kWhitewash);
}

// The clinic: whitewashed, a red crescent over the door.
void hospital(Engine& e, SceneObject* town, const std::string& id, float x, float z) {
    SceneObject* h = props::solid(e, town, "Hospital_" + id, {x, 0, z}, {12, 9, 11});
    box(e, h, "Body", {0, -0.5f, 0}, {12, 8, 11}, kWhitewash);
    box(e, h, "Windows", {0, -0.5f, 0}, {12.06f, 1.0f, 11.06f}, rgb(0x4fc3f7));
    props::cylinder(e, h, "Crescent", {0, 2.5f, -5.6f}, {2.2f, 0.1f, 2.2f}, rgb(0xe53935), {90, 0, 0});
    props::cylinder(e, h, "CrescentCut", {0.5f, 2.6f, -5.62f}, {1.8f, 0.1f, 1.8f}, kWhitewash, {90, 0, 0});
}

// The mission church with its bell gable.
void church(Engine& e, SceneObject* town, float x, float z) {
    SceneObject* c = props::solid(e, town, "church", {x, 0, z}, {10, 14, 18});
    box(e, c, "Nave", {0, -2.5f, 1}, {10, 9, 16}, kWhitewash);
    box(e, c, "Gable", {0, 3.5f, -7.2f}, {6, 5, 1.2f}, kWhitewash);
    box(e, c, "BellOpening", {0, 3.6f, -7.85f}, {1.6f, 2, 0.1f}, kShadow);
    box(e, c, "Door", {0, -5.5f, -7.05f}, {2.2f, 3, 0.1f}, kTrunk);
    box(e, c, "Cross", {0, 6.6f, -7.2f}, {0.3f, 1.6f, 0.3f}, kTrunk);
    box(e, c, "CrossBar", {0, 6.9f, -7.2f}, {1, 0.3f, 0.3f}, kTrunk);
}

// The kasbah at the road's end, behind the longest home runs: walls and four corner towers.
void kasbah(Engine& e, SceneObject* town, float z) {
    SceneObject* k = props::solid(e, town, "castle", {kRoad, 0, z}, {44, 22, 26});
    box(e, k, "Keep", {0, -3, 0}, {36, 16, 20}, kMudBrick);
    for (float dx : {-19.0f, 19.0f})
        for (float dz : {-10.0f, 10.0f}) {
            box(e, k, "Tower", {dx, 0, dz}, {6, 22, 6}, kAdobe);
            box(e, k, "TowerTop", {dx, 11.3f, dz}, {6.6f, 0.6f, 6.6f}, kWhitewash);
        }
    box(e, k, "Gate", {0, -7, -10.05f}, {6, 8, 0.1f}, kShadow);
    for (int i = 0; i < 9; ++i)
        box(e, k, "Merlon", {-16.0f + 4.0f * static_cast<float>(i), 5.6f, -10}, {1.6f, 1.2f, 1.2f}, kAdobe);
}

// The crusader fort on the east, where the late home runs come down: a keep, towers and walls,
// each a target of its own.
void crusaderFort(Engine& e, SceneObject* town, float x, float z) {
    SceneObject* fort = e.createObject("CrusaderFort", town);
    const Color stone = kLimestone;
    SceneObject* keep = props::solid(e, fort, "crusader_keep", {x, 0, z}, {14, 20, 14});
    box(e, keep, "Body", {}, {14, 20, 14}, stone);
    for (int i = 0; i < 4; ++i)
        box(e, keep, "Merlon", {-5.25f + 3.5f * static_cast<float>(i), 10.6f, -6.5f}, {1.5f, 1.2f, 1}, stone);
    for (int i = 0; i < 4; ++i) {
        const float dx = i % 2 ? 18.0f : -18.0f, dz = i < 2 ? -18.0f : 18.0f;
        SceneObject* t =
            props::solid(e, fort, "crusader_tower_" + std::to_string(i + 1), {x + dx, 0, z + dz}, {6, 14, 6});
        props::cylinder(e, t, "Round", {}, {6, 14, 6}, stone);
        part(e, t, "Roof", Primitive::Cone, {0, 8.5f, 0}, {6.6f, 3, 6.6f}, rgb(0x8d4a2f));
    }
    for (int i = 0; i < 4; ++i) {
        const bool alongX = i < 2;
        const float dx = alongX ? 0 : (i == 2 ? -18.0f : 18.0f), dz = alongX ? (i == 0 ? -18.0f : 18.0f) : 0;
        const Vec3 size = alongX ? Vec3{30, 8, 2.4f} : Vec3{2.4f, 8, 30};
        SceneObject* w = props::solid(e, fort, "crusader_wall_" + std::to_string(i + 1), {x + dx, 0, z + dz}, size);
        box(e, w, "Body", {}, size, stone);
    }
}

// The caravanserai on the road: an inn round a courtyard, its gate on the road.
void caravanserai(Engine& e, SceneObject* town, float z) {
    SceneObject* c = props::solid(e, town, "caravanserai_005339", {kRoad, 0, z}, {22, 8, 18});
    for (float dx : {-9.5f, 9.5f}) box(e, c, "Wing", {dx, -0.5f, 0}, {3, 7, 18}, kAdobeLight);
    box(e, c, "Back", {0, -0.5f, 7.5f}, {16, 7, 3}, kAdobeLight);
    for (float dx : {-6.0f, 6.0f}) box(e, c, "Front", {dx, -0.5f, -7.5f}, {6, 7, 3}, kAdobeLight);
    box(e, c, "Arch", {0, 2, -7.5f}, {6, 2, 3}, kAdobe);
    for (float dx : {-10.5f, 10.5f})
        for (float dz : {-8.5f, 8.5f}) box(e, c, "Turret", {dx, 1, dz}, {2, 10, 2}, kAdobe);
}

// The amphitheatre ruin on the west, where the early home runs come down.
void amphitheatre(Engine& e, SceneObject* town, float x, float z) {
    SceneObject* s = props::solid(e, town, "Stadium", {x, 0, z}, {38, 10, 32});
    props::cylinder(e, s, "Tiers", {0, -0.5f, 0}, {38, 9, 32}, kLimestone);
    props::cylinder(e, s, "Arena", {0, 4.05f, 0}, {26, 0.1f, 20}, kSand);
    for (int i = 0; i < 16; ++i) {
        const float a = 22.5f * static_cast<float>(i) * platform::kDeg2Rad;
        box(e, s, "Arch", {18.6f * std::sin(a), -1, 15.6f * std::cos(a)}, {2.4f, 4, 0.4f}, kShadow,
            {0, 22.5f * static_cast<float>(i), 0});
    }
}

// An obelisk by the road: a tall stone needle the low hits down the road fly into.
void obelisk(Engine& e, SceneObject* town, int i, float x, float z) {
    SceneObject* o = props::solid(e, town, "sentinel_obelisk_" + std::to_string(i), {x, 0, z}, {1.4f, 8, 1.4f});
    box(e, o, "Shaft", {0, -0.4f, 0}, {1.4f, 7.2f, 1.4f}, kLimestone);
    box(e, o, "Tip", {0, 3.6f, 0}, {0.9f, 0.9f, 0.9f}, rgb(0xf3d58a), {45, 0, 45});
}

// Where the mistimed hits and the side home runs come down (see the top of this file): the
// town reaches 15 units nearer in than the fans of the stage tuning and a degree nearer the
// road, and its side quarters 2 degrees nearer the road and 10 units nearer in.
bool onLandingGround(float x, float z) {
    return game::tuning::kMistimedFan.reaching(1, 15).holds(x, z) ||
           game::tuning::kSideSweetSpotFan.reaching(2, 10).holds(x, z);
}

void town(Engine& e, SceneObject* desert) {
    SceneObject* t = e.createObject("Town", desert);
    int n = 0;

    // The souk along the road where the home runs land: stalls, houses and crates on both
    // sides of the road, mud towers at its ends, the caravanserai in the middle.
    for (float z = 140; z <= 262; z += 9) {
        if (std::fabs(z - 200) < 12) continue;  // the caravanserai
        for (int side : {-1, 1}) {
            const float sx = static_cast<float>(side);
            ++n;
            const std::string id = "souk_" + std::to_string(n);
            const int roll = static_cast<int>(pick(n * 3 + 1, 0, 5.99f));
            if (roll < 2)
                stall(e, t, id, kRoad + sx * 6.5f, z, n);
            else if (roll < 5)
                house(e, t, id, kRoad + sx * 6.5f, z, 5.5f, n);
            else
                crateStack(e, t, id, kRoad + sx * 6.5f, z, n);
            house(e, t, id + "_back", kRoad + sx * 12.5f, z, 5.5f, n + 40);
        }
    }
    caravanserai(e, t, 200);
    for (float z : {118.0f, 128.0f, 272.0f, 284.0f})
        for (int side : {-1, 1}) {
            ++n;
            mudTower(e, t, "road_" + std::to_string(n), kRoad + static_cast<float>(side) * 9, z, 7,
                     std::fmin(30.0f, pick(n, 14, 22) + 0.03f * z), n);
        }
    kasbah(e, t, 316);
    // The obelisks on the road itself, nearer in.
    for (int i = 0; i < 6; ++i)
        obelisk(e, t, i + 1, kRoad + (i % 2 ? 1.6f : -1.6f), 62.0f + 10.0f * static_cast<float>(i));

    // The big places of the town, where the side home runs and the long mistimed hits land.
    crusaderFort(e, t, 98, 196);
    amphitheatre(e, t, -92, 198);
    church(e, t, -58, 122);
    // On the highway across the desert, the roadside stops.
    gasStation(e, t, "east", 62, 90);
    motel(e, t, "east", 96, 112);
    gasStation(e, t, "west", -66, 111);
    motel(e, t, "west", -100, 89);
    auto clear = [](float x, float z) {
        const bool fort = std::fabs(x - 98) < 32 && std::fabs(z - 196) < 32;
        const bool arena = std::fabs(x + 92) < 30 && std::fabs(z - 198) < 26;
        const bool chapel = std::fabs(x + 58) < 14 && std::fabs(z - 122) < 18;
        const bool highway = std::fabs(z - 100) < 20 && std::fabs(x) > 40 && std::fabs(x) < 120;
        return !(fort || arena || chapel || highway);
    };

    // The town's blocks on the landing grounds: quarters of four houses, mud towers, schools,
    // clinics, markets and crates.
    for (int row = 0; row < 17; ++row) {
        const float z = 48.0f + kPitch * static_cast<float>(row);
        for (int c = -13; c <= 13; ++c) {
            const float x = kPitch * static_cast<float>(c);
            if (std::fabs(x) < 20 || !onLandingGround(x, z) || !clear(x, z)) continue;
            ++n;
            const std::string id = std::to_string(row) + "_" + std::to_string(c + 13);
            const float r = std::hypot(x, z);
            const int roll = static_cast<int>(pick(n * 7 + 3, 0, 9.99f));
            if (roll < 5) {
                for (int q = 0; q < 4; ++q)
                    house(e, t, id + "_" + std::to_string(q), x + (q % 2 ? 3.6f : -3.6f), z + (q < 2 ? -3.6f : 3.6f), 6,
                          n * 4 + q);
            } else if (roll < 7) {
                mudTower(e, t, id, x, z, 8, std::fmin(26.0f, pick(n, 9, 15) + 0.04f * r), n);
            } else if (roll == 7) {
                if (n % 2)
                    school(e, t, id, x, z);
                else
                    hospital(e, t, id, x, z);
            } else if (roll == 8) {
                stall(e, t, id + "_a", x - 3, z - 3, n);
                stall(e, t, id + "_b", x + 3, z + 3, n + 1);
            } else {
                crateStack(e, t, id, x - 2.5f, z, n);
                house(e, t, id, x + 3.5f, z, 5, n);
            }
        }
    }
}

void buildDesert(Engine& e) {
    SceneObject* desert = e.createObject("Desert");
    sandAndSky(e, desert);
    ballparkAndOasis(e, desert);
    town(e, desert);
}

StageWorld desert() {
    StageWorld w;
    // A hot clear day: a deep blue sky paling to a golden haze at the horizon, sand all round.
    w.look = {.skyTop = rgb(0x2f7fd0),
              .skyBottom = rgb(0xffe0a3),
              .fog = rgb(0xf3dcaa),
              .fogDensity = 0.0014f,
              .ground = kSand,
              .groundSurface = platform::MeshRenderer::Surface::Sand};
    // The sand reaches out under the dunes and the pyramids.
    w.ground = {.centre = {0, 0, 330}, .size = {1400, 1300}};
    w.build = [](Engine& e, StageParts&) { buildDesert(e); };
    return w;
}

static StageRegistration reg("MainScene3", desert);

}  // namespace

}  // namespace scenes
