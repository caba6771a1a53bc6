// Stage 2 "BAYAREA": a harbour channel running out from the batter's pier to the bay, with the
// ships at anchor in it, the quays and the towns on both shores, and a red bridge across the
// bay's mouth. The batter stands at the origin facing +z; where the balls come down (the same
// flights as in every stage of power 1, "Where the balls come down" in game/stage/StageTuning.h):
//   - sweet-spot hits straight down the channel at x = 0.8: 65 to 95 units out at the slider's
//     low step, 110 to 175 at the next, home runs 150 to 230;
//   - the early and late sweet spots 22 to 33 degrees to the side: home runs 165 to 270 out,
//     on the shores' downtowns; lower steps 70 to 185 out, on the quays;
//   - mistimed hits up to 61 degrees off, 65 to 210 out at the top step and from 35 out at the
//     lower ones: the quays and the towns.
// So the channel is 60 wide (the quays at x = -30 and 30) and holds the ships within reach of
// the sweet-spot landings: the landing's area crush takes what lies within 10 units
// (game/stage/StageTuning.h), and the ships are moored with their sides 8 to 9 units off the
// ball's line. The tanker lies on the line itself, 163 to 237 out, where every home run down
// the channel comes down through it: the first one crushes it (the ball stops in it and the
// ball camera stays to watch it burn, game/stage/BallCamera.cpp), its fire sends out a shock
// wave that sinks the two escorts moored off its beam, and the later ones come down on the
// container barges and the corvettes moored along the line.
//
// What the ball meets in the bay (its own rows, game/stage/Ball.cpp): the shore's blocks
// "Box", "Building", "Food_market", "Gas_station", "Hospital", "Motel", "Stadium", "School"
// and the "Ferris Wheel FBX" are crushed in flight, and all of them but "Building" and the
// wheel by a landing too; the ships are hidden when hit in flight and counted when a landing
// takes them. Scenery (water, quays, cranes, the bridge, the hills) has no collider.
#include <cmath>
#include <string>

#include "game/stage/StageTuning.h"
#include "game/targets/Bomb.h"
#include "game/targets/Cannon.h"
#include "game/targets/Explosion9.h"
#include "game/targets/ShotExplosion.h"
#include "game/targets/Tanker.h"
#include "game/targets/Wave.h"
#include "game/targets/Wheel.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "scenes/kit/SceneKit.h"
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

// The line of the sweet-spot hits, and the channel's quays either side of it.
constexpr float kLine = 0.8f;
constexpr float kQuay = 30.0f;
// The channel opens into the bay here; the bridge spans the mouth further out.
constexpr float kMouth = 330.0f;
constexpr float kBridgeZ = 420.0f;
// The tanker, along the line, and the reach of the shock wave its fire sends out: enough for
// the escorts at its beam, short of the carrier and the barges' neighbours.
constexpr Vec3 kTankerCentre{kLine, 0, 200};
constexpr Vec3 kTankerSize{10, 15, 74};
constexpr float kWaveRadius = 16.0f;
// The cannon ball: 800 of push gives it 12.8 units per second up and forward, so it comes down
// about 28 units ahead of its gun, in the channel short of the carrier's bow.
constexpr float kRoundShotMass = 1.25f;

constexpr Color kWater = rgb(0x1f6fb5);
constexpr Color kFoam = rgb(0xffffff, 0.35f);
constexpr Color kQuayStone = rgb(0x9aa0a6);
constexpr Color kQuayWall = rgb(0x6e747b);
constexpr Color kTown = rgb(0xb4b79c);
constexpr Color kPark = rgb(0x6f9e7a);
constexpr Color kAsphalt = rgb(0x4a4d52);
constexpr Color kCraneRed = rgb(0xd9534f);
constexpr Color kBridgeRed = rgb(0xc0362c);
constexpr Color kNavyGrey = rgb(0x6b7785);
constexpr Color kDeckGrey = rgb(0x4a4f55);
constexpr Color kPale = rgb(0xe8ecef);
constexpr Color kWindow = rgb(0x2b4f7a);
constexpr Color kContainers[] = {rgb(0xc0392b), rgb(0x2e86c1), rgb(0xe67e22), rgb(0x27ae60),
                                 rgb(0xf4f6f7), rgb(0xf1c40f), rgb(0x8e44ad)};

SceneObject* box(Engine& e, SceneObject* parent, const std::string& name, Vec3 local, Vec3 size, Color c,
                 Vec3 euler = {}) {
    return part(e, parent, name, Primitive::Box, local, size, c, euler);
}

// A flat ground lying on another shape: its surface's texture, no outline and no shadow of its own.
SceneObject* ground(SceneObject* o, platform::MeshRenderer::Surface surface) {
    auto* m = o->getComponent<platform::MeshRenderer>();
    m->surface = surface;
    m->outline = false;
    m->castShadows = false;
    return o;
}

// --- Resources of the bay ----------------------------------------------------------------------

// A fire that a target's owner shows again and again: it hides itself after a second.
SceneObject* shotFire(Engine& e, SceneObject* parent, const char* name, Vec3 local, float size, Color core) {
    SceneObject* o = part(e, parent, name, Primitive::Sphere, local, {size, size, size}, core);
    auto* burst = o->addComponent<platform::ParticleEmitter>();
    burst->color = rgb(0xffd24d);
    burst->count = 24;
    burst->lifetime = 0.7f;
    burst->speed = size * 2.5f;
    burst->size = size * 0.2f;
    o->addComponent<game::ShotExplosion>();
    o->setActive(false);
    return o;
}

// The shock wave: a sphere volume (off until the wave's first second is over) with a
// kinematic body, so it meets the ships' still colliders; a trigger, so it shoves nothing.
// It is seen by what it sinks.
SceneObject* buildWave(Engine& e, SceneObject* parent) {
    SceneObject* o = e.createObject("Wave", parent);
    auto* col = o->addComponent<platform::SphereCollider>(kWaveRadius);
    col->setTrigger(true);
    col->setEnabled(false);
    auto* rb = o->addComponent<platform::Rigidbody>();
    rb->setKinematic(true);
    rb->setUseGravity(false);
    o->addComponent<game::Wave>();
    return o;
}

// A bomb: a heavy black ball that bursts into its own "BigExplosion" where it lands. The
// explosion hides itself after a second, so a bomb that is launched again (the cannon's ball)
// bursts again.
SceneObject* buildBomb(Engine& e, SceneObject* parent, const std::string& name) {
    constexpr float kSize = 1.2f;
    SceneObject* o = e.createObject(name, parent);
    o->transform().setLocalScale({kSize, kSize, kSize});
    o->addComponent<platform::MeshRenderer>(Primitive::Sphere, rgb(0x1c1c1c));
    o->addComponent<platform::SphereCollider>(0.5f);
    o->addComponent<platform::Rigidbody>()->setMass(kRoundShotMass);
    shotFire(e, o, "BigExplosion", {}, 6.0f / kSize, rgb(0xff8c1a, 0.9f));
    o->addComponent<game::Bomb>();
    return o;
}

// --- The water and the shores ------------------------------------------------------------------

void waterAndShores(Engine& e, SceneObject* bay) {
    // The water's top lies just under the ground's level, so a ball comes down on the
    // surface; the land stands just above it.
    box(e, bay, "Water", {0, -1.05f, 500}, {2400, 2, 2000}, kWater);
    for (int i = 0; i < 90; ++i) {
        const float x = pick(i * 3 + 1, -kQuay + 2, kQuay - 2) + (i % 3 ? 0 : pick(i, -160, 160));
        const float z = pick(i * 5 + 2, 20, 900);
        box(e, bay, "Ripple", {x, -0.03f, z}, {pick(i * 7, 3, 8), 0.02f, 0.35f}, kFoam);
    }
    for (int side : {-1, 1}) {
        const float sx = static_cast<float>(side);
        const std::string s = side < 0 ? "West" : "East";
        box(e, bay, s + "Shore", {sx * (kQuay + 200), -1.98f, kMouth / 2 - 100}, {400, 4, kMouth + 200}, kTown);
        box(e, bay, s + "QuayWall", {sx * (kQuay + 0.6f), -0.6f, kMouth / 2 - 4}, {1.2f, 1.3f, kMouth + 8}, kQuayWall);
        box(e, bay, s + "Quay", {sx * (kQuay + 12), 0.03f, kMouth / 2 - 4}, {24, 0.04f, kMouth + 8}, kQuayStone);
        box(e, bay, s + "ShoreEnd", {sx * (kQuay + 200), -0.6f, kMouth + 0.6f}, {400, 1.3f, 1.2f}, kQuayWall);
        // Streets along the shore, and a park between the towns.
        for (float x : {64.0f, 112.0f, 160.0f})
            ground(box(e, bay, s + "Street", {sx * x, 0.03f, kMouth / 2}, {4, 0.04f, kMouth}, kAsphalt),
                   platform::MeshRenderer::Surface::Road);
        box(e, bay, s + "Park", {sx * 230, 0.03f, 60}, {50, 0.04f, 60}, kPark);
    }
    box(e, bay, "HomeShore", {0, -1.98f, -108}, {2 * kQuay, 4, 200}, kTown);
    box(e, bay, "HomeQuayWall", {0, -0.6f, -8.6f}, {2 * kQuay, 1.3f, 1.2f}, kQuayWall);

    // The far shore across the bay, low green hills as the stage picture has them.
    for (int i = 0; i < 9; ++i) {
        const float x = -800.0f + 200.0f * static_cast<float>(i) + pick(i, -40, 40);
        const float w = pick(i + 11, 260, 420);
        part(e, bay, "Hill", Primitive::Sphere, {x, -10, pick(i + 5, 820, 980)}, {w, pick(i + 3, 70, 130), 160},
             i % 2 ? kPark : rgb(0x5b8a69));
    }
}

// The batter's pier: a deck on piles with a patch of turf and the pitcher's mound.
void pier(Engine& e, SceneObject* bay) {
    SceneObject* pier = e.createObject("Pier", bay);
    box(e, pier, "Deck", {0.8f, -0.4f, 3}, {14, 0.8f, 24}, rgb(0x8d6e4a))
        ->getComponent<platform::MeshRenderer>()
        ->surface = platform::MeshRenderer::Surface::Planks;
    ground(box(e, pier, "Turf", {0.8f, 0.02f, 3}, {12, 0.04f, 20}, rgb(0x4f9a4a)),
           platform::MeshRenderer::Surface::Grass);
    props::cylinder(e, pier, "Mound", {0.8f, 0.05f, 6.6f}, {2.2f, 0.06f, 2.2f}, rgb(0xb8875a));
    props::cylinder(e, pier, "Plate", {0.4f, 0.05f, 0.4f}, {1.8f, 0.06f, 1.8f}, rgb(0xb8875a));
    for (int i = 0; i < 6; ++i)
        for (float x : {-6.0f, 7.6f})
            props::cylinder(e, pier, "Pile", {x, -1.3f, -6.0f + 3.8f * static_cast<float>(i)}, {0.6f, 1.4f, 0.6f},
                            rgb(0x5d4632));
    for (float x : {-6.1f, 7.7f}) box(e, pier, "Rail", {x, 0.6f, 3}, {0.15f, 0.12f, 24}, kPale);
}

// Behind the batter: the home shore's promenade, seen in the intro.
void homeShore(Engine& e, SceneObject* bay) {
    SceneObject* home = e.createObject("Promenade", bay);
    ground(box(e, home, "Boardwalk", {0, 0.03f, -14}, {2 * kQuay, 0.04f, 10}, rgb(0xa1887f)),
           platform::MeshRenderer::Surface::Planks);
    for (int i = 0; i < 8; ++i) {
        const float x = -26.0f + 7.4f * static_cast<float>(i);
        props::cylinder(e, home, "PalmTrunk", {x, 3, -12}, {0.5f, 6, 0.5f}, rgb(0x8d6e63));
        part(e, home, "PalmLeaves", Primitive::Sphere, {x, 6.3f, -12}, {3.6f, 1.2f, 3.6f}, rgb(0x3e8e41));
    }
    for (int i = 0; i < 6; ++i) {
        const float x = -25.0f + 10.0f * static_cast<float>(i);
        const float h = pick(i + 70, 6, 14);
        box(e, home, "Townhouse", {x, h / 2, -26}, {8, h, 8}, i % 2 ? rgb(0xf2d7b6) : rgb(0xd98c6b));
        box(e, home, "Roof", {x, h + 0.4f, -26}, {8.4f, 0.8f, 8.4f}, rgb(0x7b3f2e));
    }
}

// --- Ships ---------------------------------------------------------------------------------------

// A ship's target: the hull from below the waterline up, with its deck and superstructure
// inside the same box. `length` along z.
SceneObject* shipSolid(Engine& e, SceneObject* parent, const std::string& name, float x, float z0, float z1, float beam,
                       float height) {
    const float len = z1 - z0;
    return props::solid(e, parent, name, {x, -1.5f, (z0 + z1) / 2}, {beam, height + 1.5f, len});
}

// A corvette: a grey hull, a bridge block with its mast, a deck gun forward.
void corvette(Engine& e, SceneObject* parent, const std::string& name, float x, float z0, float z1, Color hull) {
    constexpr float kBeam = 6, kHeight = 7.5f;
    SceneObject* s = shipSolid(e, parent, name, x, z0, z1, kBeam, kHeight);
    const float len = z1 - z0, base = -(kHeight + 1.5f) / 2;  // the box's foot, in its own frame
    box(e, s, "Hull", {0, base + 1.75f, 0}, {kBeam, 3.5f, len}, hull);
    box(e, s, "Deck", {0, base + 3.55f, 0}, {kBeam - 0.4f, 0.1f, len - 0.6f}, kDeckGrey);
    box(e, s, "Bow", {0, base + 1.75f, len / 2 + 1.2f}, {kBeam * 0.55f, 3.5f, 2.4f}, hull, {0, 45, 0});
    box(e, s, "Bridge", {0, base + 5, -len * 0.1f}, {kBeam * 0.7f, 3, len * 0.28f}, kPale);
    box(e, s, "BridgeWindows", {0, base + 5.8f, -len * 0.1f + len * 0.14f + 0.02f}, {kBeam * 0.6f, 0.6f, 0.05f},
        kWindow);
    props::cylinder(e, s, "Mast", {0, base + 8, -len * 0.12f}, {0.3f, 3, 0.3f}, kNavyGrey);
    props::cylinder(e, s, "Gun", {0, base + 4.2f, len * 0.3f}, {1.4f, 0.8f, 1.4f}, kNavyGrey);
    box(e, s, "GunBarrel", {0, base + 4.3f, len * 0.3f + 1.4f}, {0.25f, 0.25f, 2.6f}, kNavyGrey);
}

// The aircraft carrier: a long hull under an overhanging flight deck, its island on the
// starboard side, a few aircraft parked on deck.
void nimitz(Engine& e, SceneObject* parent) {
    constexpr float kX = -18, kZ0 = 62, kZ1 = 144, kBeam = 20, kHeight = 15;
    SceneObject* s = shipSolid(e, parent, "Nimitz", kX, kZ0, kZ1, kBeam, kHeight);
    const float len = kZ1 - kZ0, base = -(kHeight + 1.5f) / 2;
    box(e, s, "Hull", {0, base + 2.5f, 0}, {kBeam * 0.7f, 5, len * 0.94f}, kNavyGrey);
    box(e, s, "FlightDeck", {0, base + 5.5f, 0}, {kBeam, 1, len}, kDeckGrey);
    box(e, s, "DeckLine", {0, base + 6.03f, 0}, {0.4f, 0.05f, len * 0.9f}, rgb(0xf5f5f5));
    box(e, s, "Island", {-kBeam / 2 + 2.5f, base + 9, len * 0.1f}, {3.5f, 6, 12}, kNavyGrey);
    box(e, s, "IslandBridge", {-kBeam / 2 + 2.5f, base + 11, len * 0.1f}, {3.7f, 1, 12.2f}, kWindow);
    props::cylinder(e, s, "Radar", {-kBeam / 2 + 2.5f, base + 13.5f, len * 0.12f}, {0.4f, 3, 0.4f}, kPale);
    for (int i = 0; i < 5; ++i) {
        const float z = -len * 0.35f + 9.0f * static_cast<float>(i);
        const float x = 3.0f + (i % 2 ? 2.5f : 0.0f);
        box(e, s, "Aircraft", {x, base + 6.4f, z}, {0.8f, 0.6f, 4.5f}, rgb(0x9aa4ad));
        box(e, s, "AircraftWings", {x, base + 6.4f, z - 0.3f}, {4.2f, 0.15f, 1.4f}, rgb(0x9aa4ad));
    }
}

// The tanker: a red hull with its pipes and domes, the bridge aft. The behaviour `Tanker`
// sits on "Tanker", a volume a little larger than the ship, whose child "BigExplosion" is the
// fire a ball sets off as it comes in; the ball then crushes the hull "tanker" inside it, and
// the fire stays to burn, sending out the shock wave "Wave" that sinks the escorts.
void tanker(Engine& e, SceneObject* parent) {
    SceneObject* root = e.createObject("Tanker", parent);
    root->transform().setPosition({kTankerCentre.x, -1.5f + kTankerSize.y / 2, kTankerCentre.z});
    auto* volume = root->addComponent<platform::BoxCollider>(kTankerSize + Vec3{6, 4, 6});
    volume->setTrigger(true);
    root->addComponent<game::Tanker>();

    SceneObject* s = props::solid(e, root, "tanker", {kTankerCentre.x, -1.5f, kTankerCentre.z}, kTankerSize);
    const float len = kTankerSize.z, beam = kTankerSize.x, base = -kTankerSize.y / 2;
    box(e, s, "Hull", {0, base + 3.25f, 0}, {beam, 6.5f, len}, rgb(0x8c1c1c));
    box(e, s, "Waterline", {0, base + 1.6f, 0}, {beam + 0.05f, 0.5f, len + 0.05f}, rgb(0x2f2f2f));
    box(e, s, "Deck", {0, base + 6.55f, 0}, {beam - 0.3f, 0.1f, len - 0.4f}, rgb(0x3b3b3b));
    box(e, s, "Bow", {0, base + 3.25f, len / 2 + 1.6f}, {beam * 0.6f, 6.5f, 3.2f}, rgb(0x8c1c1c), {0, 45, 0});
    box(e, s, "Pipe", {1.5f, base + 7.1f, 4}, {0.6f, 0.6f, len * 0.7f}, rgb(0x9e9e9e));
    for (int i = 0; i < 5; ++i)
        part(e, s, "Dome", Primitive::Sphere, {-1.8f, base + 7.0f, 26.0f - 11.0f * static_cast<float>(i)},
             {4.2f, 2.6f, 4.2f}, rgb(0x5a5a5a));
    box(e, s, "Bridge", {0, base + 10, -len / 2 + 6}, {beam - 1, 7, 8}, rgb(0xf2f2f2));
    box(e, s, "BridgeWindows", {0, base + 12.3f, -len / 2 + 10.02f}, {beam - 1.6f, 1, 0.05f}, kWindow);
    box(e, s, "Funnel", {0, base + 14, -len / 2 + 3}, {2.5f, 2, 2.5f}, rgb(0x333333));

    // The fire burns for 4 s; the shock wave starts with it.
    SceneObject* fire = e.createObject("BigExplosion", root);
    fire->transform().setLocalPosition({0, 2, 0});
    part(e, fire, "Flame", Primitive::Sphere, {}, {11, 8, 26}, rgb(0xff6a00, 0.8f));
    part(e, fire, "Smoke", Primitive::Sphere, {0, 8, -4}, {10, 7, 18}, rgb(0x303030, 0.55f));
    auto* flames = fire->addComponent<platform::ParticleEmitter>();
    flames->color = rgb(0xff9a2e);
    flames->count = 60;
    flames->lifetime = 1.0f;
    flames->speed = 9;
    flames->size = 1.6f;
    flames->looping = true;
    fire->addComponent<game::Explosion9>();
    // The wave spreads from the ship's middle at the height of its deck.
    buildWave(e, fire)->transform().setPosition({kTankerCentre.x, 5, kTankerCentre.z});
    fire->setActive(false);
}

// A barge loaded with containers: each container "Box_..." is one object, and the landing's
// area crush takes the whole load (the barge's "ContainerLoad", the containers' parent) with
// any of them.
void barge(Engine& e, SceneObject* parent, const std::string& id, float x, float z0, float z1, int seed) {
    SceneObject* hullObj = e.createObject("Barge_" + id, parent);
    hullObj->transform().setPosition({x, 0, (z0 + z1) / 2});
    const float len = z1 - z0;
    box(e, hullObj, "Hull", {0, 0.4f, 0}, {7, 1.6f, len}, rgb(0x3d4b57));
    SceneObject* load = e.createObject("ContainerLoad_" + id, hullObj);
    load->transform().setLocalPosition({0, 1.2f, 0});
    int k = 0;
    for (int level = 0; level < 2; ++level)
        for (int col = 0; col < 2; ++col)
            for (int row = 0; row < 2; ++row) {
                const Vec3 foot{x - 1.4f + 2.8f * static_cast<float>(col), 1.2f + 2.6f * static_cast<float>(level),
                                (z0 + z1) / 2 - 3.3f + 6.6f * static_cast<float>(row)};
                props::block(e, load, "Box_" + id + "_" + std::to_string(k), foot, {2.6f, 2.5f, 6.2f},
                             kContainers[(seed + k * 3) % 7]);
                ++k;
            }
}

void channel(Engine& e, SceneObject* bay) {
    SceneObject* ships = e.createObject("Anchorage", bay);
    // By the harbour mouth the patrol boats; then the carrier and the corvettes; the tanker on
    // the line. Along both its sides, moored close enough for a landing on the line to reach,
    // a chain of container barges and corvettes, with the two escorts at the tanker's beam.
    corvette(e, ships, "AlamoCorvette_Patrol_W", -12, 34, 46, rgb(0x263238));
    corvette(e, ships, "AlamoCorvette_Patrol_E", 20, 38, 50, rgb(0x1565c0));
    nimitz(e, ships);
    corvette(e, ships, "AlamoCorvette_1", kLine + 11.8f, 56, 80, rgb(0x1565c0));
    corvette(e, ships, "AlamoCorvette_2", kLine + 11.8f, 96, 120, rgb(0x263238));
    barge(e, ships, "0", kLine + 9.5f, 122, 142, 0);
    tanker(e, ships);
    // Off the tanker's stern and bow, two barges on the line itself.
    barge(e, ships, "L1", kLine, 139, 159, 21);
    barge(e, ships, "L2", kLine, 241, 261, 22);
    // One slot every 21 units from 146 out: 'b' a barge, 'c' a corvette.
    constexpr const char* kWest = "bbbbcbb";
    constexpr const char* kEast = "bbbbbcb";
    int n = 0;
    for (int side : {-1, 1}) {
        const char* slots = side < 0 ? kWest : kEast;
        const float x = kLine + static_cast<float>(side) * 9.5f;
        for (int i = 0; slots[i]; ++i) {
            const float z0 = 146.0f + 21.0f * static_cast<float>(i), z1 = z0 + 20;
            const std::string id = std::to_string(++n);
            if (slots[i] == 'b')
                barge(e, ships, id, x, z0, z1, n);
            else
                corvette(e, ships, "AlamoCorvette_" + id, x, z0 - 2, z1 + 2, rgb(n % 2 ? 0x1565c0 : 0x263238));
        }
        // The escorts lie off the tanker's beam beyond the barges, out of a landing's reach
        // but inside its shock wave's: they go down with it.
        corvette(e, ships, std::string("AlamoCorvette_Escort_") + (side < 0 ? "W" : "E"),
                 kLine + static_cast<float>(side) * 17.5f, 188, 212, rgb(0x37474f));
    }
}

// --- The quays -----------------------------------------------------------------------------------

// A gantry crane on the quay with its boom out over the water.
void crane(Engine& e, SceneObject* parent, float side, float z) {
    SceneObject* c = e.createObject("Crane", parent);
    c->transform().setPosition({side * (kQuay + 8), 0, z});
    for (float dz : {-3.0f, 3.0f})
        for (float dx : {-4.0f, 4.0f}) box(e, c, "Leg", {dx, 9, dz}, {0.8f, 18, 0.8f}, kCraneRed);
    box(e, c, "Frame", {0, 18, 0}, {9, 1.6f, 7}, kCraneRed);
    box(e, c, "Boom", {-side * 12, 19.5f, 0}, {34, 1.2f, 1.6f}, kCraneRed);
    box(e, c, "Cab", {-side * 4, 16.5f, 0}, {3, 2, 3}, rgb(0xf2f2f2));
    box(e, c, "Cable", {-side * 20, 14, 0}, {0.1f, 10, 0.1f}, rgb(0x333333));
}

// A stack of containers on the quay, a few of them high.
void containerYard(Engine& e, SceneObject* parent, const std::string& id, float x, float z, int seed) {
    SceneObject* yard = e.createObject("ContainerYard_" + id, parent);
    yard->transform().setPosition({x, 0, z});
    int k = 0;
    for (int col = 0; col < 2; ++col)
        for (int row = 0; row < 2; ++row) {
            const int levels = 1 + static_cast<int>(pick(seed * 7 + k, 0, 2.99f));
            for (int level = 0; level < levels; ++level) {
                const Vec3 foot{x - 1.4f + 2.8f * static_cast<float>(col), 2.5f * static_cast<float>(level),
                                z - 3.3f + 6.6f * static_cast<float>(row)};
                props::block(e, yard, "Box_" + id + "_" + std::to_string(k), foot, {2.6f, 2.5f, 6.2f},
                             kContainers[(seed * 5 + k * 2 + level) % 7]);
                ++k;
            }
        }
}

// The Ferris wheel on the east quay's amusement pier, facing the batter: the named object is
// its frame and carries the box it is met by; its rim turns (`Wheel`) on the frame's axle.
void ferrisWheel(Engine& e, SceneObject* parent) {
    constexpr float kRadius = 12, kAxle = 15;
    constexpr Vec3 kFoot{40, 0, 66};
    SceneObject* frame = props::solid(e, parent, "Ferris Wheel FBX", kFoot, {2 * kRadius + 2, kAxle + kRadius + 2, 4});
    const float axleY = kAxle - (kAxle + kRadius + 2) / 2;  // in the frame's own frame
    // A-frames from the ground out at 6 either side up to the axle.
    const float foot = -(kAxle + kRadius + 2) / 2;
    const float legLength = std::hypot(6.0f, axleY - foot);
    const float lean = std::atan2(6.0f, axleY - foot) / platform::kDeg2Rad;
    for (float dz : {-1.4f, 1.4f})
        for (float side : {-1.0f, 1.0f})
            box(e, frame, "Leg", {side * 3, (foot + axleY) / 2, dz}, {0.7f, legLength, 0.7f}, kPale,
                {0, 0, side * lean});
    props::cylinder(e, frame, "Axle", {0, axleY, 0}, {1.4f, 3.4f, 1.4f}, rgb(0x90a4ae), {90, 0, 0});
    SceneObject* rim = e.createObject("Wheel", frame);
    rim->transform().setLocalPosition({0, axleY, 0});
    rim->addComponent<game::Wheel>();
    constexpr int kSegments = 20;
    const float side = 2 * kRadius * std::sin(platform::kPi / kSegments);
    for (int i = 0; i < kSegments; ++i) {
        const float a = 360.0f * static_cast<float>(i) / kSegments;
        const float rad = a * platform::kDeg2Rad;
        box(e, rim, "Rim", {kRadius * std::sin(rad), kRadius * std::cos(rad), 0}, {side + 0.1f, 0.45f, 0.45f},
            rgb(0xeceff1), {0, 0, -a});
        if (i % 2 == 0)
            box(e, rim, "Spoke", {0.5f * kRadius * std::sin(rad), 0.5f * kRadius * std::cos(rad), 0},
                {0.18f, kRadius, 0.18f}, rgb(0xcfd8dc), {0, 0, -a});
        if (i % 2 == 1)
            box(e, rim, "Cabin", {kRadius * std::sin(rad), kRadius * std::cos(rad) - 1.0f, 0.6f}, {1.6f, 1.6f, 1.4f},
                kContainers[i % 7]);
    }
    // The pier it stands on reaches out over the water.
    box(e, parent, "AmusementPier", {kFoot.x - 8, 0.05f, kFoot.z}, {20, 0.4f, 12}, rgb(0x8d6e4a));
}

// A cannon on the fort: barrel raised towards +z, the way its force sends the ball; the flash
// "SmallExplosion" at the muzzle; the ball "Round_shot" (a bomb) waiting there, undrawn and
// weightless until the first shot.
void cannon(Engine& e, SceneObject* parent, Vec3 at) {
    SceneObject* c = e.createObject("Cannon", parent);
    c->transform().setPosition(at);
    box(e, c, "Carriage", {0, 0.45f, 0}, {1.4f, 0.9f, 2.2f}, rgb(0x5d4037));
    for (float dx : {-0.8f, 0.8f})
        props::cylinder(e, c, "Wheel", {dx, 0.55f, -0.2f}, {1.1f, 0.2f, 1.1f}, rgb(0x3e2723), {0, 0, 90});
    props::cylinder(e, c, "Barrel", {0, 1.25f, 0.6f}, {0.7f, 2.8f, 0.7f}, rgb(0x263238), {45, 0, 0});
    const Vec3 muzzle{0, 2.3f, 1.7f};
    shotFire(e, c, "SmallExplosion", muzzle, 1.4f, rgb(0xffe082, 0.9f));
    SceneObject* shot = buildBomb(e, c, "Round_shot");
    shot->transform().setLocalPosition(muzzle);
    shot->getComponent<platform::MeshRenderer>()->setEnabled(false);
    shot->getComponent<platform::Rigidbody>()->setUseGravity(false);
    c->addComponent<game::Cannon>();
}

// The old fort on its mole by the harbour mouth; its guns fire down the channel's west side.
void fort(Engine& e, SceneObject* bay) {
    SceneObject* fort = e.createObject("Fort", bay);
    box(e, fort, "Mole", {-24, -0.2f, 20}, {13, 0.9f, 14}, rgb(0xa1887f));
    box(e, fort, "Rampart", {-24, 0.9f, 13.6f}, {13, 1.8f, 1.2f}, rgb(0xbcaaa4));
    box(e, fort, "Tower", {-29, 3, 14.5f}, {3, 6, 3}, rgb(0xbcaaa4));
    box(e, fort, "TowerTop", {-29, 6.3f, 14.5f}, {3.6f, 0.6f, 3.6f}, rgb(0x8d6e63));
    props::cylinder(e, fort, "Flagpole", {-29, 8.5f, 14.5f}, {0.12f, 4, 0.12f}, kPale);
    box(e, fort, "Flag", {-28.3f, 9.8f, 14.5f}, {1.4f, 0.9f, 0.05f}, rgb(0x1e88e5));
    for (float x : {-20.0f, -24.0f, -28.0f}) cannon(e, fort, {x, 0.25f, 21});
}

void quays(Engine& e, SceneObject* bay) {
    SceneObject* quay = e.createObject("Quays", bay);
    for (float z : {92.0f, 134.0f, 176.0f, 218.0f}) crane(e, quay, 1, z);
    for (float z : {150.0f, 250.0f}) crane(e, quay, -1, z);
    // Container yards along both quays, clear of the cranes' legs and of the amusement pier.
    int n = 0;
    for (int side : {-1, 1})
        for (float z = 42; z <= 318; z += 17) {
            const float sx = static_cast<float>(side);
            if (side > 0 && z > 52 && z < 82) continue;  // the Ferris wheel
            ++n;
            if (pick(n * 11, 0, 1) < 0.25f) continue;
            const float x = sx * (kQuay + 6 + (n % 2 ? 10.0f : 0.0f));
            containerYard(e, quay, std::to_string(n), x, z, n);
        }
    ferrisWheel(e, quay);
    fort(e, bay);
}

// --- The towns -----------------------------------------------------------------------------------

constexpr float kDegToRad = platform::kDeg2Rad;

// Where the mistimed hits and the side sweet spots come down (see the top of this file): the
// towns reach 10 units nearer in than the fans of the stage tuning, to the quays, and their
// downtowns 2 degrees nearer the channel.
bool onLandingGround(float x, float z) {
    return game::tuning::kMistimedFan.reaching(0, 10).holds(x, z) ||
           game::tuning::kSideSweetSpotFan.reaching(2, 10).holds(x, z);
}

// An office tower: crushed only by a ball that flies into it ("Building" is not in the
// landing's list), so the towers stand tall downtown, where the side home runs come down
// through them.
void tower(Engine& e, SceneObject* town, const std::string& id, float x, float z, float h, int n) {
    SceneObject* t = props::solid(e, town, "Building_" + id, {x, 0, z}, {9, h, 9});
    const Color body = n % 3 == 0 ? rgb(0x8fa9c4) : n % 3 == 1 ? rgb(0xcfd8dc) : rgb(0xb0bec5);
    box(e, t, "Body", {}, {9, h, 9}, body);
    for (float y = 3; y < h - 1; y += 3.2f)
        box(e, t, "Windows", {0, -h / 2 + y, 0}, {9.06f, 1.1f, 9.06f}, rgb(0x34526e, 0.9f));
    box(e, t, "Roof", {0, h / 2 + 0.3f, 0}, {7, 0.6f, 7}, rgb(0x78909c));
}

void foodMarket(Engine& e, SceneObject* town, const std::string& id, float x, float z) {
    SceneObject* m = props::solid(e, town, "Food_market_" + id, {x, 0, z}, {11, 5, 11});
    box(e, m, "Hall", {0, -0.5f, 0}, {11, 4, 11}, rgb(0xf5e6c8));
    for (int i = 0; i < 5; ++i)
        box(e, m, "Awning", {-4.4f + 2.2f * static_cast<float>(i), 1.1f, -5.9f}, {2.2f, 0.2f, 1.8f},
            i % 2 ? rgb(0xffffff) : rgb(0x2e7d32), {-20, 0, 0});
    box(e, m, "Sign", {0, 2.1f, -5.6f}, {6, 0.9f, 0.2f}, rgb(0xe53935));
    for (int i = 0; i < 3; ++i)
        box(e, m, "Crate", {-3.0f + 3.0f * static_cast<float>(i), -2.1f, -6.4f}, {1.4f, 0.8f, 0.9f},
            i == 1 ? rgb(0xffb300) : rgb(0xd84315));
}

void gasStation(Engine& e, SceneObject* town, const std::string& id, float x, float z) {
    SceneObject* g = props::solid(e, town, "Gas_station_" + id, {x, 0, z}, {12, 5, 10});
    box(e, g, "Canopy", {0, 2.2f, -1.5f}, {10, 0.5f, 6}, rgb(0xfafafa));
    box(e, g, "CanopyBand", {0, 2.2f, -1.5f}, {10.05f, 0.25f, 6.05f}, rgb(0xe53935));
    for (float dx : {-3.5f, 3.5f}) {
        box(e, g, "Pillar", {dx, -0.3f, -1.5f}, {0.4f, 4.4f, 0.4f}, rgb(0xeeeeee));
        box(e, g, "Pump", {dx * 0.5f, -1.7f, -1.5f}, {0.8f, 1.6f, 0.6f}, rgb(0xffc107));
    }
    box(e, g, "Shop", {0, -1.2f, 3.4f}, {8, 2.6f, 3}, rgb(0xeceff1));
    box(e, g, "ShopWindow", {0, -1.0f, 1.88f}, {6, 1.2f, 0.05f}, kWindow);
    box(e, g, "SignPole", {5.4f, 0, -4.4f}, {0.3f, 5, 0.3f}, rgb(0x9e9e9e));
    box(e, g, "Sign", {5.4f, 2.0f, -4.4f}, {1.8f, 1.4f, 0.3f}, rgb(0xffb300));
}

void motel(Engine& e, SceneObject* town, const std::string& id, float x, float z) {
    SceneObject* m = props::solid(e, town, "Motel_" + id, {x, 0, z}, {12, 7, 7});
    box(e, m, "Rooms", {0, -1.0f, 0.5f}, {12, 5, 5}, rgb(0xf8bbd0));
    box(e, m, "Walkway", {0, -1.0f, -2.4f}, {12, 0.2f, 1.2f}, rgb(0xffffff));
    for (int i = 0; i < 5; ++i)
        for (int level = 0; level < 2; ++level)
            box(e, m, "Door", {-4.8f + 2.4f * static_cast<float>(i), -2.6f + 2.4f * static_cast<float>(level), -2.03f},
                {0.9f, 1.6f, 0.05f}, rgb(0x00897b));
    box(e, m, "Roof", {0, 1.7f, 0.5f}, {12.4f, 0.4f, 5.4f}, rgb(0x6d4c41));
    box(e, m, "SignPole", {-5.6f, 0, -3.2f}, {0.3f, 7, 0.3f}, rgb(0x9e9e9e));
    box(e, m, "Sign", {-5.6f, 2.6f, -3.2f}, {2.6f, 1.6f, 0.3f}, rgb(0x26c6da));
}

void school(Engine& e, SceneObject* town, const std::string& id, float x, float z) {
    SceneObject* s = props::solid(e, town, "School_" + id, {x, 0, z}, {12, 11, 9});
    box(e, s, "Body", {0, -1.0f, 0}, {12, 9, 9}, rgb(0xfff3e0));
    for (int level = 0; level < 3; ++level)
        box(e, s, "Windows", {0, -4.0f + 2.8f * static_cast<float>(level), -4.53f}, {10, 1.1f, 0.05f}, kWindow);
    box(e, s, "Roof", {0, 3.7f, 0}, {12.3f, 0.6f, 9.3f}, rgb(0xbf360c));
    box(e, s, "ClockTower", {0, 4.4f, -2}, {2.6f, 2.2f, 2.6f}, rgb(0xfff3e0));
    props::cylinder(e, s, "Clock", {0, 4.6f, -3.32f}, {1.6f, 0.05f, 1.6f}, rgb(0xffffff), {90, 0, 0});
}

void hospital(Engine& e, SceneObject* town, const std::string& id, float x, float z) {
    SceneObject* h = props::solid(e, town, "Hospital_" + id, {x, 0, z}, {11, 14, 11});
    box(e, h, "Body", {0, -0.5f, 0}, {11, 13, 11}, rgb(0xfafafa));
    for (int level = 0; level < 4; ++level)
        box(e, h, "Windows", {0, -5.0f + 3.0f * static_cast<float>(level), 0}, {11.06f, 1.0f, 11.06f},
            rgb(0x81d4fa, 0.9f));
    box(e, h, "CrossBar", {0, 6.4f, 0}, {4, 0.4f, 1.2f}, rgb(0xe53935));
    box(e, h, "CrossPost", {0, 6.4f, 0}, {1.2f, 0.4f, 4}, rgb(0xe53935));
    box(e, h, "Entrance", {0, -6.0f, -5.8f}, {4, 2, 1}, rgb(0xe53935));
}

// The ballpark of the east shore, where the late home runs come down.
void stadium(Engine& e, SceneObject* town, float x, float z) {
    SceneObject* s = props::solid(e, town, "Stadium", {x, 0, z}, {40, 12, 34});
    props::cylinder(e, s, "Stands", {0, -0.5f, 0}, {40, 11, 34}, rgb(0xeceff1));
    props::cylinder(e, s, "Field", {0, 5.05f, 0}, {32, 0.1f, 26}, rgb(0x43a047));
    part(e, s, "Diamond", Primitive::Box, {0, 5.12f, -3}, {6, 0.05f, 6}, rgb(0xc8a26e), {0, 45, 0});
    for (float dx : {-18.0f, 18.0f})
        for (float dz : {-15.0f, 15.0f}) {
            box(e, s, "LightMast", {dx, 8, dz}, {0.5f, 16, 0.5f}, rgb(0x9e9e9e));
            box(e, s, "Lights", {dx, 16, dz}, {3, 1.2f, 0.4f}, rgb(0xfff9c4));
        }
}

void towns(Engine& e, SceneObject* bay) {
    SceneObject* town = e.createObject("Towns", bay);
    constexpr float kPitch = 16;
    constexpr float kStadiumX = 104, kStadiumZ = 204;
    int n = 0;
    for (int row = 0; row < 18; ++row) {
        const float z = 44.0f + kPitch * static_cast<float>(row);
        for (int c = -13; c <= 13; ++c) {
            const float x = kPitch * static_cast<float>(c) + (c < 0 ? -8.0f : 8.0f);
            if (std::fabs(x) < kQuay + 26 || !onLandingGround(x, z)) continue;
            if (std::fabs(x - kStadiumX) < 30 && std::fabs(z - kStadiumZ) < 26) continue;
            const std::string id = std::to_string(row) + "_" + std::to_string(c + 13);
            const float r = std::hypot(x, z);
            const float angle = std::atan2(std::fabs(x), z) / kDegToRad;
            ++n;
            const int roll = static_cast<int>(pick(n * 7 + 3, 0, 9.99f));
            if (r >= 130 && angle <= 38) {
                // Downtown: towers in the side home runs' way down, a hospital, a school.
                if (roll < 6)
                    tower(e, town, id, x, z, std::fmin(32.0f, pick(n, 12, 22) + 0.05f * r), n);
                else if (roll < 8)
                    hospital(e, town, id, x, z);
                else
                    school(e, town, id, x, z);
            } else {
                switch (roll) {
                case 0:
                case 1:
                    foodMarket(e, town, id, x, z);
                    break;
                case 2:
                case 3:
                    gasStation(e, town, id, x, z);
                    break;
                case 4:
                case 5:
                    motel(e, town, id, x, z);
                    break;
                case 6:
                    school(e, town, id, x, z);
                    break;
                case 7:
                    hospital(e, town, id, x, z);
                    break;
                case 8:
                    containerYard(e, town, "T" + id, x, z, n);
                    break;
                default:
                    tower(e, town, id, x, z, pick(n, 10, 18), n);
                    break;
                }
            }
        }
    }
    stadium(e, town, kStadiumX, kStadiumZ);
}

// --- Far off --------------------------------------------------------------------------------------

// The suspension bridge over the bay's mouth: two towers, the cables sagging between them and
// the deck, far beyond any landing.
void bridge(Engine& e, SceneObject* bay) {
    SceneObject* b = e.createObject("Bridge", bay);
    b->transform().setPosition({0, 0, kBridgeZ});
    constexpr float kSpan = 150, kTower = 78, kDeck = 22;
    box(e, b, "Deck", {0, kDeck, 0}, {2 * kSpan + 200, 2, 10}, kBridgeRed);
    for (float side : {-1.0f, 1.0f}) {
        for (float dz : {-4.0f, 4.0f})
            box(e, b, "Tower", {side * kSpan / 2, kTower / 2, dz}, {3.5f, kTower, 2.5f}, kBridgeRed);
        for (float y : {kDeck + 12, kDeck + 30, kTower - 6})
            box(e, b, "TowerBeam", {side * kSpan / 2, y, 0}, {3, 2.2f, 8}, kBridgeRed);
    }
    // The main cables as straight pieces along their sag, the hangers down to the deck.
    constexpr int kPieces = 24;
    auto sag = [&](float x) {
        const float u = x / (kSpan / 2);
        return kDeck + 4 + (kTower - kDeck - 6) * u * u;
    };
    for (int i = 0; i < kPieces; ++i) {
        const float x0 = -kSpan / 2 + kSpan * static_cast<float>(i) / kPieces;
        const float x1 = -kSpan / 2 + kSpan * static_cast<float>(i + 1) / kPieces;
        const float y0 = sag(x0), y1 = sag(x1);
        const float len = std::hypot(x1 - x0, y1 - y0);
        const float tilt = std::atan2(y1 - y0, x1 - x0) / kDegToRad;
        for (float dz : {-4.0f, 4.0f}) {
            box(e, b, "Cable", {(x0 + x1) / 2, (y0 + y1) / 2, dz}, {len + 0.2f, 0.6f, 0.6f}, kBridgeRed, {0, 0, tilt});
            if (i % 2 == 0) box(e, b, "Hanger", {x0, (y0 + kDeck) / 2, dz}, {0.2f, y0 - kDeck, 0.2f}, kBridgeRed);
        }
    }
    for (float side : {-1.0f, 1.0f})
        box(e, b, "Approach", {side * (kSpan / 2 + 60), kDeck / 2, 0}, {3, kDeck, 6}, kBridgeRed);
}

void buildBay(Engine& e) {
    SceneObject* bay = e.createObject("Bay");
    waterAndShores(e, bay);
    pier(e, bay);
    homeShore(e, bay);
    channel(e, bay);
    quays(e, bay);
    towns(e, bay);
    bridge(e, bay);
}

StageWorld bayArea() {
    StageWorld w;
    // A clear summer day by the sea: a deep blue sky paling to the horizon, a light sea haze.
    w.look = {.skyTop = rgb(0x3f95de),
              .skyBottom = rgb(0xd3ecff),
              .fog = rgb(0xc4e0f2),
              .fogDensity = 0.0011f,
              .ground = kWater};
    // The bay draws its own water and shores; the catch floor stays.
    w.ground.drawn = false;
    // The bay's own resources: the shock wave and the bomb.
    w.resources = [](Engine& e, StageParts&) {
        kit::prefab(e, "Wave", [](Engine& en) { return buildWave(en, nullptr); });
        kit::prefab(e, "Bomb", [](Engine& en) { return buildBomb(en, nullptr, "Bomb"); });
    };
    w.build = [](Engine& e, StageParts&) { buildBay(e); };
    return w;
}

static StageRegistration reg("MainScene2", bayArea);

}  // namespace

}  // namespace scenes
