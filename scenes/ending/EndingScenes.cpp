// The ending after the extra stage's goal:
//   - "MainSceneEnd": at the star gate of the extra stage, which the ball flew into: explosions
//     burst around its portal, the goal "Cube"; the camera circles the gate, sinks towards the
//     deck and dives into the portal. The ending's music starts here and plays on.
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
#include "scenes/characters/HomeSet.h"
#include "scenes/ending/SpaceSet.h"
#include "scenes/kit/SceneKit.h"
#include "scenes/kit/SceneRegistry.h"
#include "scenes/pictures/PictureKit.h"
#include "scenes/sounds/SoundBank.h"
#include "scenes/stages/extra/Stargate.h"

namespace {

using platform::Color;
using platform::Engine;
using platform::Primitive;
using platform::SceneObject;
using platform::Vec3;
using scenes::pictures::hash;

// The goal: the portal of the extra stage's star gate, where the ball went in.
constexpr Vec3 kGoal = scenes::StargateLayout::kCentre;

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

// The station deck the gate stands on, under the same sky: a plate with its panel seams
// and a ring of landing lights round the gate.
void buildDeck(Engine& e) {
    const Color plate{0.2f, 0.23f, 0.3f, 1}, seam{0.33f, 0.4f, 0.52f, 1};
    mesh(e, "Deck", Primitive::Box, plate, {kGoal.x, -0.5f, kGoal.z}, {500, 1, 500});
    for (int i = -6; i <= 6; ++i) {
        const float d = 20.0f * static_cast<float>(i);
        mesh(e, "Seam", Primitive::Box, seam, {kGoal.x, 0.02f, kGoal.z + d}, {500, 0.05f, 0.3f});
        mesh(e, "Seam", Primitive::Box, seam, {kGoal.x + d, 0.02f, kGoal.z}, {0.3f, 0.05f, 500});
    }
    for (int i = 0; i < 16; ++i) {
        const float a = 2 * platform::kPi * static_cast<float>(i) / 16;
        // Over-bright: a lamp keeps its light on its unlit side.
        mesh(e, "DeckLight", Primitive::Sphere, {1.2f, 2.2f, 2.6f, 1},
             {kGoal.x + std::cos(a) * 26, 0.15f, kGoal.z + std::sin(a) * 26}, {0.8f, 0.3f, 0.8f});
    }
}

void buildMainSceneEnd(Engine& e) {
    auto* driver = e.createObject("GameManager");
    // The later bursts happen at the driver's height: the core's.
    driver->transform().setPosition(kGoal);
    driver->addComponent<platform::AudioSource>()->playOnAwake = false;
    driver->addComponent<game::StageEndGameManager>()->sound = scenes::SoundBank::clip("bigExplosion");

    // The gate and the sky of the extra stage, the goal "Cube" in its portal.
    scenes::buildStargate(e, true);
    scenes::buildDeepSpace(e);
    buildDeck(e);
    // The portal still sparkles with the ball's arrival.
    SceneObject* sparkle = e.createObject("PortalSparkle");
    sparkle->transform().setPosition(kGoal + Vec3{0, 0, -1.5f});
    auto* sparks = sparkle->addComponent<platform::ParticleEmitter>();
    sparks->color = {0.7f, 0.92f, 1, 0.9f};
    sparks->count = 80;
    sparks->lifetime = 1.2f;
    sparks->speed = 7;
    sparks->size = 0.5f;
    sparks->looping = true;

    // The camera starts high on the +x side of the gate, 60 degrees round from its back: the
    // circle brings it before the portal (the goal's x) 12 s later, down near the deck, and it
    // dives up into the portal.
    platform::Camera* cam = scenes::kit::camera(e, "Main Camera", kGoal + Vec3{43.3f, 18, 25}, kGoal, 0);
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
