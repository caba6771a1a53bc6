#pragma once
// A small batting scene for the reduced balls: the driver with its controls and slider, the
// batter's controller, a ball "Sphere" under the pitcher carrying the ball behaviour under
// test (the full `Ball`, `Ball2` or `Scene20Ball`, so each difference can be set against the
// full ball), the bat, the ground, the ball and face cameras and the labels. Built under any
// scene name, so the stage rules can be tried in every stage.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/special/Ball2.h"
#include "game/special/Scene20Ball.h"
#include "game/stage/Ball.h"
#include "game/stage/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentOutput.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/settings/SettingsStore.h"
#include "platform/setup/EngineSetup.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "scenes/kit/SceneRegistry.h"
#include "scenes/sounds/SoundBank.h"
#include "scenes/stages/StageLayers.h"

namespace reduced {

using platform::SceneObject;
using platform::Vec3;

enum class Kind { Full, Ball2, Scene20 };
inline const char* name(Kind k) {
    return k == Kind::Full ? "Ball" : k == Kind::Ball2 ? "Ball2" : "Scene20Ball";
}

constexpr float kBallRadius = 0.5f;  // the collider's own field: the area crush reaches 20 (or 40) times it
constexpr float kBallMass = 0.1f;
constexpr Vec3 kRest{0.8f, 1.0f, 7.0f};

inline game::Ball* attach(Kind k, SceneObject* o) {
    switch (k) {
    case Kind::Ball2:
        return o->addComponent<game::Ball2>();
    case Kind::Scene20:
        return o->addComponent<game::Scene20Ball>();
    case Kind::Full:
        break;
    }
    return o->addComponent<game::Ball>();
}

inline void build(platform::Engine& e, Kind kind) {
    scenes::StageLayers::apply(e);
    SceneObject* canvas = e.createObject("Canvas");
    canvas->addComponent<platform::Canvas>();
    auto control = [&](const char* n) {
        SceneObject* o = e.createObject(n, canvas);
        o->addComponent<platform::RectTransform>();
        return o;
    };
    control("Slider")->addComponent<platform::Slider>();
    for (const char* n : {"DistanceTMP", "NumTMP", "TimeTMP", "FinishTMP", "LimitBallNumTMP"})
        control(n)->addComponent<platform::Label>();
    for (const char* n : {"SwingButton", "GoButton", "RetireButton", "Image", "RawImage", "RetirePanel"}) control(n);
    SceneObject* band = control("ImageCutin");
    band->getComponent<platform::RectTransform>()->setSizeDelta({1080, 600});
    band->addComponent<platform::Image>()->setEnabled(false);
    SceneObject* chr = control("ImageCutinChar");
    chr->transform().setLocalPosition({1500, 0, 0});
    chr->addComponent<platform::Image>()->setEnabled(false);

    // Only its fields are used: the balls read its slider and controls and count its balls.
    e.createObject("GameManager")->addComponent<game::GameManager>()->setEnabled(false);

    SceneObject* batter = e.createObject("Humanoid");
    auto controller = platform::AnimatorController::make("Batter");
    for (const char* p : {"Rest", "Joy", "Swing"}) controller->addBool(p);
    controller->addFloat("Speed");
    batter->addComponent<platform::Animator>(controller);

    SceneObject* pitcher = e.createObject("Humanoid2");
    pitcher->transform().setPosition({0, 0, 8});
    SceneObject* ball = e.createObject("Sphere", pitcher);
    ball->transform().setPosition(kRest);
    ball->setLayer(scenes::StageLayers::kBall);
    auto* rb = ball->addComponent<platform::Rigidbody>();
    rb->setMass(kBallMass);
    rb->setUseGravity(false);
    ball->addComponent<platform::SphereCollider>(kBallRadius)->setTrigger(true);
    ball->addComponent<platform::MeshRenderer>()->setEnabled(false);
    ball->addComponent<platform::AudioSource>()->playOnAwake = false;
    game::Ball* b = attach(kind, ball);
    using scenes::SoundBank;
    b->sound1 = SoundBank::clip("landing", "Landing");
    b->sound2 = SoundBank::clip("crush", "Crush");
    b->sound3 = SoundBank::clip("batHit", "BatHit");
    b->sound4 = SoundBank::clip("cameraStart", "BallCamera");

    SceneObject* bat = e.createObject("Bat");
    bat->transform().setPosition({-50, 0, -50});
    bat->addComponent<platform::CapsuleCollider>(0.1f, 1.0f)->setTrigger(true);
    bat->addComponent<platform::Rigidbody>()->setKinematic(true);

    SceneObject* ground = e.createObject("Ground");
    ground->transform().setPosition({0, -100, 0});
    ground->addComponent<platform::BoxCollider>(Vec3{10, 1, 10});

    e.createObject("Ball Camera")->addComponent<platform::Camera>()->setEnabled(false);
    e.createObject("Camera")->addComponent<platform::Camera>();
}

// An engine with physics, stored settings, a recording silent output and the game's
// resources, and the fixture loaded as `scene` with a ball of `kind`.
struct Stage {
    explicit Stage(Kind kind, const std::string& scene = "MainScene",
                   const std::function<void(platform::SettingsStore&)>& prepare = {})
        : owned(platform::EngineSetup::headless()
                    .with(platform::Systems::Physics | platform::Systems::Audio | platform::Systems::Settings)
                    .build()),
          engine(*owned) {
        platform::StaticFields::resetAll();
        audio = engine.system<platform::AudioSystem>();
        settings = engine.system<platform::SettingsStore>();
        if (prepare) prepare(*settings);
        scenes::registerAll(engine);
        engine.registerScene(scene, [kind](platform::Engine& e) { build(e, kind); });
        engine.loadScene(scene);
        engine.frame();
        ball = engine.find("Humanoid2/Sphere")->getComponent<game::Ball>();
        manager = engine.find("GameManager")->getComponent<game::GameManager>();
        slider = engine.find("Canvas/Slider")->getComponent<platform::Slider>();
        body = ball->sceneObject().getComponent<platform::Rigidbody>();
        bat = engine.find("Bat");
        ground = engine.find("Ground");
        faceCamera = engine.find("Camera");
        ballCamera = engine.find("Ball Camera")->getComponent<platform::Camera>();
        // The driver is disabled here: give it, and through it the ball, its controls.
        manager->swingButton = engine.find("Canvas/SwingButton");
        manager->goButton = engine.find("Canvas/GoButton");
        manager->powerSlider = engine.find("Canvas/Slider");
        manager->retireButton = engine.find("Canvas/RetireButton");
        manager->hitSlider = slider;
        ball->swingButton = manager->swingButton;
        ball->goButton = manager->goButton;
        ball->powerSlider = manager->powerSlider;
        if (kind != Kind::Scene20) ball->retireButton = manager->retireButton;
        clearSounds();
    }

    // The ball in flight after a release, `t` seconds since it.
    void pitch(float t = 0) {
        ball->sceneObject().transform().setPosition({0.8f, 0.6f, 6.0f});
        ball->time = t;
    }
    void meet(SceneObject* obj) { ball->onTriggerEnter(*obj->getComponent<platform::Collider>()); }
    void hitAt(float t, float v) {
        slider->setValueWithoutNotify(v);
        pitch(t);
        meet(bat);
    }
    // The ball lands where it is.
    void land() { meet(ground); }
    // A target box standing at `at`; with `parentName` the child of a plain parent object.
    SceneObject* target(const std::string& n, Vec3 at, Vec3 size = {2, 2, 2}, const std::string& parentName = "") {
        SceneObject* parent = parentName.empty() ? nullptr : engine.createObject(parentName);
        SceneObject* o = engine.createObject(n, parent);
        o->transform().setPosition(at);
        o->addComponent<platform::BoxCollider>(size);
        return o;
    }
    // A pushable target: a dynamic body without gravity, so a push shows as its velocity.
    SceneObject* body_(const std::string& n, Vec3 at) {
        SceneObject* o = target(n, at);
        o->addComponent<platform::Rigidbody>()->setUseGravity(false);
        return o;
    }
    int activeBlocks() const {
        int n = 0;
        for (auto& b : ball->poolObjList)
            if (b && b->activeSelf()) ++n;
        return n;
    }
    int objectsNamed(const std::string& n) const {
        int count = 0;
        engine.forEachObject([&](SceneObject* o) { count += o->name() == n; }, true);
        return count;
    }
    // The clips the ball played, by name.
    std::vector<std::string> played() const {
        std::vector<std::string> out;
        for (const auto& ev : static_cast<platform::SilentOutput&>(audio->output()).events())
            if (ev.kind != platform::AudioEvent::Kind::Stop && ev.source.find("Sphere") != std::string::npos)
                out.push_back(ev.clip);
        return out;
    }
    void clearSounds() { static_cast<platform::SilentOutput&>(audio->output()).clearEvents(); }

    std::unique_ptr<platform::Engine> owned;
    platform::Engine& engine;
    platform::AudioSystem* audio = nullptr;
    platform::SettingsStore* settings = nullptr;
    game::Ball* ball = nullptr;
    game::GameManager* manager = nullptr;
    platform::Slider* slider = nullptr;
    platform::Rigidbody* body = nullptr;
    SceneObject* bat = nullptr;
    SceneObject* ground = nullptr;
    SceneObject* faceCamera = nullptr;
    platform::Camera* ballCamera = nullptr;
};

}  // namespace reduced
