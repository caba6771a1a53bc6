// The ending after the extra stage's goal:
//   - "MainSceneEnd": out in space at the star gate the ball flew into, explosions burst around
//     its glowing core, the goal "Cube"; the camera circles the gate, sinks to the core's level
//     and dives through the ring into it. The ending's music starts here and plays on.
//   - "MainSceneEnd2": back at the ballpark at night under fireworks. The camera comes down
//     from the sky to the heroine jumping for joy, with the pitcher cheering behind her; their
//     two photographs fade in over the sky, the screen fades to black, the music fades out, and
//     the full credits begin.
#include "game/settings/AspectCamera.h"
#include "game/special/DontDestroyEndingBgm.h"
#include "game/special/MainCameraCredit.h"
#include "game/special/MainCameraEnd.h"
#include "game/special/StageEndGameManager.h"
#include "game/state/StoredSettings.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/Image.h"
#include "scenes/HomeSet.h"
#include "scenes/PictureKit.h"
#include "scenes/SceneKit.h"
#include "scenes/SceneRegistry.h"
#include "scenes/SoundBank.h"
#include "scenes/SpaceSet.h"

namespace {

using platform::Color;
using platform::Engine;
using platform::Primitive;
using platform::SceneObject;
using platform::Vec3;
using scenes::pictures::hash;

// The goal's core, at the centre of the gate's ring; the camera sinks to y 2, just under it.
constexpr Vec3 kGoal{0, 4, 0};
constexpr float kGateRadius = 13;

SceneObject* mesh(Engine& e, const char* name, Primitive p, Color c, Vec3 at, Vec3 scale, Vec3 euler = {},
                  SceneObject* parent = nullptr) {
    SceneObject* o = e.createObject(name, parent);
    o->transform().setPosition(at);
    o->transform().setEulerAngles(euler);
    o->transform().setLocalScale(scale);
    o->addComponent<platform::MeshRenderer>(p, c);
    return o;
}

// A firework that bursts again and again at one place in the sky.
void firework(Engine& e, Vec3 at, Color colour, float size, float every) {
    SceneObject* o = e.createObject("Firework");
    o->transform().setPosition(at);
    auto* burst = o->addComponent<platform::ParticleEmitter>();
    burst->color = colour;
    burst->count = 90;
    burst->lifetime = every;
    burst->speed = size;
    burst->size = size * 0.06f;
    burst->looping = true;
}

// The ending's music: it starts here and survives into the next scenes.
void endingMusic(Engine& e) {
    scenes::kit::music(e, "bgmEnding")->sceneObject().addComponent<game::DontDestroyEndingBgm>();
}

// The star gate in space: a ring of steel segments facing the way the camera dives in, its
// orange lamps, the glowing field inside it and the core "Cube"; a landing deck below.
void buildGate(Engine& e) {
    SceneObject* gate = e.createObject("StarGate");
    gate->transform().setPosition(kGoal);
    constexpr int segments = 24;
    for (int i = 0; i < segments; ++i) {
        const float deg = 360.0f * static_cast<float>(i) / segments;
        const float rad = deg * platform::kDeg2Rad;
        const Vec3 at = kGoal + Vec3{std::cos(rad) * kGateRadius, std::sin(rad) * kGateRadius, 0};
        mesh(e, "GateRing", Primitive::Box, {0.58f, 0.64f, 0.72f, 1}, at, {3.6f, 1.6f, 2.4f}, {0, 0, deg + 90}, gate);
        if (i % 3 == 0) {
            const Vec3 lamp =
                kGoal + Vec3{std::cos(rad) * (kGateRadius + 1.2f), std::sin(rad) * (kGateRadius + 1.2f), 0};
            mesh(e, "GateLamp", Primitive::Sphere, {2.6f, 1.4f, 0.3f, 1}, lamp, {1.3f, 1.3f, 1.3f}, {}, gate);
        }
    }
    // The field: a thin disc across the ring, see-through and glowing.
    mesh(e, "GateField", Primitive::Cylinder, {0.5f, 1.1f, 1.8f, 0.4f}, kGoal,
         {kGateRadius * 1.9f, 0.05f, kGateRadius * 1.9f}, {90, 0, 0}, gate);
    // The goal the ball reached, turned on its corner, glowing (over-bright lamps and core keep
    // their light on their unlit side).
    SceneObject* cube = mesh(e, "Cube", Primitive::Box, {1.3f, 1.9f, 2.2f, 1}, kGoal, {4, 4, 4}, {35, 45, 0});
    SceneObject* glow = e.createObject("Glow", cube);
    auto* sparkle = glow->addComponent<platform::ParticleEmitter>();
    sparkle->color = {0.7f, 0.9f, 1, 0.9f};
    sparkle->count = 60;
    sparkle->lifetime = 1.2f;
    sparkle->speed = 6;
    sparkle->size = 0.6f;
    sparkle->looping = true;
    // The deck under the gate, with its landing lights.
    mesh(e, "Deck", Primitive::Cylinder, {0.22f, 0.25f, 0.34f, 1}, {0, -14, 0}, {32, 1.2f, 32});
    mesh(e, "DeckRim", Primitive::Cylinder, {0.45f, 0.5f, 0.62f, 1}, {0, -14.4f, 0}, {35, 0.8f, 35});
    for (int i = 0; i < 12; ++i) {
        const float rad = 2 * platform::kPi * static_cast<float>(i) / 12;
        mesh(e, "DeckLight", Primitive::Sphere, {1.2f, 2.2f, 2.6f, 1}, {std::cos(rad) * 15, -12.8f, std::sin(rad) * 15},
             {0.8f, 0.8f, 0.8f});
    }
    // Two pylons holding the ring.
    for (int side = -1; side <= 1; side += 2)
        mesh(e, "GatePylon", Primitive::Box, {0.4f, 0.45f, 0.55f, 1}, {static_cast<float>(side) * 9.5f, -7, 0},
             {1.6f, 13, 1.6f}, {0, 0, static_cast<float>(side) * -20});
}

void buildMainSceneEnd(Engine& e) {
    auto* driver = e.createObject("GameManager");
    // The later bursts happen at the driver's height: the core's.
    driver->transform().setPosition(kGoal);
    driver->addComponent<platform::AudioSource>()->playOnAwake = false;
    driver->addComponent<game::StageEndGameManager>()->sound = scenes::SoundBank::clip("bigExplosion");

    buildGate(e);
    // Stars all round, so the circling camera sees the sky turn behind the gate.
    scenes::starShell(e, kGoal, 800, 500, 8100);

    // The camera starts high on the +x side of the gate, 60 degrees round from its back: the
    // circle brings it in front of the ring (the goal's x) 12 s later, level with the core.
    platform::Camera* cam = scenes::kit::camera(e, "Main Camera", kGoal + Vec3{43.3f, 26, 25}, kGoal, 0);
    cam->farClip = 2000;
    cam->fieldOfView = 55;
    cam->clearColor = {0.02f, 0.02f, 0.08f, 1};
    cam->sky = platform::Camera::Sky{{0.02f, 0.01f, 0.08f, 1}, {0.12f, 0.06f, 0.26f, 1}};
    cam->fogColor = Color{0.08f, 0.05f, 0.18f, 1};
    cam->fogDensity = 0.0002f;
    cam->sceneObject().addComponent<game::AspectCamera>();
    cam->sceneObject().addComponent<game::MainCameraEnd>();

    endingMusic(e);
}

void buildMainSceneEnd2(Engine& e) {
    scenes::buildBallpark(e);
    // She faces the camera and jumps for joy, the bat high; the pitcher cheers from the mound.
    SceneObject* heroine = scenes::buildStandingHeroine(e, {0.2f, 0, 0}, -8, scenes::homeHeroineController());
    if (auto* animator = heroine->getComponent<platform::Animator>()) animator->setBool("Joy", true);
    const game::StoredSettings settings(e);
    scenes::dressHeroine(heroine, settings.get(game::StoredSettings::hat), settings.get(game::StoredSettings::cloth));
    scenes::buildStandingPitcher(e, {-1.6f, 0, -4.5f}, 15, scenes::cheerPitcherController());
    // Fireworks over the stands, each on its own beat.
    const Color colours[] = {{1, 0.8f, 0.3f, 1}, {1, 0.4f, 0.7f, 1}, {0.4f, 0.8f, 1, 1}, {0.5f, 1, 0.5f, 1}};
    for (int i = 0; i < 7; ++i) {
        const Vec3 at{-30 + 10 * static_cast<float>(i), 22 + 12 * hash(i + 300), -40 - 10 * hash(i + 310)};
        firework(e, at, colours[i % 4], 7 + 3 * hash(i + 320), 1.4f + 0.5f * hash(i + 330));
    }
    scenes::starShell(e, {0, 0, 0}, 400, 260, 8300);

    // Looking up at the fireworks as the scene opens (an Euler x of 325 is 35 degrees up); the
    // tilt brings the view down to her.
    SceneObject* camObject = e.createObject("Main Camera");
    camObject->transform().setPosition({0, 1.7f, 5.6f});
    camObject->transform().setEulerAngles({325, 180, 0});
    auto* cam = camObject->addComponent<platform::Camera>();
    cam->farClip = 900;
    cam->clearColor = {0.04f, 0.04f, 0.14f, 1};
    cam->sky = platform::Camera::Sky{{0.03f, 0.03f, 0.12f, 1}, {0.24f, 0.12f, 0.36f, 1}};
    cam->fogColor = Color{0.1f, 0.08f, 0.2f, 1};
    cam->fogDensity = 0.004f;
    camObject->addComponent<game::AspectCamera>();
    camObject->addComponent<game::MainCameraCredit>();

    SceneObject* canvas = scenes::kit::canvas(e);
    // The two photographs, pinned up over the sky; transparent until the tilt has ended.
    struct Photo {
        const char* name;
        const char* picture;
        platform::Vec2 centre;
    };
    for (const Photo& p :
         {Photo{"Image", "EndingBatter", {290, 1530}}, Photo{"Image2", "EndingPitcher", {790, 1450}}}) {
        auto* image =
            scenes::kit::control(e, canvas, p.name, p.centre, {420, 546})->addComponent<platform::Image>(p.picture);
        image->setColor({1, 1, 1, 0});
        image->setRaycastTarget(false);
    }
    auto* black = scenes::kit::fill(e, canvas, "Black")->addComponent<platform::Image>();
    black->setColor({0, 0, 0, 0});
    black->setRaycastTarget(false);
}

scenes::SceneRegistration end("MainSceneEnd", buildMainSceneEnd);
scenes::SceneRegistration end2("MainSceneEnd2", buildMainSceneEnd2);

}  // namespace
