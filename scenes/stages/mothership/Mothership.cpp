// Stage 7 "MOTHERSHIP": the night city under the mothership "Sky_Cruiser", with its escort
// saucers in the air. The ball hits with 1.5 times the power of the other stages, so it flies
// far and high. Where it comes down (measured by batting every timing row at every slider
// step with the stage's power):
//   - the straight sweet spot at full power stays on the avenue (x = 0.8) and lands 290 to
//     440 units out, after a flight that peaks 30 to 66 units up; at the lower steps 200 to
//     300 and 120 to 180 out;
//   - the early and late sweet spots at full power 275 to 440 out, 110 to 180 to the side;
//   - mistimed full-power hits 150 to 290 out, 20 to 250 to the side, peaking as high.
// The stage is won by the third crush of the play (the ball's `destroyNum` above 2), and a
// good sweet-spot hit wins it: the avenue is a carpet of small houses from 110 to 460 units
// out, where a straight sweet hit lands and its landing (10 units around, game/stage/
// StageTuning.h) takes nine to eleven at every step of the slider; the early and late sweet
// spots land in quarters as dense. A mistimed hit finds only a tower here and there and
// crushes one or two, so it takes a few of them. The ship's belly and its reactor core hang
// above every flight; only its four weapon pods, low in front, and the escort saucers, in
// threes, stand in the way of the highest mistimed hits: a pod counts once (the ship takes
// the blow), a saucer of three counts four (its fleet goes with it).
#include <cmath>
#include <string>

#include "game/home/StartingCamera.h"
#include "platform/engine/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "scenes/stages/StageBuilder.h"
#include "scenes/stages/WorldProps.h"
#include "scenes/stages/mothership/SkyCruiser.h"

namespace scenes {

namespace {

using platform::Color;
using platform::Primitive;
using platform::SceneObject;
using platform::Vec3;
using props::pick;

constexpr Color kWall{0.20f, 0.19f, 0.25f, 1};
constexpr Color kWall2{0.27f, 0.23f, 0.28f, 1};
constexpr Color kRoof{0.35f, 0.22f, 0.22f, 1};
constexpr Color kWindow{0.98f, 0.78f, 0.38f, 1};
constexpr Color kSaucer{0.55f, 0.58f, 0.66f, 1};
constexpr Color kSaucerLight{0.5f, 1.0f, 0.9f, 1};
constexpr float kDegToRad = platform::kDeg2Rad;
constexpr float kAvenueX = 0.8f;

// A house: one scaled unit box, drawn and met as one object.
SceneObject* house(platform::Engine& e, const std::string& name, Vec3 foot, Vec3 size, Color colour,
                   SceneObject* parent) {
    SceneObject* o = e.createObject(name, parent);
    o->transform().setPosition({foot.x, foot.y + size.y / 2, foot.z});
    o->transform().setLocalScale(size);
    o->addComponent<platform::BoxCollider>(Vec3{1, 1, 1});
    o->addComponent<platform::MeshRenderer>(Primitive::Box, colour);
    return o;
}

// A tower: the drawn block "Tower_<id>" is what a crush hides; its child "building_<id>"
// carries the full-size collider, so the debris lines run through the whole tower. A band of
// lit windows near the top is part of the drawn block.
void tower(platform::Engine& e, const std::string& id, Vec3 foot, Vec3 size, Color colour, SceneObject* parent) {
    SceneObject* block = e.createObject("Tower_" + id, parent);
    block->transform().setPosition({foot.x, foot.y + size.y / 2, foot.z});
    block->transform().setLocalScale(size);
    block->addComponent<platform::MeshRenderer>(Primitive::Box, colour);
    SceneObject* lit = e.createObject("Windows", block);
    lit->transform().setLocalPosition({0, 0.3f, 0});
    lit->transform().setLocalScale({1.02f, 0.08f, 1.02f});
    lit->addComponent<platform::MeshRenderer>(Primitive::Box, kWindow);
    SceneObject* body = e.createObject("building_" + id, block);
    body->transform().setLocalScale({1 / size.x, 1 / size.y, 1 / size.z});
    body->transform().setPosition(block->transform().position());
    body->addComponent<platform::BoxCollider>(size);
}

// An escort saucer "spaceship_<id>": the disc carries the collider, a dome and a lamp ride on it.
void saucer(platform::Engine& e, const std::string& id, Vec3 at, SceneObject* parent) {
    SceneObject* s = e.createObject("spaceship_" + id, parent);
    s->transform().setPosition(at);
    s->transform().setLocalScale({9, 2.4f, 9});
    s->addComponent<platform::BoxCollider>(Vec3{1, 1, 1});
    s->addComponent<platform::MeshRenderer>(Primitive::Sphere, kSaucer);
    SceneObject* dome = e.createObject("Dome", s);
    dome->transform().setLocalPosition({0, 0.4f, 0});
    dome->transform().setLocalScale({0.4f, 0.9f, 0.4f});
    dome->addComponent<platform::MeshRenderer>(Primitive::Sphere, kSaucerLight);
    SceneObject* lamp = e.createObject("Lamp", s);
    lamp->transform().setLocalPosition({0, -0.5f, 0});
    lamp->transform().setLocalScale({0.2f, 0.5f, 0.2f});
    lamp->addComponent<platform::MeshRenderer>(Primitive::Sphere, kSaucerLight);
}

// Where the early and late sweet spots come down, and the wider fan of the mistimed hits
// (see the top of this file).
float angleOff(float x, float z) {
    return std::atan2(std::fabs(x - kAvenueX), z) / kDegToRad;
}
bool inSweetFan(float x, float z) {
    const float r = std::hypot(x - kAvenueX, z), angle = angleOff(x, z);
    return angle >= 14 && angle <= 32 && r >= 265 && r <= 470;
}
bool inWideFan(float x, float z) {
    const float r = std::hypot(x - kAvenueX, z), angle = angleOff(x, z);
    return angle >= 6 && angle <= 62 && r >= 140 && r <= 300;
}

void buildCity(platform::Engine& e) {
    SceneObject* city = e.createObject("City");
    int n = 0;

    // The avenue: houses on an 8-unit grid, low near the ballpark so good hits sail over them.
    for (int row = 0; row < 44; ++row) {
        const float z = 116.0f + 8.0f * static_cast<float>(row);
        for (int c = -3; c <= 3; ++c) {
            ++n;
            const float x = kAvenueX + 8.0f * static_cast<float>(c);
            const float h = z < 250 ? pick(n, 3, 5.5f) : pick(n, 4, 9);
            house(e, "civilian_house_" + std::to_string(row) + "_" + std::to_string(c + 3), {x, 0, z}, {6.5f, h, 6.5f},
                  n % 3 ? kWall : kWall2, city);
        }
    }

    // Near the ballpark, where the weak swings drop: a crescent of low houses.
    for (int i = 0; i < 26; ++i) {
        const float a = (-62.0f + 124.0f * static_cast<float>(i) / 25.0f) * kDegToRad;
        const float r = 70.0f + 14.0f * static_cast<float>(i % 3);
        const float x = kAvenueX + std::sin(a) * r, z = std::cos(a) * r;
        if (std::fabs(x - kAvenueX) < 28) continue;  // the avenue starts further out
        ++n;
        house(e, "civilian_cottage_" + std::to_string(i), {x, 0, z}, {7, pick(n, 3, 5), 7}, n % 2 ? kWall2 : kRoof,
              city);
    }

    // The early and late sweet spots land among towers and quarters of four houses on a
    // 16-unit grid, as close as the avenue's: a landing there takes three or more. The wide
    // fan of the mistimed hits has only a tower every 32 units: a landing takes one or two.
    for (int row = 0; row < 30; ++row) {
        const float z = 80.0f + 16.0f * static_cast<float>(row);
        for (int c = -16; c <= 16; ++c) {
            const float x = kAvenueX + 16.0f * static_cast<float>(c);
            if (std::fabs(x - kAvenueX) < 30) continue;
            const bool sweet = inSweetFan(x, z);
            if (!sweet && !(inWideFan(x, z) && row % 2 == 0 && c % 2 == 0)) continue;
            ++n;
            const std::string id = std::to_string(row) + "_" + std::to_string(c + 16);
            if (!sweet || static_cast<int>(pick(n * 7 + 3, 0, 9.99f)) < 5) {
                const float r = std::hypot(x, z);
                tower(e, id, {x, 0, z}, {10, std::fmin(40.0f, pick(n, 10, 20) + 0.05f * r), 10}, n % 2 ? kWall : kWall2,
                      city);
            } else {
                for (int q = 0; q < 4; ++q) {
                    const float dx = q % 2 ? 3.75f : -3.75f, dz = q < 2 ? -3.75f : 3.75f;
                    house(e, "civilian_house_" + id + "_" + std::to_string(q), {x + dx, 0, z + dz},
                          {6.5f, pick(n * 4 + q, 3.5f, 8), 6.5f}, (q + n) % 2 ? kWall : kRoof, city);
                }
            }
        }
    }

    // Scenery, seen and never met (no colliders): the avenue and its lamps, and fires where the
    // ship's guns have already struck.
    SceneObject* scenery = e.createObject("Streets");
    auto drawn = [&](const char* name, Primitive p, Color c, Vec3 at, Vec3 size, Vec3 euler = {}) {
        SceneObject* o = e.createObject(name, scenery);
        o->transform().setPosition(at);
        o->transform().setRotation(platform::Quat::euler(euler));
        o->transform().setLocalScale(size);
        o->addComponent<platform::MeshRenderer>(p, c);
        return o;
    };
    // A road: its asphalt, the dashed line down its middle and its edge lines are the surface's.
    auto* avenue = drawn("Avenue", Primitive::Box, {0.12f, 0.12f, 0.15f, 1}, {kAvenueX, 0.02f, 240}, {12, 0.04f, 470})
                       ->getComponent<platform::MeshRenderer>();
    avenue->surface = platform::MeshRenderer::Surface::Road;
    avenue->outline = false;
    avenue->castShadows = false;
    for (int i = 0; i < 12; ++i) {
        const float x = kAvenueX + (i % 2 ? 7.5f : -7.5f), z = 12.0f + 16.0f * static_cast<float>(i / 2);
        drawn("LampPost", Primitive::Cylinder, {0.2f, 0.2f, 0.24f, 1}, {x, 3, z}, {0.25f, 6, 0.25f});
        drawn("LampHead", Primitive::Sphere, kWindow, {x, 6.2f, z}, {0.7f, 0.5f, 0.7f});
    }
    const Vec3 fires[] = {{-120, 0, 200}, {140, 0, 190}, {-60, 0, 260}, {200, 0, 270}, {-210, 0, 160}};
    for (const Vec3& at : fires) {
        drawn("Fire", Primitive::Sphere, {1.0f, 0.45f, 0.1f, 0.75f}, at + Vec3{0, 2, 0}, {9, 6, 9});
        auto* smoke = drawn("Smoke", Primitive::Sphere, {0.18f, 0.14f, 0.16f, 0.55f}, at + Vec3{0, 12, 0}, {14, 10, 14})
                          ->addComponent<platform::ParticleEmitter>();
        smoke->color = {1.0f, 0.6f, 0.2f, 1};
        smoke->count = 12;
        smoke->lifetime = 1.6f;
        smoke->speed = 4;
        smoke->size = 1.4f;
        smoke->looping = true;
    }

    // A church and its tower at the far end of the avenue, behind the longest hits.
    house(e, "church", {kAvenueX, 0, 486}, {24, 18, 30}, kWall2, city);
    house(e, "church_tower", {kAvenueX, 18, 476}, {6, 22, 6}, kWall2, city);
}

void buildEscorts(platform::Engine& e) {
    SceneObject* escorts = e.createObject("Escorts");
    // Threes in a V, 6 units apart, at the heights of the highest mistimed flights.
    const Vec3 leads[] = {{-78, 40, 108}, {84, 44, 114}, {-150, 50, 168}, {152, 46, 176}};
    int n = 0;
    for (const Vec3& lead : leads)
        for (const Vec3 off : {Vec3{0, 0, 0}, Vec3{-6, 1, 5}, Vec3{6, -1, 5}})
            saucer(e, std::to_string(++n), lead + off, escorts);
}

StageWorld mothership() {
    StageWorld w;
    // Night over the city: the sky deepens from a burning red horizon to violet, and the haze
    // of the fires hangs in the streets.
    w.look = {.skyTop = kMothershipSkyTop,
              .skyBottom = kMothershipSkyBottom,
              .fog = kMothershipFog,
              .fogDensity = 0.0012f,
              .ground = kNightGround,
              .sky = platform::Camera::SkyDetail::Stars};
    // The drawn ground takes every flight the bat can make (up to 250 to the side, 470 out).
    w.ground = {.centre = {0, 0, 220}, .size = {560, 560}};
    w.cameras = [](platform::Engine&, StageParts& p) {
        // The intro circles the heroine; the views reach the ship and the far city.
        p.startingCamera->sceneObject().addComponent<game::StartingCamera>();
        for (platform::Camera* cam : {p.mainCamera, p.startingCamera, p.ballCamera}) cam->farClip = 1500;
    };
    w.build = [](platform::Engine& e, StageParts&) {
        buildCity(e);
        buildEscorts(e);
        buildSkyCruiser(e, true);
    };
    return w;
}

static StageRegistration reg("MainSceneLast", mothership);

}  // namespace

}  // namespace scenes
