/*
 * Sorts the ball's trigger contacts by name and supplies the hooks that the shared landing uses
 * for its area crush. A bat hit turns the slider and the clock into forces and schedules the sound
 * and the ball camera. Houses met on the way do not end the flight, while the ground, the
 * battleship and the tanker stop the ball and schedule DestCamera.
 */
#include "game/special/Scene20Ball.h"

#include <iterator>
#include <limits>
#include <string>

#include "game/stage/GameManager.h"
#include "game/state/Matching.h"
#include "platform/engine/Engine.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Slider.h"

namespace game {

using platform::SceneObject;
using platform::Vec3;

namespace {

// Upper bounds inclusive, single precision; the push is (x, 0, 0), none in the straight row.
struct SideRow {
    float upTo;
    bool push;
    float x;
};
// Rows must stay in ascending order, because the lookup takes the first whose bound is not below
// the time. At 1.6 s the 1.5 row fails and the 1.7 row gives -200; at 2.6 s the 2.7 row gives no
// push at all.
constexpr SideRow kSideTable[] = {
    {1.5f, true, -240},
    {1.7f, true, -200},
    {1.9f, true, -160},
    {2.1f, true, -120},
    {2.3f, true, -80},
    {2.5f, true, -40},
    {2.7f, false, 0},
    {2.9f, true, 40},
    {3.1f, true, 80},
    {3.3f, true, 120},
    {3.5f, true, 160},
    {3.7f, true, 200},
    {std::numeric_limits<float>::infinity(), true, 220},
};

}  // namespace

Scene20Ball::Scene20Ball()
    : ReducedBall({.countsBalls = false, .retire = false, .faceCamera = {0.55f, 1.5f, -0.01f}}) {}

std::optional<Vec3> Scene20Ball::SidewaysForce(float t) {
    for (const SideRow& row : kSideTable)
        if (t <= row.upTo) return row.push ? std::optional<Vec3>(Vec3{row.x, 0, 0}) : std::nullopt;
    // A time that compares with nothing (not a number) takes the last row.
    return Vec3{std::prev(std::end(kSideTable))->x, 0, 0};
}

void Scene20Ball::start() {
    ReducedBall::start();
    superExplosion = loadResource("SuperExplosion");
}

void Scene20Ball::onTriggerEnter(platform::Collider& other) {
    SceneObject& met = other.sceneObject();
    const std::string& name = met.name();
    // The first test that matches is the only one.
    if (name == "Bat" && !hitFlag)
        hitScene20(met);
    else if (name == "Ground" && !isGround)
        land();
    else if (isHouse(name))
        crushHouse(met);
    else if (contains(name, "akagi"))
        hitAkagi(met);
    else if (contains(name, "tanker"))
        crushTanker();
}

void Scene20Ball::hitScene20(SceneObject& bat) {
    hitFlag = true;
    if (auto* capsule = bat.getComponent<platform::CapsuleCollider>()) capsule->setEnabled(false);
    playOnce(sound3);
    invoke("Sound", kSoundDelay);
    platform::Rigidbody* rb = body();
    const float v = sliderValue();
    if (rb) {
        rb->setUseGravity(true);
        // The slider trades forward force for lift: 0 gives 180 forward and none upward, 0.25
        // gives 165 and 25, and 1 gives 120 and 100.
        rb->addForce({0, 0, (1 - v) * 60 + 120});
        rb->addForce({0, v * 100, 0});
        if (const auto side = SidewaysForce(time)) rb->addForce(*side);
    }
    spawn(obj3, sceneObject().transform().position());
    invoke("CreateCamera", kCameraDelay);
    countFlag = true;
    setBatterBool("Rest", true);
}

// Neither halt nor DestCamera is called here, so one flight can crush several houses.
void Scene20Ball::crushHouse(SceneObject& met) {
    count();
    playOnce(sound2);
    // A "building" takes its parent out of sight too; the other houses vanish alone.
    if (contains(met.name(), "building") && met.parent()) hide(met.parent());
    hide(&met);
    spawn(obj1, sceneObject().transform().position());
    debris(met, 1.0f);
}

void Scene20Ball::crushTanker() {
    // The tanker stays in sight and is not counted: it goes up in the explosions.
    playOnce(sound1);
    invoke("DestCamera", kTankerDestDelay);
    spawn(superExplosion, sceneObject().transform().position());
    triple();
    halt();
    if (auto* rb = body()) rb->setUseGravity(false);
}

// An object without a parent is never a target. That is what lets areaHidden hand the parent to
// land without a null check, so the two must change together.
bool Scene20Ball::areaTarget(const SceneObject& o) const {
    const SceneObject* parent = o.parent();
    return parent && contains(parent->name(), "Building");
}

SceneObject* Scene20Ball::areaHidden(SceneObject& o) const {
    return o.parent();
}

std::string Scene20Ball::areaLog(const SceneObject& o) const {
    return o.name();
}

}  // namespace game
