// Stage 6 "INVADER": space over the Earth. The heroine bats from a moon base; over the grey
// plain the invaders come on: fleets of saucers fly in at her and start over, rows of
// invaders cross the sky in loops, two starships with turning engines hang on either side
// firing their lasers near her, and the boss ship turns on the horizon under the rising Earth.
// The ring of lights around the batting pad, the stage, turns too.
//
// The hits of this stage are steady (no random part forward or up) and lift 1.6 times as
// high, so where a ball goes is set by its timing row and the slider alone (measured by
// batting every row at every step): a sweet-spot home run climbs straight down x = 0.8 to 52
// units at z = 150 and comes down 300 out, through z = 24 at 15 high, 47 at 28, 70 at 37, 93
// at 45 and 116 at 50, and back down the same heights beyond the top; the early and late
// full-power rows climb as high, but 24 forward and 8 to 44 to the side, topping out near z = 70
// up to 110 units to either side; half power tops out at 23. What stops a ball in the sky is a
// ship it flies into, so the targets fly where the balls climb: three fleets in the home runs'
// lane at the heights a home run passes twice, rows of invaders across the lane at the heights
// it has there, fleets over the mistimed rows, the starships over the early and the late full-
// power tops, and the boss at the far end of the lane, where a home run that got through comes
// down. A saucer the ball strikes takes the fleet around it within 10 units with it (the
// ball's fleet crush), counting itself twice.
//
// The ball's rows: "spaceship" (saucers and invaders: the fleet crush), "starship" (a long
// show, three explosions), "Lucrehulk" (the boss).
#include "scenes/stages/invader/Invader.h"

#include <cmath>
#include <string>

#include "game/targets/Engine.h"
#include "game/targets/Fighters.h"
#include "game/targets/Raser.h"
#include "game/targets/RotateBoss.h"
#include "game/targets/RotateEarth.h"
#include "game/targets/Spaceships.h"
#include "game/targets/StageRotate.h"
#include "platform/engine/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/stages/WorldProps.h"

namespace scenes {

namespace {

using platform::Color;
using platform::Engine;
using platform::Primitive;
using platform::Quat;
using platform::SceneObject;
using platform::Vec3;
using props::part;
using props::pick;

constexpr Color kMoon{0.4f, 0.41f, 0.46f, 1};
constexpr Color kCrater{0.3f, 0.31f, 0.35f, 1};
constexpr Color kCraterRim{0.5f, 0.51f, 0.55f, 1};
constexpr Color kPad{0.22f, 0.25f, 0.32f, 1};
constexpr Color kPadLine{0.35f, 0.85f, 1.0f, 1};
constexpr Color kHullLight{0.72f, 0.76f, 0.8f, 1};
constexpr Color kHull{0.52f, 0.56f, 0.62f, 1};
constexpr Color kHullDark{0.3f, 0.32f, 0.38f, 1};
constexpr Color kDome{0.62f, 0.92f, 1.0f, 0.85f};
constexpr Color kLamp{1.0f, 0.88f, 0.3f, 1};
constexpr Color kEngineGlow{0.45f, 0.85f, 1.0f, 1};
constexpr Color kInvaderGreen{0.29f, 0.87f, 0.5f, 1};
constexpr Color kInvaderPink{0.96f, 0.45f, 0.71f, 1};
constexpr Color kOcean{0.12f, 0.32f, 0.8f, 1};
constexpr Color kLand{0.25f, 0.6f, 0.3f, 1};
constexpr Color kDesertLand{0.7f, 0.6f, 0.38f, 1};
constexpr Color kCloudWhite{1, 1, 1, 0.8f};
constexpr Color kStar{1, 1, 1, 1};
constexpr Color kBoss{0.42f, 0.4f, 0.38f, 1};
constexpr Color kBossDark{0.28f, 0.27f, 0.26f, 1};
constexpr Color kLaser{1.0f, 0.25f, 0.3f, 0.9f};

using platform::kPi;

// A target: the object of the given name carries the box collider, in world units; the drawn
// model is its children.
SceneObject* target(Engine& e, SceneObject* parent, const std::string& name, Vec3 local, Vec3 box) {
    SceneObject* o = e.createObject(name, parent);
    o->transform().setLocalPosition(local);
    o->addComponent<platform::BoxCollider>(box);
    return o;
}

// --- The ground: a moon base on a grey plain ---------------------------------------------------

void moonBase(Engine& e) {
    SceneObject* base = e.createObject("MoonBase");
    part(e, base, "Pad", Primitive::Cylinder, {0, 0.02f, 3}, {26, 0.04f, 26}, kPad);
    part(e, base, "PadRim", Primitive::Cylinder, {0, 0.01f, 3}, {27, 0.02f, 27}, kPadLine);
    part(e, base, "BatterCircle", Primitive::Cylinder, {0, 0.045f, 0}, {3.2f, 0.02f, 3.2f}, kPadLine);
    part(e, base, "BatterCircleInner", Primitive::Cylinder, {0, 0.05f, 0}, {2.8f, 0.02f, 2.8f}, kPad);
    part(e, base, "PitchLine", Primitive::Box, {0.8f, 0.045f, 3.3f}, {0.25f, 0.02f, 5.6f}, kPadLine);
    part(e, base, "PitchersMark", Primitive::Box, {0.8f, 0.045f, 6.6f}, {1.6f, 0.02f, 0.3f}, kPadLine);
    // Domes of the base behind the batter, out of the way of the view ahead.
    for (int i = 0; i < 4; ++i) {
        const float x = -30.0f + 20.0f * static_cast<float>(i);
        const float s = 8 + 3 * static_cast<float>(i % 2);
        part(e, base, "Dome", Primitive::Sphere, {x, 0, -30.0f - 6.0f * static_cast<float>(i % 2)}, {s, s * 0.8f, s},
             kHullLight);
        part(e, base, "DomeWindow", Primitive::Box,
             {x, s * 0.2f, -30.0f - 6.0f * static_cast<float>(i % 2) + s * 0.48f}, {s * 0.3f, 0.5f, 0.1f}, kLamp);
    }
    part(e, base, "Antenna", Primitive::Cylinder, {-20, 6, -18}, {0.4f, 6, 0.4f}, kHullDark);
    part(e, base, "AntennaDish", Primitive::Cylinder, {-20, 12, -18}, {4, 0.3f, 4}, kHullLight, {30, 0, 0});
}

// The stage that turns: a ring of lamps on posts around the batting pad.
void turningStage(Engine& e) {
    SceneObject* stage = e.createObject("Stage");
    stage->transform().setPosition({0, 0, 3});
    for (int i = 0; i < 16; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 16;
        const Vec3 at{14 * std::sin(a), 0, 14 * std::cos(a)};
        part(e, stage, "Post", Primitive::Cylinder, at + Vec3{0, 0.6f, 0}, {0.3f, 0.6f, 0.3f}, kHullDark);
        part(e, stage, "Lamp", Primitive::Sphere, at + Vec3{0, 1.35f, 0}, {0.5f, 0.5f, 0.5f}, i % 2 ? kPadLine : kLamp);
    }
    stage->addComponent<game::StageRotate>();
}

void craters(Engine& e) {
    SceneObject* plain = e.createObject("Craters");
    for (int i = 0; i < 70; ++i) {
        const float z = pick(i * 7 + 1, 30, 900);
        const float x = pick(i * 11 + 2, -1, 1) * (80 + z * 0.7f);
        if (std::fabs(x) < 18 && z < 40) continue;
        const float r = pick(i * 13 + 3, 4, 22);
        // Flat discs, far enough apart in height that a far crater does not flicker into the plain.
        part(e, plain, "CraterRim", Primitive::Cylinder, {x, 0.1f, z}, {r * 2.3f, 0.2f, r * 2.3f}, kCraterRim);
        part(e, plain, "Crater", Primitive::Cylinder, {x, 0.2f, z}, {r * 2, 0.2f, r * 2}, kCrater);
    }
    for (int i = 0; i < 60; ++i) {
        const float z = pick(i * 17 + 5, 20, 700);
        const float x = pick(i * 19 + 6, -1, 1) * (60 + z * 0.7f);
        const float s = pick(i * 23 + 7, 0.6f, 3.5f);
        part(e, plain, "Rock", Primitive::Box, {x, s * 0.3f, z}, {s, s * 0.7f, s * 1.2f}, kCraterRim,
             {pick(i * 29, -20, 20), pick(i * 31, 0, 90), pick(i * 37, -20, 20)});
    }
}

// --- The sky -------------------------------------------------------------------------------------

void starfield(Engine& e) {
    SceneObject* stars = e.createObject("Starfield");
    for (int i = 0; i < 360; ++i) {
        // Over the half of the sky ahead and above, where the cameras look.
        const float yaw = pick(i * 3 + 1, -95, 95) * kPi / 180;
        const float pitch = std::asin(pick(i * 5 + 2, 0.02f, 0.98f));
        const float r = 1650;
        const Vec3 at{r * std::cos(pitch) * std::sin(yaw), r * std::sin(pitch), r * std::cos(pitch) * std::cos(yaw)};
        const float s = pick(i * 7 + 3, 1.5f, 4.0f);
        part(e, stars, "Star", Primitive::Sphere, at, {s, s, s}, kStar);
    }
}

// The Earth, rising over the moon's horizon; its land and clouds turn with it.
void earth(Engine& e) {
    constexpr float kRadius = 230;
    SceneObject* planet = e.createObject("Earth");
    planet->transform().setPosition({-300, 170, 1950});
    planet->transform().setEulerAngles({-20, 0, 0});  // its axis tilted towards the viewer
    part(e, planet, "Ocean", Primitive::Sphere, {}, Vec3{1, 1, 1} * (2 * kRadius), kOcean);
    auto patch = [&](const char* name, Color colour, int i, float lat, float lon, float w, float h, float lift) {
        const float la = lat * kPi / 180, lo = lon * kPi / 180;
        const Vec3 dir{std::cos(la) * std::sin(lo), std::sin(la), std::cos(la) * std::cos(lo)};
        SceneObject* p =
            part(e, planet, name, Primitive::Sphere, dir * (kRadius * lift), {w, h, kRadius * 0.12f}, colour);
        p->transform().setLocalRotation(Quat::lookRotation(dir) * Quat::euler(0, 0, pick(i, 0, 180)));
    };
    for (int i = 0; i < 14; ++i)
        patch("Land", i % 3 ? kLand : kDesertLand, i * 3, pick(i * 41 + 1, -55, 60), pick(i * 43 + 2, 0, 360),
              pick(i * 47 + 3, 70, 170), pick(i * 53 + 4, 50, 120), 0.96f);
    for (int i = 0; i < 12; ++i)
        patch("Cloud", kCloudWhite, i * 5 + 1, pick(i * 59 + 5, -65, 65), pick(i * 61 + 6, 0, 360),
              pick(i * 67 + 7, 60, 150), pick(i * 71 + 8, 15, 30), 0.99f);
    part(e, planet, "PolarCap", Primitive::Sphere, {0, kRadius * 0.93f, 0},
         {kRadius * 0.9f, kRadius * 0.2f, kRadius * 0.9f}, kCloudWhite);
    planet->addComponent<game::RotateEarth>();
}

// --- The invaders ---------------------------------------------------------------------------------

// A saucer, as on the stage's picture: hull, dome, lamps round the rim.
void saucer(Engine& e, SceneObject* fleet, const std::string& id, Vec3 local) {
    SceneObject* s = target(e, fleet, "spaceship_" + id, local, {7, 2.6f, 7});
    part(e, s, "Hull", Primitive::Sphere, {}, {7, 1.5f, 7}, kHullLight);
    part(e, s, "Underside", Primitive::Sphere, {0, -0.35f, 0}, {4.6f, 0.8f, 4.6f}, kHullDark);
    part(e, s, "Dome", Primitive::Sphere, {0, 0.65f, 0}, {2.8f, 1.9f, 2.8f}, kDome);
    for (int i = 0; i < 6; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 6;
        part(e, s, "Lamp", Primitive::Sphere, {3.1f * std::sin(a), 0, 3.1f * std::cos(a)}, {0.5f, 0.5f, 0.5f}, kLamp);
    }
}

// A fleet of saucers flying in at the batter (`Spaceships`): a column of three down the
// middle, its nose the nearest, and a wingman either side of the second.
void fleet(Engine& e, int n, Vec3 at) {
    SceneObject* f = e.createObject("Fleet_" + std::to_string(n));
    f->transform().setPosition(at);
    const std::string id = std::to_string(n) + "_";
    saucer(e, f, id + "1", {0, 0, 0});
    saucer(e, f, id + "2", {0, 0.4f, 9});
    saucer(e, f, id + "3", {0, 0.8f, 18});
    saucer(e, f, id + "4", {-7.5f, 0.4f, 9});
    saucer(e, f, id + "5", {7.5f, 0.4f, 9});
    f->addComponent<game::Spaceships>();
}

// One invader of the classic blocky shape, 5 wide, facing the batter.
void invader(Engine& e, SceneObject* row, const std::string& id, Vec3 local, Color colour) {
    SceneObject* inv = target(e, row, "spaceship_invader_" + id, local, {5, 3.8f, 2});
    const float u = 0.6f;
    auto block = [&](float x, float y, float w, float h) {
        part(e, inv, "Block", Primitive::Box, {x * u, y * u, 0}, {w * u, h * u, 1.2f}, colour);
    };
    auto eye = [&](float x) {
        part(e, inv, "Eye", Primitive::Box, {x * u, 2.5f * u, -0.62f}, {1.2f * u, 0.8f * u, 0.05f},
             {0.02f, 0.03f, 0.09f, 1});
    };
    block(0, 0.5f, 8, 3);       // body
    block(0, 2.5f, 6, 1);       // head
    block(-4.5f, -0.5f, 1, 3);  // arms
    block(4.5f, -0.5f, 1, 3);
    block(-2.5f, -1.5f, 1, 1);  // legs
    block(2.5f, -1.5f, 1, 1);
    eye(-2.5f);
    eye(2.5f);
}

// A block of invaders crossing the sky (`Fighters`): two rows of four, all starting over
// together so the block keeps its shape.
void invaderRows(Engine& e, int n, Vec3 at) {
    SceneObject* block = e.createObject("Invaders_" + std::to_string(n));
    block->transform().setPosition(at);
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 4; ++i)
            invader(e, block, std::to_string(n) + "_" + std::to_string(row * 4 + i + 1),
                    {-7.0f * static_cast<float>(i), 5.0f * static_cast<float>(row), 0},
                    (row + i) % 2 ? kInvaderPink : kInvaderGreen);
    block->addComponent<game::Fighters>();
}

// A laser on a ship, its beam drawn by the line renderer from the gun to near the batter.
void laser(Engine& e, SceneObject* ship, Vec3 local) {
    SceneObject* gun = e.createObject("Raser", ship);
    gun->transform().setLocalPosition(local);
    part(e, gun, "Muzzle", Primitive::Sphere, {}, {1.2f, 1.2f, 1.2f}, kLaser);
    auto* line = gun->addComponent<platform::LineRenderer>();
    line->width = 0.07f;
    line->color = kLaser;
    line->setPositionCount(2);
    const Vec3 at = gun->transform().position();
    line->setPosition(0, at);
    line->setPosition(1, at);
    gun->addComponent<game::Raser>();
}

// A cylinder part whose axis runs along its object's z (the primitive stands along y).
void ring(Engine& e, SceneObject* o, const char* name, Color colour, Vec3 size) {
    part(e, o, name, Primitive::Cylinder, {}, size, colour, {90, 0, 0});
}

// A starship: a long hull pointing its prow at the batter (-z), the bridge on top, and at the
// stern the engines that turn about the ship's length (`Engine`, by their names).
void starship(Engine& e, const std::string& id, Vec3 at) {
    SceneObject* s = e.createObject("starship_" + id);
    s->transform().setPosition(at);
    auto* box = s->addComponent<platform::BoxCollider>(Vec3{40, 14, 60});
    box->setCenter({0, 0, 2});
    part(e, s, "Hull", Primitive::Box, {0, 0, 4}, {22, 6, 44}, kHull);
    part(e, s, "Prow", Primitive::Box, {0, 0, -20}, {12, 5, 12}, kHull, {0, 45, 0});
    part(e, s, "Wing", Primitive::Box, {0, -1, 8}, {40, 1.5f, 20}, kHullDark);
    part(e, s, "Bridge", Primitive::Box, {0, 5, 12}, {8, 4, 10}, kHullLight);
    part(e, s, "BridgeWindows", Primitive::Box, {0, 6, 6.9f}, {6, 0.8f, 0.2f}, kEngineGlow);
    part(e, s, "Stripe", Primitive::Box, {0, 3.05f, -2}, {3, 0.1f, 30}, kInvaderPink);
    SceneObject* core = e.createObject("Core engine", s);
    core->transform().setLocalPosition({0, 0, 28});
    ring(e, core, "Casing", kHullDark, {10, 4, 10});
    part(e, core, "Fan", Primitive::Box, {0, 0, 0.1f}, {9.5f, 1.2f, 8.4f}, kHullLight);
    part(e, core, "Glow", Primitive::Cylinder, {0, 0, 4.2f}, {7, 0.3f, 7}, kEngineGlow, {90, 0, 0});
    core->addComponent<game::Engine>();
    SceneObject* upper = e.createObject("upper engine", s);
    upper->transform().setLocalPosition({0, 6, 24});
    ring(e, upper, "Casing", kHullDark, {5, 3, 5});
    part(e, upper, "Fan", Primitive::Box, {0, 0, 0.1f}, {4.6f, 0.7f, 6.2f}, kHullLight);
    upper->addComponent<game::Engine>();
    SceneObject* ribs = e.createObject("core engine ribs003", s);
    ribs->transform().setLocalPosition({0, 0, 31});
    for (int i = 0; i < 6; ++i)
        part(e, ribs, "Rib", Primitive::Box, {}, {12, 0.6f, 0.6f}, kHullLight, {0, 0, 30.0f * static_cast<float>(i)});
    ribs->addComponent<game::Engine>();
    laser(e, s, {0, -1, -26});
}

// The boss: a great ring round a core sphere, the ring turning (`RotateBoss`), facing the
// batter at the far end of the home runs' lane. Its collider is on the still root.
void boss(Engine& e, Vec3 at) {
    SceneObject* b = e.createObject("Lucrehulk");
    b->transform().setPosition(at);
    b->addComponent<platform::BoxCollider>(Vec3{68, 68, 14});
    part(e, b, "Core", Primitive::Sphere, {}, {24, 24, 24}, kBoss);
    part(e, b, "CoreBand", Primitive::Cylinder, {}, {26, 2.5f, 26}, kBossDark);
    for (int i = 0; i < 4; ++i) {
        const float a = kPi / 4 + kPi / 2 * static_cast<float>(i);
        part(e, b, "Spoke", Primitive::Box, Vec3{std::cos(a), std::sin(a), 0} * 20, {18, 2.5f, 3.5f}, kBossDark,
             {0, 0, a * 180 / kPi});
    }
    SceneObject* hull = e.createObject("Ring", b);
    // The ring of the ship, open at one side like a crescent, with its hangar lights.
    for (int i = 0; i < 22; ++i) {
        if (i == 0 || i == 21) continue;
        const float a = 2 * kPi * static_cast<float>(i) / 22;
        const Vec3 at2{30 * std::cos(a), 30 * std::sin(a), 0};
        part(e, hull, "Segment", Primitive::Box, at2, {9.2f, 5, 10}, kBoss, {0, 0, a * 180 / kPi + 90});
        part(e, hull, "Hangar", Primitive::Box, at2 + Vec3{0, 0, -5.1f}, {4, 1, 0.2f}, kLamp,
             {0, 0, a * 180 / kPi + 90});
    }
    hull->addComponent<game::RotateBoss>();
    laser(e, b, {-16, -16, -8});
    laser(e, b, {16, -16, -8});
}

void buildInvader(Engine& e) {
    moonBase(e);
    turningStage(e);
    craters(e);
    starfield(e);
    earth(e);

    // Three fleets in the home runs' lane, at the heights a home run passes on its way up and
    // again on its way down, each on its own loop; and a low one under them.
    fleet(e, 1, {0.8f, 50, 250});
    fleet(e, 2, {0.8f, 37, 305});
    fleet(e, 3, {0.8f, 28, 200});
    fleet(e, 4, {0.8f, 18, 150});
    // Fleets over the mistimed rows, where those balls top out.
    fleet(e, 5, {-62, 50, 280});
    fleet(e, 6, {66, 50, 230});
    fleet(e, 7, {-140, 42, 260});
    fleet(e, 8, {140, 42, 300});
    fleet(e, 9, {-28, 51, 215});
    fleet(e, 10, {30, 51, 245});
    // And one skimming the plain down the lane, where a half-power hit flies.
    fleet(e, 11, {0.8f, 5, 140});

    // Rows of invaders crossing the lane where a home run climbs through them.
    invaderRows(e, 1, {-70, 32, 70});
    invaderRows(e, 2, {-110, 42, 93});
    invaderRows(e, 3, {-150, 25, 47});
    invaderRows(e, 4, {-90, 40, 225});

    // The starships over the early and the late full-power tops, and the boss.
    starship(e, "1", {-92, 46, 104});
    starship(e, "2", {94, 46, 104});
    boss(e, {0.8f, 40, 270});
}

}  // namespace

StageWorld invader() {
    StageWorld w;
    // Deep space: black blue overhead, violet at the horizon, the grey moon underfoot.
    w.look = {.skyTop = {0.02f, 0.03f, 0.09f, 1},
              .skyBottom = {0.12f, 0.11f, 0.29f, 1},
              .fog = {0.08f, 0.08f, 0.2f, 1},
              .fogDensity = 0.0002f,
              .ground = kMoon,
              .groundSurface = platform::MeshRenderer::Surface::Sand,
              .sky = platform::Camera::SkyDetail::Stars};
    w.ground = {.centre = {0, 0, 420}, .size = {1700, 1600}};
    // The cameras see the stars and the Earth out past the moon's horizon.
    w.cameras = [](Engine&, StageParts& parts) {
        for (platform::Camera* cam : {parts.mainCamera, parts.ballCamera, parts.startingCamera, parts.faceCamera})
            if (cam) cam->farClip = 2300;
    };
    w.build = [](Engine& e, StageParts&) { buildInvader(e); };
    return w;
}

static StageRegistration reg("MainScene6", invader);

}  // namespace scenes
