#pragma once
// A small batting scene with only what the ball meets: the driver (its slider and controls),
// the batter's controller, the pitcher with its ball, the bat, the ground, the two cameras and
// the labels and cut-in pictures on the canvas. Built under any scene name, so the stage rules
// can be tried in every stage.
#include <memory>
#include <string>
#include <vector>

#include "game/stage/Ball.h"
#include "game/stage/BallCamera.h"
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
#include "platform/physics/PhysicsWorld.h"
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
#include "scenes/stages/StageBall.h"
#include "scenes/stages/StageLayers.h"

namespace balltest {

using platform::SceneObject;
using platform::Vec3;

constexpr float kBallRadius = 0.5f;
constexpr float kBallMass = 0.1f;
// The ball rests at the pitcher's hand; the bat and the ground are out of its way until a
// test puts it there.
constexpr Vec3 kRest{0.8f, 1.0f, 7.0f};

inline void buildFixture(platform::Engine& e) {
    scenes::StageLayers::apply(e);  // as a stage does first thing
    SceneObject* canvas = e.createObject("Canvas");
    canvas->addComponent<platform::Canvas>();
    auto control = [&](const char* name) {
        SceneObject* o = e.createObject(name, canvas);
        o->addComponent<platform::RectTransform>();
        return o;
    };
    control("Slider")->addComponent<platform::Slider>();
    control("DistanceTMP")->addComponent<platform::Label>();
    control("NumTMP")->addComponent<platform::Label>();
    for (const char* n : {"SwingButton", "GoButton", "RetireButton", "Image", "RawImage", "RetirePanel"}) control(n);
    control("TimeTMP")->addComponent<platform::Label>();
    control("FinishTMP")->addComponent<platform::Label>();
    control("LimitBallNumTMP")->addComponent<platform::Label>();
    SceneObject* band = control("ImageCutin");
    band->getComponent<platform::RectTransform>()->setSizeDelta({1080, 600});
    band->addComponent<platform::Image>()->setEnabled(false);
    SceneObject* chr = control("ImageCutinChar");
    chr->transform().setLocalPosition({1500, 0, 0});
    chr->getComponent<platform::RectTransform>()->setSizeDelta({400, 600});
    chr->addComponent<platform::Image>()->setEnabled(false);

    SceneObject* gm = e.createObject("GameManager");
    // Only its fields are used here: the ball reads the slider and the controls and counts the
    // balls down. Its own play clock stays out of these tests.
    gm->addComponent<game::GameManager>()->setEnabled(false);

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
    auto* sc = ball->addComponent<platform::SphereCollider>(kBallRadius);
    sc->setTrigger(true);
    ball->addComponent<platform::MeshRenderer>();
    scenes::attachStageBall(e, ball);
    // The fighter look of stage 5; hidden until a home-run ball turns into it.
    SceneObject* zero = e.createObject("zero", ball);
    zero->addComponent<platform::MeshRenderer>()->setEnabled(false);

    SceneObject* bat = e.createObject("Bat");
    bat->transform().setPosition({-50, 0, -50});
    auto* cap = bat->addComponent<platform::CapsuleCollider>(0.1f, 1.0f);
    cap->setTrigger(true);
    bat->addComponent<platform::Rigidbody>()->setKinematic(true);

    SceneObject* ground = e.createObject("Ground");
    ground->transform().setPosition({0, -100, 0});
    ground->addComponent<platform::BoxCollider>(Vec3{10, 1, 10});

    SceneObject* cam = e.createObject("Ball Camera");
    cam->addComponent<platform::Camera>()->setEnabled(false);
    cam->addComponent<game::BallCamera>();
    e.createObject("Camera")->addComponent<platform::Camera>();
}

// An engine with physics, the game's resources and the fixture loaded as `scene`.
struct Stage {
    // With `sound`, the ball plays into a recording silent output and reads stored settings.
    explicit Stage(const std::string& scene = "MainScene", bool sound = false)
        : owned(platform::EngineSetup::headless()
                    .with(sound ? platform::Systems::Physics | platform::Systems::Audio | platform::Systems::Settings
                                : platform::Systems::Physics)
                    .build()),
          engine(*owned) {
        platform::StaticFields::resetAll();
        audio = engine.system<platform::AudioSystem>();
        settings = engine.system<platform::SettingsStore>();
        scenes::registerAll(engine);
        engine.registerScene(scene, buildFixture);
        engine.loadScene(scene);
        engine.frame();
        ball = engine.find("Humanoid2/Sphere")->getComponent<game::Ball>();
        manager = engine.find("GameManager")->getComponent<game::GameManager>();
        slider = engine.find("Canvas/Slider")->getComponent<platform::Slider>();
        body = ball->sceneObject().getComponent<platform::Rigidbody>();
        bat = engine.find("Bat");
        ground = engine.find("Ground");
        // The driver's scene-load step may not run in a fixture without its controls' owner:
        // give the ball the controls it copies.
        for (auto [field, path] : {std::pair{&game::GameManager::swingButton, "Canvas/SwingButton"},
                                   std::pair{&game::GameManager::goButton, "Canvas/GoButton"},
                                   std::pair{&game::GameManager::powerSlider, "Canvas/Slider"},
                                   std::pair{&game::GameManager::retireButton, "Canvas/RetireButton"}})
            manager->*field = engine.find(path);
        manager->hitSlider = slider;
        ball->swingButton = manager->swingButton;
        ball->goButton = manager->goButton;
        ball->powerSlider = manager->powerSlider;
        ball->retireButton = manager->retireButton;
    }

    // The ball in flight after a release, `t` seconds since it.
    void pitch(float t = 0) {
        ball->sceneObject().transform().setPosition({0.8f, 0.6f, 6.0f});
        ball->time = t;
    }
    void meet(SceneObject* obj) {
        auto* c = obj->getComponent<platform::Collider>();
        ball->onTriggerEnter(*c);
    }
    void hitAt(float t, float v) {
        slider->setValueWithoutNotify(v);
        pitch(t);
        meet(bat);
    }
    // A target box standing at `at`: `name` carries the collider; with `parentName` it is the
    // child of a plain parent object, as the city's buildings are.
    SceneObject* target(const std::string& name, Vec3 at, Vec3 size, const std::string& parentName = "") {
        SceneObject* parent = parentName.empty() ? nullptr : engine.createObject(parentName);
        SceneObject* o = engine.createObject(name, parent);
        o->transform().setPosition(at);
        o->addComponent<platform::BoxCollider>(size);
        return o;
    }
    int activeBlocks() const {
        int n = 0;
        for (auto& b : ball->poolObjList)
            if (b && b->activeSelf()) ++n;
        return n;
    }

    // The sounds the ball played, by clip name.
    std::vector<std::string> played() const {
        std::vector<std::string> out;
        if (!audio) return out;
        for (const auto& ev : static_cast<platform::SilentOutput&>(audio->output()).events())
            if (ev.kind != platform::AudioEvent::Kind::Stop && ev.source.find("Sphere") != std::string::npos)
                out.push_back(ev.clip);
        return out;
    }
    void clearSounds() {
        if (audio) static_cast<platform::SilentOutput&>(audio->output()).clearEvents();
    }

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
};

}  // namespace balltest
