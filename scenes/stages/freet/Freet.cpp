// Stage 5 "FREET": a sea and air battle. The heroine bats from the flight deck of her carrier;
// ahead of her an enemy fleet lies on the open sea, fighter squadrons cross the sky and bombs
// rain onto the ships. A home run turns into a Zero fighter 2 s after the hit, with a
// wingman sent off beside it, and the cut-in slides in while it flies.
//
// Where the balls come down (measured by batting every timing row at every slider step): the
// sweet-spot home runs straight ahead down x = 0.8, 165 to 240 units out; the early and late
// sweet spots 170 to 265 out, 24 to 33 degrees to either side; the mistimed full-power hits
// 65 to 115 out (z) across the whole width from x = -160 to 160; half power 55 to 160 out,
// weak swings 35 to 95. The landing's area crush reaches 10 units (20 times the ball
// collider's radius field, game/stage/StageTuning.h), so the enemy fleet lies over those
// grounds: a convoy of patrol boats in four columns either side of the home runs' lane, a
// carrier group on each sweet side, and flotillas over the whole fan of the rest, bows
// towards her carrier. A landing in a flotilla or beside the convoy takes the ships within 10
// units of it, two to seven; a ball that strikes a hull directly only sinks that ship,
// uncounted, and flies on. The colliders are the hulls up to the deck, so what catches a
// ball is the ship itself, not a mast.
//
// The ships are "Nimitz" (carriers) and "AlamoCorvette" (every smaller warship), matched by
// the ball's rows and its area crush; the enemy fighters carry "005339", which the ball
// crushes in flight like a building; the bombs ("ZeroBomb") go off on the ships and the sea.
#include "scenes/stages/freet/Freet.h"

#include <cmath>
#include <string>

#include "game/home/StartingCamera.h"
#include "game/targets/Fighters.h"
#include "game/targets/ZeroBomb.h"
#include "platform/engine/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/stages/WorldProps.h"
#include "scenes/stages/freet/ZeroFighter.h"

namespace scenes {

namespace {

using platform::Color;
using platform::Engine;
using platform::Primitive;
using platform::SceneObject;
using platform::Vec3;
using props::part;
using props::pick;

constexpr Color kSea{0.06f, 0.37f, 0.61f, 1};
constexpr Color kFoam{0.92f, 0.96f, 1.0f, 0.5f};
constexpr Color kHull{0.45f, 0.49f, 0.53f, 1};
constexpr Color kHullDark{0.33f, 0.36f, 0.4f, 1};
constexpr Color kDeck{0.28f, 0.3f, 0.32f, 1};
constexpr Color kEnemyHull{0.52f, 0.55f, 0.6f, 1};
constexpr Color kEnemyDeck{0.4f, 0.36f, 0.3f, 1};
constexpr Color kWhite{0.95f, 0.95f, 0.93f, 1};
constexpr Color kYellow{0.95f, 0.8f, 0.2f, 1};
constexpr Color kNavy{0.16f, 0.24f, 0.4f, 1};
constexpr Color kCanopy{0.6f, 0.82f, 0.95f, 0.85f};
constexpr Color kBomb{0.22f, 0.24f, 0.2f, 1};
constexpr Color kCloud{1.0f, 1.0f, 1.0f, 0.92f};
constexpr Color kFlak{0.35f, 0.34f, 0.33f, 0.55f};

constexpr float kDegToRad = platform::kDeg2Rad;

// A pointed bow: a box turned 45 degrees, its corner forward.
void bow(Engine& e, SceneObject* ship, Color colour, float width, float height, float z, float y) {
    const float side = width / std::sqrt(2.0f);
    part(e, ship, "Bow", Primitive::Box, {0, y, z}, {side, height, side}, colour, {0, 45, 0});
}

// A ship target: the root at the waterline carries the box collider of the hull (its own
// units are the world's, so the debris lines run through the whole ship); the drawn ship and
// its wake are children, hidden with it.
SceneObject* shipRoot(Engine& e, SceneObject* fleet, const std::string& name, Vec3 at, float yaw, Vec3 hull) {
    SceneObject* ship = e.createObject(name, fleet);
    ship->transform().setPosition(at);
    ship->transform().setEulerAngles({0, yaw, 0});
    auto* box = ship->addComponent<platform::BoxCollider>(hull);
    box->setCenter({0, hull.y / 2, 0});
    // The wake: a band of foam narrowing behind the stern.
    part(e, ship, "Wake", Primitive::Box, {0, 0.03f, -hull.z * 0.5f - 5}, {hull.x * 0.7f, 0.04f, 10}, kFoam);
    part(e, ship, "WakeTail", Primitive::Box, {0, 0.03f, -hull.z * 0.5f - 15}, {hull.x * 0.35f, 0.04f, 10}, kFoam);
    return ship;
}

// A warship of the given length (24: a corvette, 18 a destroyer, 12 a patrol boat): grey
// hull, pointed bow, bridge, funnel, two turrets. Its collider is the hull up to the deck; the
// bridge and the mast above are only drawn, so a ball that comes down beside a ship is not
// caught by its mast.
void corvette(Engine& e, SceneObject* fleet, const std::string& id, Vec3 at, float yaw, float length = 24) {
    const float k = length / 24;
    const float h = 0.55f + 0.45f * k;  // small craft sit lower, but not in proportion
    SceneObject* s = shipRoot(e, fleet, "AlamoCorvette_" + id, at, yaw, {5 * k, 3.2f * h, 24 * k});
    part(e, s, "Hull", Primitive::Box, {0, 1.5f * h, -1.5f * k}, {5 * k, 3 * h, 20 * k}, kEnemyHull);
    bow(e, s, kEnemyHull, 5 * k, 3 * h, 8.5f * k, 1.5f * h);
    part(e, s, "Deck", Primitive::Box, {0, 3.05f * h, -1 * k}, {4.6f * k, 0.12f, 21 * k}, kEnemyDeck);
    part(e, s, "Bridge", Primitive::Box, {0, 4.3f * h, 2 * k}, {3 * k, 2.5f * h, 4 * k}, kEnemyHull);
    part(e, s, "BridgeWindows", Primitive::Box, {0, 5.0f * h, 4.02f * k}, {2.6f * k, 0.5f * h, 0.06f}, kNavy);
    part(e, s, "Mast", Primitive::Cylinder, {0, 7.2f * h, 2 * k}, {0.25f, 1.9f * h, 0.25f}, kHullDark);
    part(e, s, "Funnel", Primitive::Cylinder, {0, 4.3f * h, -3.5f * k}, {1.4f * k, 1.3f * h, 1.8f * k}, kHullDark);
    for (float z : {6.5f * k, -8.5f * k}) {
        part(e, s, "Turret", Primitive::Box, {0, 3.55f * h, z}, {1.7f * k, 0.8f * h, 2 * k}, kHullDark);
        part(e, s, "Barrel", Primitive::Cylinder, {0, 3.65f * h, z + (z > 0 ? 1.8f : -1.8f) * k},
             {0.18f, 1.2f * k, 0.18f}, kHullDark, {90, 0, 0});
    }
}

// An aircraft carrier, 64 long, with its flight deck, the island on its starboard side and
// planes parked on deck.
void carrier(Engine& e, SceneObject* fleet, const std::string& id, Vec3 at, float yaw) {
    SceneObject* s = shipRoot(e, fleet, "Nimitz_" + id, at, yaw, {14, 5.5f, 64});
    part(e, s, "Hull", Primitive::Box, {0, 2.5f, -2}, {12, 5, 56}, kEnemyHull);
    bow(e, s, kEnemyHull, 12, 5, 26, 2.5f);
    part(e, s, "FlightDeck", Primitive::Box, {0, 5.25f, 0}, {14, 0.5f, 64}, kDeck)
        ->getComponent<platform::MeshRenderer>()
        ->surface = platform::MeshRenderer::Surface::Deck;
    part(e, s, "DeckLine", Primitive::Box, {0, 5.52f, 0}, {0.3f, 0.05f, 58}, kWhite);
    part(e, s, "Island", Primitive::Box, {5.4f, 8.5f, 4}, {2.6f, 6, 10}, kEnemyHull);
    part(e, s, "IslandWindows", Primitive::Box, {5.4f, 10.6f, 9.02f}, {2.2f, 0.8f, 0.06f}, kNavy);
    part(e, s, "Radar", Primitive::Cylinder, {5.4f, 13.2f, 4}, {0.3f, 1.6f, 0.3f}, kHullDark);
    part(e, s, "RadarDish", Primitive::Box, {5.4f, 14.6f, 4}, {0.2f, 0.8f, 2.4f}, kHullDark);
    for (int i = 0; i < 4; ++i) {
        SceneObject* plane = part(e, s, "ParkedPlane", Primitive::Box,
                                  {-4, 5.9f, -22.0f + 7.0f * static_cast<float>(i)}, {1.2f, 0.8f, 4.2f}, kNavy);
        part(e, plane, "Wings", Primitive::Box, {0, 0, 0.1f}, {4.5f, 0.15f, 0.3f}, kNavy);
    }
}

// The heroine's own carrier: the deck she bats from, level with the sea (the catch floor is
// the sea's surface), with its markings, the island on the starboard edge and Zeros parked
// along the port side.
void homeCarrier(Engine& e) {
    SceneObject* home = e.createObject("FlightDeck");
    // The deck ends a little past the pitcher, so the sea and the fleet open up before her.
    part(e, home, "Deck", Primitive::Box, {0, -0.98f, -8}, {26, 2, 64}, kDeck)
        ->getComponent<platform::MeshRenderer>()
        ->surface = platform::MeshRenderer::Surface::Deck;
    bow(e, home, kDeck, 26, 2, 24, -0.98f);
    part(e, home, "PortEdge", Primitive::Box, {-12.6f, 0.03f, -8}, {0.4f, 0.04f, 64}, kWhite);
    part(e, home, "StarboardEdge", Primitive::Box, {12.6f, 0.03f, -8}, {0.4f, 0.04f, 64}, kWhite);
    for (int i = 0; i < 7; ++i)
        part(e, home, "CentreDash", Primitive::Box, {0.8f, 0.03f, -36.0f + 7.5f * static_cast<float>(i)},
             {0.35f, 0.04f, 3.5f}, kWhite);
    // The angled landing strip's edges, the lifts, and a big "5" painted on the deck.
    for (float across : {-5.5f, 5.5f})
        part(e, home, "LandingLine", Primitive::Box, {across - 3.5f, 0.03f, -24}, {0.3f, 0.04f, 26}, kYellow,
             {0, -9, 0});
    part(e, home, "Lift", Primitive::Box, {-8, 0.025f, -20}, {7, 0.03f, 7}, {0.36f, 0.38f, 0.4f, 1});
    part(e, home, "Lift", Primitive::Box, {8.5f, 0.025f, -8}, {6, 0.03f, 7}, {0.36f, 0.38f, 0.4f, 1});
    for (Vec3 stroke : {Vec3{0, 0, 3}, Vec3{-1.5f, 0, 1.5f}, Vec3{0, 0, 0}, Vec3{1.5f, 0, -1.5f}, Vec3{0, 0, -3}}) {
        const bool across = stroke.x == 0;
        part(e, home, "DeckNumber", Primitive::Box, {-6 + stroke.x, 0.03f, -30 + stroke.z},
             across ? Vec3{3.4f, 0.04f, 0.7f} : Vec3{0.7f, 0.04f, 3.0f}, kWhite);
    }
    part(e, home, "BatterCircle", Primitive::Cylinder, {0, 0.025f, 0}, {3.2f, 0.03f, 3.2f}, kYellow);
    part(e, home, "BatterCircleInner", Primitive::Cylinder, {0, 0.03f, 0}, {2.8f, 0.03f, 2.8f}, kDeck);
    part(e, home, "PitchersMark", Primitive::Box, {0.8f, 0.03f, 6.6f}, {1.6f, 0.04f, 0.4f}, kYellow);
    part(e, home, "Island", Primitive::Box, {14.5f, 4.5f, 2}, {3, 9, 12}, kHull);
    part(e, home, "IslandWindows", Primitive::Box, {14.5f, 7.6f, 8.02f}, {2.6f, 1, 0.06f}, kNavy);
    part(e, home, "Mast", Primitive::Cylinder, {14.5f, 11.5f, 2}, {0.35f, 2.5f, 0.35f}, kHullDark);
    part(e, home, "Flag", Primitive::Box, {14.5f, 13.4f, 2.9f}, {0.05f, 0.9f, 1.4f}, kWhite);
    part(e, home, "FlagSun", Primitive::Cylinder, {14.47f, 13.4f, 2.9f}, {0.55f, 0.02f, 0.55f}, {0.8f, 0.08f, 0.1f, 1},
         {0, 0, 90});
    for (int i = 0; i < 3; ++i) {
        SceneObject* plane = e.createObject("ParkedZero", home);
        plane->transform().setPosition({-9.5f, 0.9f, -4.0f + 9.0f * static_cast<float>(i)});
        plane->transform().setEulerAngles({0, 15, 0});
        addZeroFighterParts(e, plane);
    }
}

// An enemy fighter: nose along +x, the way the squadrons fly. The collider on the plane's
// own object is what the ball crushes ("005339"); the drawn plane is a child.
void enemyFighter(Engine& e, SceneObject* squadron, const std::string& id, Vec3 offset) {
    SceneObject* plane = e.createObject("fighter_005339_" + id, squadron);
    plane->transform().setLocalPosition(offset);
    plane->addComponent<platform::BoxCollider>(Vec3{7, 1.8f, 9});
    SceneObject* look = e.createObject("Look", plane);
    look->transform().setLocalEulerAngles({0, 90, 0});  // the model's +z is the plane's +x
    part(e, look, "Fuselage", Primitive::Capsule, {0, 0, -0.8f}, {0.9f, 3, 0.9f}, kNavy, {90, 0, 0});
    part(e, look, "Wing", Primitive::Box, {0, -0.2f, -0.2f}, {9, 0.16f, 1.5f}, kNavy);
    part(e, look, "StarLeft", Primitive::Cylinder, {-3.2f, -0.11f, -0.2f}, {0.9f, 0.02f, 0.9f}, kWhite);
    part(e, look, "StarRight", Primitive::Cylinder, {3.2f, -0.11f, -0.2f}, {0.9f, 0.02f, 0.9f}, kWhite);
    part(e, look, "Tailplane", Primitive::Box, {0, 0.1f, -3.4f}, {3, 0.12f, 0.8f}, kNavy);
    part(e, look, "Fin", Primitive::Box, {0, 0.65f, -3.4f}, {0.14f, 1.2f, 1.0f}, kNavy);
    part(e, look, "Canopy", Primitive::Sphere, {0, 0.45f, -0.6f}, {0.6f, 0.55f, 1.4f}, kCanopy);
    part(e, look, "Nose", Primitive::Sphere, {0, 0, 2.2f}, {0.95f, 0.95f, 0.95f}, kNavy);
}

// A squadron: a formation that crosses the sky along +x and starts over (`Fighters`).
void squadron(Engine& e, int n, Vec3 leader, int planes) {
    SceneObject* s = e.createObject("Squadron_" + std::to_string(n));
    s->transform().setPosition(leader);
    for (int i = 0; i < planes; ++i)
        enemyFighter(e, s, std::to_string(n) + "_" + std::to_string(i + 1),
                     {-11.0f * static_cast<float>(i), 0.6f * static_cast<float>(i % 2),
                      (i % 2 ? -7.0f : 7.0f) * static_cast<float>((i + 1) / 2)});
    s->addComponent<game::Fighters>();
}

// The bombs' fall: a bomb's drag holds it near 27 units per second, so a bomb that is to
// strike `t` seconds into the play starts this high above the sea. The bombs come down all
// through the play, one every few seconds.
constexpr float kBombDrag = 0.3f;
float dropHeight(float t) {
    const float k = -std::log(1 - kBombDrag);  // the physics damps the speed by (1 - drag) each second
    const float terminal = 9.81f / k;
    return terminal * (t - (1 - std::exp(-k * t)) / k);
}

void bomb(Engine& e, int n, Vec3 at) {
    SceneObject* b = e.createObject("ZeroBomb_" + std::to_string(n));
    b->transform().setPosition(at);
    b->transform().setEulerAngles({90, 0, 0});  // nose down
    b->addComponent<platform::SphereCollider>(0.5f);
    auto* rb = b->addComponent<platform::Rigidbody>();
    rb->setMass(2);
    rb->setDrag(kBombDrag);
    rb->setFreezeRotation(true);
    part(e, b, "Body", Primitive::Capsule, {0, 0, 0}, {0.5f, 0.9f, 0.5f}, kBomb, {90, 0, 0});
    part(e, b, "FinA", Primitive::Box, {0, 0, -0.9f}, {1.0f, 0.06f, 0.5f}, kBomb);
    part(e, b, "FinB", Primitive::Box, {0, 0, -0.9f}, {0.06f, 1.0f, 0.5f}, kBomb);
    b->addComponent<game::ZeroBomb>();
}

void cloud(Engine& e, int n, Vec3 at, float size) {
    SceneObject* c = e.createObject("Cloud_" + std::to_string(n));
    c->transform().setPosition(at);
    for (int i = 0; i < 4; ++i) {
        const float dx = (static_cast<float>(i) - 1.5f) * size * 0.55f;
        const float s = size * pick(n * 5 + i, 0.6f, 1.0f);
        part(e, c, "Puff", Primitive::Sphere,
             {dx, pick(n * 7 + i, -0.1f, 0.15f) * size, pick(n * 3 + i, -0.2f, 0.2f) * size}, {s, s * 0.45f, s * 0.7f},
             kCloud);
    }
}

void buildFreet(Engine& e) {
    homeCarrier(e);

    SceneObject* fleet = e.createObject("Fleet");
    // The home runs' lane: a convoy of patrol boats in four columns, two either side of an
    // open corridor down x = 0.8, 16 units from one row to the next. A sweet-spot ball comes
    // down in the corridor and takes the six or so boats within 10 units of it.
    int n = 0;
    for (int row = 0; row < 9; ++row)
        for (float x : {-7.4f, -2.5f, 4.1f, 9.0f}) {
            const float z = 126.0f + 16.0f * static_cast<float>(row) + pick(++n, -1.5f, 1.5f);
            corvette(e, fleet, "convoy_" + std::to_string(n), {x + pick(n * 3, -0.3f, 0.3f), 0, z}, pick(n * 5, -4, 4),
                     12);
        }
    // A carrier group on each sweet side, where the early and the late sweet spots come
    // down (170 to 265 out, 24 to 33 degrees off the lane): the carrier along the balls' way,
    // two columns of destroyers either side of it, boats on the flanks.
    for (int side : {-1, 1}) {
        const float yaw = 29.0f * static_cast<float>(side);
        const float a = yaw * kDegToRad;
        auto at = [&](float along, float across) {
            return Vec3{along * std::sin(a) + across * std::cos(a), 0, along * std::cos(a) - across * std::sin(a)};
        };
        const std::string s = side < 0 ? "port" : "starboard";
        carrier(e, fleet, s, at(212, 0), yaw);
        int k = 0;
        for (float along : {172.0f, 196.0f, 220.0f, 244.0f})
            for (float across : {-15.0f, 15.0f}) {
                ++k;
                corvette(e, fleet, s + "_escort_" + std::to_string(k), at(along + pick(k * 5 + side, -3, 3), across),
                         yaw + pick(k * 7 + side, -8, 8), 18);
            }
        for (float along : {184.0f, 232.0f})
            for (float across : {-27.0f, 27.0f}) {
                ++k;
                corvette(e, fleet, s + "_escort_" + std::to_string(k), at(along, across),
                         yaw + pick(k * 7 + side, -8, 8), 11);
            }
    }
    // The fleet that steams in on her carrier over the wide fan of mistimed and half-power
    // hits: flotillas of a destroyer and two or three boats, close round it, bows towards the
    // batter, on rings 26 apart and 30 apart along each ring, staggered from ring to ring. A
    // ball that comes down in a flotilla takes most of it; wherever such a ball comes down, a
    // flotilla lies within reach.
    int flotilla = 0;
    for (int ring = 0; ring < 6; ++ring) {
        const float r = 58.0f + 26.0f * static_cast<float>(ring);
        const float step = 30.0f / r;  // radians between neighbours
        for (int side : {-1, 1})
            for (float a = 11 * kDegToRad + (ring % 2 ? step / 2 : 0); a <= 60 * kDegToRad; a += step) {
                ++flotilla;
                const float angle = a * static_cast<float>(side);
                const float rr = r + pick(flotilla, -4, 4);
                const float heading = angle / kDegToRad + 180 + pick(flotilla * 3, -15, 15);
                const float h = heading * kDegToRad;
                // Across and along the flotilla's heading.
                auto at = [&](float across, float along) {
                    return Vec3{rr * std::sin(angle) + across * std::cos(h) + along * std::sin(h), 0,
                                rr * std::cos(angle) - across * std::sin(h) + along * std::cos(h)};
                };
                const std::string id = std::to_string(flotilla);
                corvette(e, fleet, "flotilla_" + id + "_dd", at(0, 0), heading, pick(flotilla * 7, 16, 20));
                const Vec3 boats[] = {{-6.5f, 0, -7}, {6.5f, 0, -7}, {0, 0, 13}};
                const int count = 2 + (flotilla % 3 != 0);
                for (int i = 0; i < count; ++i)
                    corvette(e, fleet, "flotilla_" + id + "_" + std::to_string(i + 1), at(boats[i].x, boats[i].z),
                             heading + pick(flotilla * 11 + i, -6, 6), 11);
            }
    }

    // Squadrons crossing over the fleet, across the home runs' lane at their height.
    squadron(e, 1, {-70, 24, 72}, 4);
    squadron(e, 2, {-105, 27, 116}, 4);
    squadron(e, 3, {-140, 21, 160}, 3);
    squadron(e, 4, {-90, 46, 230}, 3);

    // The bombardment: a bomb every 10 s, onto the fleet and the sea around it, clear of the
    // squadrons' lanes. (Each falling bomb is a body the physics moves; a heavier rain costs
    // the play a measurable share of its speed.)
    for (int i = 0; i < 18; ++i) {
        const float t = 6.0f + 10.0f * static_cast<float>(i);
        const float angle = pick(i * 11 + 5, -55, 55) * kDegToRad;
        float r = pick(i * 13 + 7, 85, 250);
        for (float lane : {72.0f, 116.0f, 160.0f, 230.0f})
            if (std::fabs(r * std::cos(angle) - lane) < 9) r += 18;
        bomb(e, i + 1, {r * std::sin(angle), dropHeight(t), r * std::cos(angle)});
    }

    // Flak bursts hanging over the fleet, and the clouds.
    for (int i = 0; i < 22; ++i) {
        const float s = pick(i * 3 + 1, 1.5f, 3.5f);
        SceneObject* flak = e.createObject("Flak_" + std::to_string(i + 1));
        flak->transform().setPosition(
            {pick(i * 17 + 2, -120, 120), pick(i * 19 + 4, 32, 70), pick(i * 23 + 6, 60, 280)});
        for (int k = 0; k < 3; ++k)
            part(
                e, flak, "Smoke", Primitive::Sphere,
                {pick(i * 5 + k, -0.5f, 0.5f) * s, pick(i * 9 + k, -0.3f, 0.3f) * s, pick(i * 13 + k, -0.5f, 0.5f) * s},
                Vec3{s, s, s} * pick(i * 3 + k, 0.6f, 1.0f), kFlak);
    }
    for (int i = 0; i < 18; ++i) {
        const bool far = i < 12;
        const Vec3 at = far ? Vec3{pick(i * 29 + 3, -450, 450), pick(i * 31 + 5, 60, 170), pick(i * 37 + 9, 380, 900)}
                            : Vec3{pick(i * 29 + 3, 60, 200) * (i % 2 ? 1.0f : -1.0f), pick(i * 31 + 5, 80, 120),
                                   pick(i * 37 + 9, 60, 300)};
        cloud(e, i + 1, at, far ? pick(i * 41, 40, 90) : pick(i * 41, 20, 35));
    }

    // Caps of foam on the sea, so it reads as water under way.
    SceneObject* sea = e.createObject("SeaFoam");
    for (int i = 0; i < 220; ++i) {
        const float z = pick(i * 43 + 1, 20, 820);
        const float x = pick(i * 47 + 3, -1, 1) * (120 + z * 0.6f);
        part(e, sea, "Foam", Primitive::Box, {x, 0.02f, z}, {pick(i * 53, 2, 6), 0.04f, pick(i * 59, 0.3f, 0.7f)},
             kFoam, {0, pick(i * 61, -10, 10), 0});
    }
}

}  // namespace

StageWorld freet() {
    StageWorld w;
    // A bright sky deepening overhead, a haze on the horizon, the deep blue sea.
    w.look = {.skyTop = {0.08f, 0.4f, 0.75f, 1},
              .skyBottom = {0.66f, 0.85f, 1.0f, 1},
              .fog = {0.66f, 0.8f, 0.93f, 1},
              .fogDensity = 0.0017f,
              .ground = kSea,
              .groundSurface = platform::MeshRenderer::Surface::Plain};
    // The sea to the horizon.
    w.ground = {.centre = {0, 0, 380}, .size = {1700, 1500}};
    // The ball's fighter look, shown by the ball when a home run turns into a Zero.
    w.characters = [](Engine& e, StageParts& parts) {
        if (parts.ball) attachZeroLook(e, parts.ball);
    };
    // The intro camera keeps its eyes on the heroine from the deck's bow side.
    w.cameras = [](Engine&, StageParts& parts) {
        if (!parts.startingCamera) return;
        parts.startingCamera->sceneObject().transform().setPosition({3.4f, 0.9f, 3.4f});
        parts.startingCamera->sceneObject().addComponent<game::StartingCamera>();
        for (platform::Camera* cam : {parts.mainCamera, parts.ballCamera, parts.startingCamera}) cam->farClip = 1400;
    };
    w.build = [](Engine& e, StageParts&) { buildFreet(e); };
    return w;
}

static StageRegistration reg("MainScene5", freet);

}  // namespace scenes
