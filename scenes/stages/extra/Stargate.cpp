// The extra stage "STARGATE". The extra ball's hit has no random part (and power 1), so each
// timing row and slider step sends it exactly one way. Where they go (measured by batting
// every row at every step in this scene):
//   - the top step flies 4.1 s, 21 units up at the top of its flight, and lands 91 units out;
//     the straight row on the line x = 0.8, each sideways row further to the side, up to 200;
//   - the second step flies 2.8 s, 10 up, and lands 73 out (up to 135 to the side), the third
//     44 out, the bottom step 12 out, just past the mound.
// The gate stands at z = 60, where the two upper steps of the straight row cross it (5 and 19
// units up; StargateLayout). The rest of the deck is where the other rows land: station
// towers on both sides of the gate, 20 to 45 units off the line, and further out on the arc
// where the wide rows come down; a cruiser and a tanker float on the flanks at the height of
// the top step's flights (a ship takes the blow and stays, counting nothing), and the carrier
// "akagi" drifts low on the far left, where the earliest swing at the second step goes.
#include "scenes/stages/extra/Stargate.h"

#include <cmath>
#include <string>

#include "game/home/StartingCamera.h"
#include "platform/engine/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/stages/StageBuilder.h"
#include "scenes/stages/WorldProps.h"

namespace scenes {

namespace {

using platform::Color;
using platform::Primitive;
using platform::SceneObject;
using platform::Vec3;
using props::pick;

using platform::kPi;
constexpr Color kDeck{0.20f, 0.23f, 0.30f, 1};
constexpr Color kDeckLine{0.33f, 0.40f, 0.52f, 1};
constexpr Color kMetal{0.45f, 0.50f, 0.60f, 1};
constexpr Color kMetalDark{0.22f, 0.25f, 0.33f, 1};
constexpr Color kChevron{0.98f, 0.45f, 0.09f, 1};
constexpr Color kPortal{0.05f, 0.65f, 0.92f, 0.88f};
constexpr Color kPortalCore{0.85f, 0.97f, 1.0f, 0.9f};
constexpr Color kWindow{0.55f, 0.95f, 1.0f, 1};

SceneObject* shape(platform::Engine& e, const std::string& name, SceneObject* parent, Primitive p, Color c, Vec3 at,
                   Vec3 size, Vec3 euler = {}) {
    SceneObject* o = e.createObject(name, parent);
    o->transform().setLocalPosition(at);
    o->transform().setLocalRotation(platform::Quat::euler(euler));
    o->transform().setLocalScale(size);
    o->addComponent<platform::MeshRenderer>(p, c);
    return o;
}

// A station tower: the drawn block "Module_<id>" is what a crush hides, its child
// "building_<id>" carries the full-size collider, as in the other stages.
void stationTower(platform::Engine& e, const std::string& id, Vec3 foot, Vec3 size, SceneObject* parent) {
    SceneObject* block = e.createObject("Module_" + id, parent);
    block->transform().setPosition({foot.x, foot.y + size.y / 2, foot.z});
    block->transform().setLocalScale(size);
    block->addComponent<platform::MeshRenderer>(Primitive::Box, kMetalDark);
    for (int band = 0; band < 3; ++band) {
        SceneObject* lit = e.createObject("Windows", block);
        lit->transform().setLocalPosition({0, -0.3f + 0.3f * static_cast<float>(band), 0});
        lit->transform().setLocalScale({1.02f, 0.05f, 1.02f});
        lit->addComponent<platform::MeshRenderer>(Primitive::Box, kWindow);
    }
    SceneObject* antenna = e.createObject("Mast", block);
    antenna->transform().setLocalPosition({0, 0.62f, 0});
    antenna->transform().setLocalScale({0.08f, 0.25f, 0.08f});
    antenna->addComponent<platform::MeshRenderer>(Primitive::Cylinder, kMetal);
    SceneObject* body = e.createObject("building_" + id, block);
    body->transform().setLocalScale({1 / size.x, 1 / size.y, 1 / size.z});
    body->transform().setPosition(block->transform().position());
    body->addComponent<platform::BoxCollider>(size);
}

// A big ship of the flank: one collider on the named hull, drawn parts on it.
SceneObject* ship(platform::Engine& e, const std::string& name, Vec3 at, Vec3 hull, Color colour, Color lights) {
    SceneObject* s = e.createObject(name);
    s->transform().setPosition(at);
    s->addComponent<platform::BoxCollider>(hull);
    shape(e, "Hull", s, Primitive::Capsule, colour, {0, 0, 0}, {hull.x, hull.z / 2, hull.y}, {90, 0, 0});
    shape(e, "Bridge", s, Primitive::Box, colour, {0, hull.y * 0.55f, -hull.z * 0.2f},
          {hull.x * 0.4f, hull.y * 0.5f, hull.z * 0.2f});
    shape(e, "Engine", s, Primitive::Cylinder, lights, {0, 0, -hull.z * 0.5f}, {hull.x * 0.5f, 1, hull.y * 0.5f},
          {90, 0, 0});
    return s;
}

void buildDeck(platform::Engine& e) {
    SceneObject* deck = e.createObject("Deck");
    // Panel seams across the deck and the runway to the gate.
    for (int i = 0; i < 9; ++i)
        shape(e, "Seam", deck, Primitive::Box, kDeckLine, {0, 0.02f, -20.0f + 20.0f * static_cast<float>(i)},
              {440, 0.05f, 0.3f});
    for (int i = 0; i < 11; ++i)
        shape(e, "Seam", deck, Primitive::Box, kDeckLine, {-200.0f + 40.0f * static_cast<float>(i), 0.02f, 40},
              {0.3f, 0.05f, 220});
    for (int i = 0; i < 10; ++i) {
        const float z = 8.0f + 5.0f * static_cast<float>(i);
        for (int side = 0; side < 2; ++side)
            shape(e, "RunwayLamp", deck, Primitive::Sphere, kChevron, {side ? 6.0f : -4.4f, 0.1f, z},
                  {0.3f, 0.2f, 0.3f});
    }
}

void buildStation(platform::Engine& e) {
    SceneObject* station = e.createObject("Station");
    int n = 0;
    // Beside the gate, where the first sideways rows of the top steps come down.
    for (int side = 0; side < 2; ++side) {
        const float s = side ? 1.0f : -1.0f;
        for (int i = 0; i < 6; ++i) {
            ++n;
            const float x = 0.8f + s * (24.0f + 9.0f * static_cast<float>(i % 3));
            const float z = 62.0f + 14.0f * static_cast<float>(i / 3);
            stationTower(e, std::to_string(n), {x, 0, z}, {7, pick(n, 10, 22), 7}, station);
        }
    }
    // On the arc where the sideways rows land: a tower every 10 degrees from 25 to 65 off the line.
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 5; ++k)
            for (int ring = 0; ring < 2; ++ring) {
                ++n;
                const float a = (25.0f + 10.0f * static_cast<float>(k)) * kPi / 180.0f * (side ? 1.0f : -1.0f);
                const float r = 78.0f + 18.0f * static_cast<float>(ring);
                stationTower(e, std::to_string(n), {0.8f + std::sin(a) * r, 0, std::cos(a) * r}, {8, pick(n, 8, 18), 8},
                             station);
            }
}

void buildFleet(platform::Engine& e) {
    // The cruiser and the tanker float over the flanks, where the top step's flights peak.
    ship(e, "starship_Valiant", {-56, 19, 42}, {12, 7, 32}, {0.62f, 0.66f, 0.74f, 1}, {0.4f, 0.8f, 1, 1});
    ship(e, "tanker_Orion", {58, 17, 40}, {14, 9, 28}, {0.75f, 0.55f, 0.25f, 1}, {1, 0.6f, 0.3f, 1});
    // The carrier drifts on the left; a blow sets it moving (its body has no gravity).
    SceneObject* carrier = e.createObject("akagi");
    carrier->transform().setPosition({-112, 5, 74});
    carrier->addComponent<platform::BoxCollider>(Vec3{16, 8, 56});
    auto* body = carrier->addComponent<platform::Rigidbody>();
    body->setMass(3);
    body->setUseGravity(false);
    shape(e, "Hull", carrier, Primitive::Box, {0.35f, 0.38f, 0.42f, 1}, {0, -1, 0}, {12, 4, 54});
    shape(e, "FlightDeck", carrier, Primitive::Box, {0.55f, 0.45f, 0.32f, 1}, {0, 1.5f, 0}, {16, 1, 56});
    shape(e, "Island", carrier, Primitive::Box, {0.3f, 0.32f, 0.36f, 1}, {6, 5, 6}, {3, 6, 8});
    shape(e, "Stack", carrier, Primitive::Cylinder, {0.25f, 0.25f, 0.28f, 1}, {6.5f, 9, 3}, {2, 3, 2});
}

}  // namespace

void buildStargate(platform::Engine& e, bool goal) {
    const Vec3 c = StargateLayout::kCentre;
    const float r = StargateLayout::kRingRadius;
    SceneObject* gate = e.createObject("StarGate");
    gate->transform().setPosition(c);
    // The ring: 32 segments, then nine chevrons on its face.
    for (int i = 0; i < 32; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 32;
        shape(e, "Ring", gate, Primitive::Box, kMetal, {std::sin(a) * r, std::cos(a) * r, 0}, {2.9f, 3.2f, 2.6f},
              {0, 0, -a * 180 / kPi});
    }
    for (int i = 0; i < 9; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / 9;
        shape(e, "Chevron", gate, Primitive::Cone, kChevron,
              {std::sin(a) * (r + 1.2f), std::cos(a) * (r + 1.2f), -1.4f}, {2.2f, 2.6f, 1.2f},
              {0, 0, 180 - a * 180 / kPi});
    }
    // Its foot stands in a slot of the deck, between two buttresses.
    for (int side = 0; side < 2; ++side)
        shape(e, "Buttress", gate, Primitive::Box, kMetalDark, {side ? r : -r, -c.y + 2.5f, 0}, {5, 5, 6});
    shape(e, "Slot", gate, Primitive::Box, {0.05f, 0.06f, 0.1f, 1}, {0, -c.y + 0.03f, 0}, {2 * r + 4, 0.06f, 4});

    // The portal: the goal when the stage has one. Its disc faces the batter: rings of light
    // round a bright eye.
    SceneObject* portal = e.createObject(goal ? "Cube" : "Portal");
    portal->transform().setPosition(c);
    if (goal) portal->addComponent<platform::BoxCollider>(StargateLayout::kGoalSize);
    const float d = 2 * r - 2.2f;
    shape(e, "Horizon", portal, Primitive::Cylinder, kPortal, {0, 0, 0}, {d, 0.4f, d}, {90, 0, 0});
    for (int i = 0; i < 4; ++i) {
        const float k = 0.85f - 0.18f * static_cast<float>(i);
        const Color ring = i % 2 ? kPortal : Color{0.35f, 0.8f, 1.0f, 0.8f};
        shape(e, "Ripple", portal, Primitive::Cylinder, ring, {0, 0, -0.25f - 0.25f * static_cast<float>(i)},
              {d * k, 0.2f, d * k}, {90, 0, 0});
    }
    shape(e, "Eye", portal, Primitive::Cylinder, kPortalCore, {0, 0, -1.3f}, {d * 0.16f, 0.2f, d * 0.16f}, {90, 0, 0});
}

void buildDeepSpace(platform::Engine& e) {
    SceneObject* sky = e.createObject("DeepSpace");
    // Stars on a far sphere, brighter and bluer towards the gate.
    for (int i = 0; i < 320; ++i) {
        const float u = pick(i * 3 + 1, -0.25f, 1.0f), a = pick(i * 3 + 2, 0, 2 * kPi);
        const float h = std::sqrt(1 - u * u);
        const Vec3 dir{h * std::sin(a), u, h * std::cos(a)};
        const float size = pick(i * 7, 1.2f, 3.6f);
        const Color colour = i % 5 ? Color{0.95f, 0.95f, 1.0f, 1} : Color{0.7f, 0.85f, 1.0f, 1};
        shape(e, "Star", sky, Primitive::Sphere, colour, dir * 900.0f, {size, size, size});
    }
    // The ringed planet, up and to the left behind the gate, and its moon.
    shape(e, "Planet", sky, Primitive::Sphere, {0.55f, 0.32f, 0.7f, 1}, {-520, 260, 1000}, {260, 260, 260});
    shape(e, "PlanetRing", sky, Primitive::Cylinder, {0.85f, 0.7f, 0.95f, 0.5f}, {-520, 260, 1000}, {500, 1, 500},
          {18, 0, 12});
    shape(e, "Moon", sky, Primitive::Sphere, {0.75f, 0.78f, 0.85f, 1}, {260, 260, 820}, {70, 70, 70});
}

namespace {

StageWorld stargate() {
    StageWorld w;
    // Deep space: a black sky warming to violet at its foot, hardly any haze.
    w.look = {.skyTop = kSpaceTop,
              .skyBottom = kSpaceBottom,
              .fog = kSpaceFog,
              .fogDensity = 0.0003f,
              .ground = kDeck,
              .groundSurface = platform::MeshRenderer::Surface::Deck,
              .sky = platform::Camera::SkyDetail::Stars};
    // The deck takes every landing of the bat's rows (up to 195 to the side, 90 out).
    w.ground = {.centre = {0, 0, 40}, .size = {440, 220}};
    w.cameras = [](platform::Engine&, StageParts& p) {
        // The intro circles the gate. The ball camera rides beside the ball without turning:
        // it looks across the flight towards the line the ball flies along.
        p.startingCamera->sceneObject().addComponent<game::StartingCamera>();
        p.ballCamera->transform().setRotation(platform::Quat::lookRotation(Vec3{-30, -10, 0}));
        for (platform::Camera* cam : {p.mainCamera, p.startingCamera, p.ballCamera}) cam->farClip = 2000;
    };
    w.build = [](platform::Engine& e, StageParts& p) {
        // Balls are not counted here, so the ball count is not shown (the hints name the goal).
        for (const char* name : {"LimitBallNumTMP", "BallsCaption"})
            if (SceneObject* o = p.canvas->child(name)) o->setActive(false);
        buildDeck(e);
        buildStation(e);
        buildFleet(e);
        buildStargate(e, true);
        buildDeepSpace(e);
    };
    return w;
}

static StageRegistration reg("MainSceneExtra", stargate);

}  // namespace

}  // namespace scenes
