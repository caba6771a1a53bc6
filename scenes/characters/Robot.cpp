#include "scenes/characters/Robot.h"

#include <string>

#include "game/stage/StageTuning.h"
#include "game/targets/Robot.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Figure.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/stages/StageBall.h"
#include "scenes/stages/WorldProps.h"

namespace scenes {

using platform::AnimationClip;
using platform::AnimatorController;
using platform::Color;
using platform::Engine;
using platform::Primitive;
using platform::SceneObject;
using platform::Vec3;
namespace t = game::tuning;

namespace {

// The machine stands about 4.6 tall; "Body" carries everything drawn and turns it (the walk
// faces the way it goes, on the mound it turns to the batter).
constexpr float kShoulderHeight = 3.55f;
constexpr float kArmLength = 2.0f;

// Body yaw in the robot's own frame: 0 while it walks along its heading; on the mound its
// heading is -x, and 270 turns it to face the batter (-z).
constexpr float kFacingBatter = 270.0f;

std::shared_ptr<AnimationClip> pose(const char* name, float length, bool loop, float bodyYaw) {
    auto c = AnimationClip::make(name, length, loop);
    c->eulerKey("Body", 0, {0, bodyYaw, 0});
    return c;
}

}  // namespace

std::shared_ptr<AnimatorController> robotController() {
    auto c = AnimatorController::make("Robot");
    for (const char* b : {"Start", "Stop", "Pit"}) c->addBool(b);

    // Waiting in the dark: a slow hum of the head.
    auto wait = pose("Wait", 3.0f, true, 0);
    wait->eulerKey("Body/Head", 0, {0, -20, 0})
        .eulerKey("Body/Head", 1.5f, {0, 20, 0})
        .eulerKey("Body/Head", 3.0f, {0, -20, 0});

    // Heavy strides: the legs swing from the hips, the arms against them, the body dips.
    auto walk = pose("Walk", 1.0f, true, 0);
    walk->eulerKey("Body/HipL", 0, {-25, 0, 0})
        .eulerKey("Body/HipL", 0.5f, {25, 0, 0})
        .eulerKey("Body/HipL", 1.0f, {-25, 0, 0});
    walk->eulerKey("Body/HipR", 0, {25, 0, 0})
        .eulerKey("Body/HipR", 0.5f, {-25, 0, 0})
        .eulerKey("Body/HipR", 1.0f, {25, 0, 0});
    walk->eulerKey("Body/ShoulderL", 0, {20, 0, 0})
        .eulerKey("Body/ShoulderL", 0.5f, {-20, 0, 0})
        .eulerKey("Body/ShoulderL", 1.0f, {20, 0, 0});
    walk->eulerKey("Body/ShoulderR", 0, {-20, 0, 0})
        .eulerKey("Body/ShoulderR", 0.5f, {20, 0, 0})
        .eulerKey("Body/ShoulderR", 1.0f, {-20, 0, 0});
    walk->positionKey("Body", 0, {0, 0, 0})
        .positionKey("Body", 0.25f, {0, -0.12f, 0})
        .positionKey("Body", 0.5f, {0, 0, 0})
        .positionKey("Body", 0.75f, {0, -0.12f, 0})
        .positionKey("Body", 1.0f, {0, 0, 0});

    // On the mound its heading is reversed at once; the body keeps looking the way it walked,
    // then turns to the batter.
    auto arrive = pose("Arrive", 0.6f, false, 180);
    arrive->eulerKey("Body", 0.6f, {0, kFacingBatter, 0});
    arrive->event(0.6f, "Stop");

    auto idle = pose("Idle", 2.0f, true, kFacingBatter);
    idle->eulerKey("Body/Head", 0, {0, 0, 0})
        .eulerKey("Body/Head", 1.0f, {6, 0, 0})
        .eulerKey("Body/Head", 2.0f, {0, 0, 0});

    // The throw: the right arm swings back, over the top, and bowls the ball out low in front
    // at the release (2.2 s); the body leans into it.
    auto pit = pose("Pit", t::kPitchClipSeconds, false, kFacingBatter);
    pit->eulerKey("Body/ShoulderR", 0, {0, 0, 0})
        .eulerKey("Body/ShoulderR", 1.1f, {70, 0, 0})
        .eulerKey("Body/ShoulderR", 1.8f, {-160, 0, 0})
        .eulerKey("Body/ShoulderR", t::kPitchReleaseAt, {-75, 0, 0})
        .eulerKey("Body/ShoulderR", t::kPitchClipSeconds, {0, 0, 0});
    pit->eulerKey("Body/Torso", 0, {0, 0, 0})
        .eulerKey("Body/Torso", 1.8f, {-8, 0, 0})
        .eulerKey("Body/Torso", t::kPitchReleaseAt, {18, 0, 0})
        .eulerKey("Body/Torso", t::kPitchClipSeconds, {0, 0, 0});

    c->addState("Wait", wait);
    c->addState("Walk", walk);
    c->addState("Arrive", arrive);
    c->addState("Idle", idle);
    c->addState("Pit", pit);
    c->setDefaultState("Wait");
    c->addTransition("Wait", "Walk").whenTrue("Start");
    c->addTransition("Walk", "Arrive").whenTrue("Stop");
    c->addTransition("Arrive", "Idle").atExit(1.0f);
    c->addTransition("Idle", "Pit").whenTrue("Pit");
    c->addTransition("Pit", "Idle").whenFalse("Pit");
    return c;
}

SceneObject* buildRobot(Engine& e) {
    // The figure (assets/characters/robot.glb): "Body" carries everything drawn, the legs from
    // the hips, the torso, the head and the long arms on their own bones.
    SceneObject* robot = platform::Figures::create(e, "robot");
    robot->setName("Robot");
    robot->transform().setPosition(kRobotWaitPosition);
    robot->transform().setEulerAngles({0, 90, 0});  // heading +x, to the mound

    // The ball rests in its right hand, hidden until the release.
    SceneObject* ball = e.createObject("Sphere", robot);
    ball->transform().setLocalPosition({1.15f, kShoulderHeight - kArmLength - 0.45f, 0.1f});
    ball->transform().setLocalScale({t::kBallScale, t::kBallScale, t::kBallScale});
    ball->addComponent<platform::MeshRenderer>(Primitive::Sphere, Color::white())->setEnabled(false);
    auto* sphere = ball->addComponent<platform::SphereCollider>();
    sphere->setRadius(t::kBallColliderRadius);
    sphere->setTrigger(true);
    auto* rb = ball->addComponent<platform::Rigidbody>();
    rb->setMass(t::kBallMass);
    rb->setUseGravity(false);
    attachStageBall(e, ball);

    robot->addComponent<platform::Animator>(robotController());
    robot->addComponent<game::Robot>();
    return robot;
}

}  // namespace scenes
