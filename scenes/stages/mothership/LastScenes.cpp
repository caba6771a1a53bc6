// The scenes after stage 7 "MOTHERSHIP":
//   - "MainSceneLast2", the won stage: the mothership over the night city goes up in a series
//     of explosions and a planet-sized blast; the last stage driver counts the stage and moves
//     on to the announcement of the extra stage (the first time) or the stage select;
//   - "MainSceneLast3", the play that ran out: the mothership still hangs over the city while
//     the picture fades in and out, and the fade leads to the short credits "EndRoll";
//   - "GoExtraStage", the announcement: the caption slides down over the star gate and the
//     stage select follows, on the extra stage.
#include <string>

#include "game/settings/AspectCamera.h"
#include "game/settings/BlackInOut.h"
#include "game/settings/SkyBoxCamera.h"
#include "game/settings/TextFlash.h"
#include "game/special/GoExtraStage.h"
#include "game/special/MainCameraLast.h"
#include "game/special/PlanetExplosion.h"
#include "game/special/StageLastGameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "scenes/kit/SceneKit.h"
#include "scenes/kit/SceneRegistry.h"
#include "scenes/menus/MenuKit.h"
#include "scenes/sounds/SoundBank.h"
#include "scenes/stages/extra/Stargate.h"
#include "scenes/stages/mothership/SkyCruiser.h"

namespace scenes {

namespace {

using platform::Color;
using platform::Engine;
using platform::SceneObject;
using platform::Vec3;

// The mothership's sky on a camera of the closing scenes, seeing as far as the blast reaches.
platform::Camera* skyCamera(Engine& e, Vec3 at, Vec3 lookAt) {
    platform::Camera* cam = kit::camera(e, "Main Camera", at, lookAt, 0);
    cam->clearColor = kMothershipFog;
    cam->sky = platform::Camera::Sky{kMothershipSkyTop, kMothershipSkyBottom};
    cam->fogColor = kMothershipFog;
    cam->fogDensity = 0.0009f;
    cam->farClip = 3000;
    cam->sceneObject().addComponent<game::AspectCamera>();
    return cam;
}

// "Planet_Explode_FX4": a white core, the swelling fireball, the shock wave ahead of it and a
// burst of embers; `PlanetExplosion` plays it and takes it away.
SceneObject* buildPlanetExplosion(Engine& e) {
    SceneObject* o = e.createObject("Planet_Explode_FX4");
    auto part = [&](const char* name, platform::Primitive shape, Color colour) {
        SceneObject* p = e.createObject(name, o);
        p->addComponent<platform::MeshRenderer>(shape, colour);
        return p;
    };
    part("Shockwave", platform::Primitive::Sphere, Color{1.0f, 0.95f, 0.8f, 0.25f});
    part("Fireball", platform::Primitive::Sphere, Color{1.0f, 0.7f, 0.25f, 0.85f});
    part("Core", platform::Primitive::Sphere, Color{1.0f, 0.95f, 0.55f, 1});
    auto* embers = o->addComponent<platform::ParticleEmitter>();
    embers->color = {1.0f, 0.7f, 0.3f, 1};
    embers->count = 160;
    embers->lifetime = 3.5f;
    embers->speed = 160;
    embers->size = 5;
    o->addComponent<game::PlanetExplosion>();
    return o;
}

// --- "MainSceneLast2" -------------------------------------------------------------------------

void buildMainSceneLast2(Engine& e) {
    kit::prefab(e, "Planet_Explode_FX4", buildPlanetExplosion);
    buildNightSkyline(e);
    SceneObject* ship = buildSkyCruiser(e, false);

    // The driver hangs at the ship's height: its later explosions go off 20 above it.
    SceneObject* driverObj = e.createObject("GameManager");
    driverObj->transform().setPosition(ship->transform().position());
    driverObj->addComponent<platform::AudioSource>()->playOnAwake = false;
    auto* driver = driverObj->addComponent<game::StageLastGameManager>();
    driver->sound = SoundBank::clip("explosion");
    driver->sound2 = SoundBank::clip("bigExplosion");

    // The camera stands off in front of the ship and to its side, above it, and circles it
    // while it sinks; the blast swells to fill the view without reaching it.
    platform::Camera* cam = skyCamera(e, {-300, 280, -30}, ship->transform().position());
    cam->sceneObject().addComponent<game::MainCameraLast>();

    SceneObject* canvas = kit::canvas(e);
    kit::label(e, canvas, "ClearText", {540, 1640}, {1000, 170}, "STAGE CLEAR!", 130, {1, 1, 1, 1})
        ->sceneObject()
        .addComponent<game::TextFlash>();
    kit::label(e, canvas, "SubText", {540, 1490}, {1000, 110}, "マザーシップ撃破！", 76, {1.0f, 0.85f, 0.3f, 1});
}

// --- "MainSceneLast3" -------------------------------------------------------------------------

void buildMainSceneLast3(Engine& e) {
    buildNightSkyline(e);
    SceneObject* ship = buildSkyCruiser(e, false);
    // Looking up at the ship from outside the town; the view drifts slowly.
    platform::Camera* cam = skyCamera(e, {30, 16, -140}, ship->transform().position() + Vec3{0, -35, 0});
    cam->sceneObject().addComponent<game::SkyBoxCamera>();

    SceneObject* canvas = kit::canvas(e);
    kit::label(e, canvas, "CaptionText", {540, 1600}, {1040, 150}, "MISSION FAILED", 110, {1, 1, 1, 1});
    kit::label(e, canvas, "SubText", {540, 1460}, {1000, 100}, "マザーシップを倒せなかった…", 60,
               {1.0f, 0.85f, 0.3f, 1});
    kit::label(e, canvas, "HintText", {540, 420}, {1000, 200},
               "1回のプレイで3つ壊せば倒せる\ncrush three targets in one play\nto bring it down", 46, {1, 1, 1, 0.9f});
    // Over everything: the fade from black and back to black, then the credits.
    SceneObject* fade = kit::fill(e, canvas, "FadeImage");
    auto* black = fade->addComponent<platform::Image>();
    black->setColor({0, 0, 0, 1});
    black->setRaycastTarget(false);
    fade->addComponent<game::BlackInOut>();
}

// --- "GoExtraStage" ---------------------------------------------------------------------------

void buildGoExtraStage(Engine& e) {
    buildDeepSpace(e);
    buildStargate(e, false);
    platform::Camera* cam = kit::camera(e, "Main Camera", {0.8f, 10, -24}, StargateLayout::kCentre + Vec3{0, 15, 0}, 0);
    cam->clearColor = kSpaceFog;
    cam->sky = platform::Camera::Sky{kSpaceTop, kSpaceBottom};
    cam->fogColor = kSpaceFog;
    cam->fogDensity = 0.0003f;
    cam->farClip = 2000;
    cam->sceneObject().addComponent<game::AspectCamera>();
    cam->sceneObject().addComponent<game::SkyBoxCamera>();

    SceneObject* canvas = kit::canvas(e);
    // The caption starts above the screen (local y > 0 from its resting place) and slides down.
    SceneObject* caption = e.createObject("TMP", canvas);
    auto* rect = caption->addComponent<platform::RectTransform>();
    rect->setAnchors({0.5f, 0.7f}, {0.5f, 0.7f});  // it comes to rest above the gate
    rect->setSizeDelta({1040, 420});
    rect->setAnchoredPosition({0, 1250});
    auto* text = caption->addComponent<platform::Label>("EXTRA STAGE\n解放！");
    text->setFontSize(120);
    text->setColor({1.0f, 0.85f, 0.3f, 1});
    kit::label(e, canvas, "NameText", {540, 300}, {1000, 130}, "STARGATE", 96, {1, 1, 1, 1})
        ->sceneObject()
        .addComponent<game::TextFlash>();
    e.createObject("GoExtraStage")->addComponent<game::GoExtraStage>();
    // The menus' music, which the stage select plays on.
    menu::menuMusic(e, "bgmMenu");
}

SceneRegistration regLast2("MainSceneLast2", buildMainSceneLast2);
SceneRegistration regLast3("MainSceneLast3", buildMainSceneLast3);
SceneRegistration regGoExtra("GoExtraStage", buildGoExtraStage);

}  // namespace

}  // namespace scenes
