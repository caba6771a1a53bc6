#pragma once
// A small stage for the driver's own tests: the driver, the controls and labels it finds, a
// batter with head bone, hats and uniforms, a pitcher with its ball, and the two cameras.
#include <string>

#include "StageFixture.h"
#include "game/stage/Humanoid2.h"
#include "game/targets/Robot.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "scenes/characters/Characters.h"

namespace stage_test {

inline const char* const kHats[] = {"SombreroHat", "TopHat", "WizardsHat", "BaseballHat", "ChristmasHat"};
inline const char* const kUniforms[] = {"uniform", "uniform2", "uniform3", "uniform4", "uniform5"};

struct DriverOptions {
    bool robot = false;  // adds "Robot" with its ball and controller
};

// Robot pitcher's controller: "Idle" and a throw, with the "Stop" flag it raises on the mound
// (the `Robot` behaviour on it tells the driver when it stands there).
inline std::shared_ptr<platform::AnimatorController> robotController() {
    auto c = platform::AnimatorController::make("Robot");
    c->addBool("Pit");
    c->addBool("Stop");
    c->addBool("Start");
    c->addState("Walk");
    c->addState("Idle");
    c->addState("Pit");
    c->setDefaultState("Walk");
    c->addTransition("Walk", "Idle").whenTrue("Stop");
    c->addTransition("Idle", "Pit").whenTrue("Pit");
    c->addTransition("Pit", "Idle").whenFalse("Pit");
    return c;
}

inline platform::SceneObject* addBall(platform::Engine& e, platform::SceneObject* parent) {
    auto* ball = e.createObject("Sphere", parent);
    ball->addComponent<platform::MeshRenderer>(platform::Primitive::Sphere)->setEnabled(false);
    ball->addComponent<platform::SphereCollider>(0.15f)->setTrigger(true);
    auto* body = ball->addComponent<platform::Rigidbody>();
    body->setMass(0.1f);
    body->setUseGravity(false);
    return ball;
}

inline void buildDriverStage(platform::Engine& e, DriverOptions options = {}) {
    auto* gm = e.createObject("GameManager");
    gm->addComponent<platform::AudioSource>()->playOnAwake = false;
    gm->addComponent<game::GameManager>();

    auto* canvas = e.createObject("Canvas");
    for (const char* name : {"TimeTMP", "FinishTMP", "LimitBallNumTMP"})
        e.createObject(name, canvas)->addComponent<platform::Label>();
    canvas->child("FinishTMP")->getComponent<platform::Label>()->setEnabled(false);
    for (const char* name : {"SwingButton", "GoButton", "Image", "RawImage", "RetireButton", "RetirePanel"})
        e.createObject(name, canvas);
    e.createObject("Slider", canvas)->addComponent<platform::Slider>();

    auto* h = e.createObject("Humanoid");
    auto* o = h;
    for (const char* b : {"Root", "J_Bip_C_Hips", "J_Bip_C_Spine", "J_Bip_C_Chest", "J_Bip_C_UpperChest",
                          "J_Bip_C_Neck", "J_Bip_C_Head"})
        o = e.createObject(b, o);
    for (const char* hat : kHats) e.createObject(hat, o)->setActive(false);
    for (const char* u : kUniforms) e.createObject(u, h)->setActive(false);

    auto* pitcher = e.createObject("Humanoid2");
    pitcher->transform().setPosition({0.8f, 0, 6.6f});
    pitcher->transform().setEulerAngles({0, 180, 0});
    pitcher->addComponent<platform::Animator>(scenes::pitcherController());
    pitcher->addComponent<game::Humanoid2>();
    addBall(e, pitcher)->transform().setLocalPosition({0.25f, 1.1f, 0.2f});

    if (options.robot) {
        auto* robot = e.createObject("Robot");
        robot->transform().setPosition({-3, 0, 10});
        robot->addComponent<platform::Animator>(robotController());
        robot->addComponent<game::Robot>();
        addBall(e, robot)->transform().setLocalPosition({0, 2, 0});
    }

    e.createObject("StartingCamera")->addComponent<platform::Camera>();
    e.createObject("Ball Camera")->addComponent<platform::Camera>()->setEnabled(false);
    e.createObject("BGM")->addComponent<platform::AudioSource>()->playOnAwake = false;
}

// A driver stage registered under `sceneName` (so the scene-name rules apply), loaded and
// started; with `settings` false the engine has no settings store.
struct DriverStage : StageEngine {
    explicit DriverStage(const std::string& sceneName = "DriverStage", DriverOptions options = {},
                         bool withSettings = true, const std::function<void(platform::SettingsStore&)>& prepare = {})
        : StageEngine(withSettings) {
        if (settings && prepare) prepare(*settings);
        engine.registerScene(sceneName, [options](platform::Engine& e) { buildDriverStage(e, options); });
        load(sceneName);
    }
    game::GameManager& gm() const { return *driver(); }
    // Ends the intro as the batter's `Starting` does.
    void endIntro() {
        find("StartingCamera")->getComponent<platform::Camera>()->setEnabled(false);
        engine.frame();
    }
    platform::Label& label(const std::string& name) const {
        return *find("Canvas/" + name)->getComponent<platform::Label>();
    }
    // A control of the canvas, shown or hidden.
    platform::SceneObject* control(const std::string& name) const { return find("Canvas")->child(name); }
    platform::SceneObject* anyChild(const std::string& parent, const std::string& name) const {
        return find(parent)->findDescendant(name);
    }
};

}  // namespace stage_test
