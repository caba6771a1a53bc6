/*
 * Drives one ball from pitch to reset. Each frame it spins, tracks the distance and checks whether
 * the ball has gone past or fallen out. Trigger contacts go through an ordered rule table that
 * picks at most one effect by the met object's name and the ball's current flags. Effects act at
 * once, then queue the later steps by name with `invoke`: camera, extra explosions, scene change
 * and finally `DestCamera`, which ends the show and resets the ball. `hitFlag`, `isGround` and
 * `countFlag` hold the phase, while crush and distance totals go to statics of the manager.
 */
#include "game/special/BallExtra.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "game/special/StageExtraGameManager.h"
#include "game/stage/AreaCrush.h"
#include "game/state/Matching.h"
#include "game/state/SceneGate.h"
#include "game/state/Scenes.h"
#include "game/state/StageTable.h"
#include "game/state/StoredSettings.h"
#include "game/state/Wrapping.h"
#include "game/targets/Collapse.h"
#include "game/targets/DebrisLines.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

namespace game {

using platform::SceneObject;
using platform::Vec3;

namespace {

// The sideways push by the time since the release. Upper bounds are inclusive; those with
// nines are the single-precision values one step below the tenth next to them.
struct SideRow {
    // Rows must stay in ascending order, because the lookup takes the first bound not below the
    // time: 1.7 s passes the first row and gets -200.
    float upTo;
    float force;
};
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr SideRow kSideTable[] = {
    {1.5999999f, -240}, {1.8f, -200}, {1.9999999f, -160}, {2.1999998f, -120}, {2.3999999f, -80},
    {2.6f, -40},        {2.8f, 0},    {3.0f, 40},         {3.1999998f, 80},   {3.3999999f, 120},
    {3.6f, 160},        {3.8f, 200},  {kInf, 220},
};

// What the landing's area crush takes apart.
const std::vector<std::string_view> kAreaCrushNames = {"005339", "civilian", "church", "building", "Box"};

}  // namespace

// Order matters, since the first rule that fits wins. The row letters must stay unique because
// `onTriggerEnter` finds the effect again by letter. A rule refused by its guard lets the search
// go on, so a bat met again after the hit ends at 'G' and does nothing.
const std::vector<BallExtra::ImpactRule>& BallExtra::impactRules() {
    static const std::vector<ImpactRule> rules = {
        {'A', NameTest::Is, {"Bat"}, &BallExtra::notHit, &BallExtra::hit},
        // Any name with "Ground" in it lands the ball, not only the ground itself.
        {'B', NameTest::Contains, {"Ground"}, &BallExtra::notLanded, &BallExtra::landing},
        {'C', NameTest::Contains, {"005339", "civilian", "church", "building"}, nullptr, &BallExtra::crushBuilding},
        {'D', NameTest::Contains, {"akagi"}, nullptr, &BallExtra::carrier},
        {'E', NameTest::Contains, {"tanker", "starship"}, nullptr, &BallExtra::bigShip},
        // The goal; a debris block is named after the same resource and is never the goal.
        {'F', NameTest::Contains, {"Cube"}, &BallExtra::notDebris, &BallExtra::goal},
        {'G', NameTest::Contains, {}, nullptr, nullptr},  // anything else
    };
    return rules;
}

// `invoke` finds its target by these names, so a method queued by name anywhere in this class has
// to be listed here under the same spelling.
BallExtra::BallExtra() {
    BB_EXPOSE(ResetAll);
    BB_EXPOSE(CreateCamera);
    BB_EXPOSE(MoveFaceCamera);
    BB_EXPOSE(DestCamera);
    BB_EXPOSE(Sound);
    BB_EXPOSE(Explosion);
    BB_EXPOSE(MoveScene);
}

float BallExtra::SidewaysForce(float t) {
    for (const SideRow& row : kSideTable)
        if (t <= row.upTo) return row.force;
    // Only a NaN time gets this far, as every other value is covered by the infinite last bound.
    return kSideTable[std::size(kSideTable) - 1].force;
}

// Starts at the second row because the lower end is the bound of the row before. With this table
// the window is 2.6 to 2.8; exactly 2.6 still belongs to the -40 row.
BallBase::Window BallExtra::straightWindow() const {
    for (std::size_t i = 1; i < std::size(kSideTable); ++i)
        if (kSideTable[i].force == 0) return {kSideTable[i - 1].upTo, kSideTable[i].upTo};
    return {0, 0};
}

// For example 2.7 s has no push and is Perfect, 2.5 s (-40) is Good, 2.25 s (-120) is Early and
// 3.3 s (120) is Late.
BallBase::Timing BallExtra::timingAt(float t) {
    const float side = SidewaysForce(t);
    if (side == 0) return Timing::Perfect;
    if (std::abs(side) <= 80) return Timing::Good;
    return side < 0 ? Timing::Early : Timing::Late;
}

bool BallExtra::IsDebrisBlock(const SceneObject& o) {
    return o.getComponent<Collapse>() != nullptr;
}

// --- Small helpers ----------------------------------------------------------------------------

float BallExtra::sliderValue() const {
    // Without a manager or slider the hit is played as slider 0: the strongest forward push and no
    // lift.
    if (!manager || !manager->hitSlider) return 0;
    return manager->hitSlider->value();
}

void BallExtra::count(const SceneObject& where) {
    destroyNum = wrapAdd(destroyNum, 1);
    StageExtraGameManager::crushNum = wrapAdd(StageExtraGameManager::crushNum, 1);
    crushedAt(where.transform().position());
}

// Only hides and stops the ball. Its object stays active, and unlike a landing the body is not
// made kinematic.
void BallExtra::freeze() {
    if (mesh) mesh->setEnabled(false);
    if (auto* rb = body()) {
        rb->setVelocity(Vec3{});
        rb->setUseGravity(false);
    }
}

// One explosion comes now and three more at half-second steps, all due before `DestCamera` resets
// the ball at 2 s.
void BallExtra::bigShow() {
    invoke("DestCamera", kShowSeconds);
    spawn(superExplosion, sceneObject().transform().position());
    invoke("Explosion", 0.5f);
    invoke("Explosion", 1.0f);
    invoke("Explosion", 1.5f);
    freeze();
}

void BallExtra::showControls(bool on) {
    for (auto* o : {swingButton.get(), powerSlider.get(), retireButton.get()})
        if (o) o->setActive(on);
}

// --- Scene start --------------------------------------------------------------------------------

void BallExtra::start() {
    platform::Engine& e = engine();
    findSceneParts();
    loadEffects();
    superExplosion = loadResource("SuperExplosion");
    // With no manager in the scene the ball still runs, but its controls are not taken over and
    // the slider reads 0.
    if (SceneObject* gm = e.find("GameManager")) manager = gm->getComponent<StageExtraGameManager>();
    power = StageTable::active(e).power;
    if (manager) takeControls(*manager);
}

// --- Per frame ----------------------------------------------------------------------------------

void BallExtra::update() {
    const float dt = engine().deltaTime();
    platform::Transform& tf = sceneObject().transform();

    time += dt;
    // Comparing with the start position keeps a ball that has not been pitched yet from spinning;
    // after the hit the spin stops too.
    if (!hitFlag && tf.position() != startPos) tf.rotate(Vec3::right(), kSpinSpeed * dt, platform::Space::Self);

    // A missed ball comes back; it costs nothing.
    if (tf.position().z < -3) {
        // Listeners are told before the reset, while the ball is still behind the batter.
        if (onPassed) onPassed();
        ResetAll();
    }

    // In the finale stage a ball can drop without touching any ground, so no landing would end its
    // show. This takes one from the manager's count and ends the show directly, without the
    // two-second wait.
    if (StageTable::active(engine()).finale && tf.position().y < kLastStageFloor) {
        if (manager) manager->ballNum = wrapAdd(manager->ballNum, -1);
        DestCamera();
    }

    if (countFlag) {
        const Vec3 p = tf.position();
        const Vec3 b = batter ? batter->transform().position() : Vec3{};
        const float dx = p.x - b.x, dz = p.z - b.z;
        // Three times the level distance from the batter, height left out: 3 across and 4 ahead
        // show as 15. Without a batter it is measured from the world origin.
        distance = 3.0f * std::sqrt(dx * dx + dz * dz);
        if (distanceText) distanceText->setText(std::to_string(static_cast<int>(distance)));
    }
    if (destroyNumText) destroyNumText->setText(std::to_string(destroyNum));
}

// --- Impacts ------------------------------------------------------------------------------------

char BallExtra::matchRow(const SceneObject& met) const {
    const std::string& name = met.name();
    for (const ImpactRule& rule : impactRules()) {
        // A Contains rule with an empty name list fits every object, which is what makes the last
        // row a catch-all.
        const bool named = rule.test == NameTest::Is ? (!rule.names.empty() && name == rule.names.front())
                                                     : (rule.names.empty() || containsAny(name, rule.names));
        if (!named) continue;
        if (rule.guard && !(this->*rule.guard)(met)) continue;
        return rule.row;
    }
    return '\0';
}

void BallExtra::onTriggerEnter(platform::Collider& other) {
    SceneObject& met = other.sceneObject();
    engine().log().info("BallExtra", met.name());
    // The row is settled before any effect runs, so the flags an effect changes cannot lead to a
    // second rule for the same contact.
    const char row = matchRow(met);
    for (const ImpactRule& rule : impactRules())
        if (rule.row == row) {
            if (rule.effect) (this->*rule.effect)(met);
            return;
        }
}

std::optional<Vec3> BallExtra::steadyHitForce(float t, float v) const {
    return Vec3{SidewaysForce(t), v * 100 * power, power * 120 + (1 - v) * 60 * power};
}

void BallExtra::hit(SceneObject& bat) {
    // Set first: from here on the bat's rule is refused, so one swing cannot push the ball twice.
    hitFlag = true;
    if (auto* capsule = bat.getComponent<platform::CapsuleCollider>()) capsule->setEnabled(false);
    playOnce(sound3);
    invoke("Sound", 1.0f);
    platform::Rigidbody* rb = body();
    const float v = sliderValue();
    if (rb) {
        // The slider trades distance for height. At 0 the ball gets 180 times the power forward
        // and no lift; at 1 it gets 120 forward and 100 upward.
        rb->setUseGravity(true);
        // No random part and no sweet spot: the same swing always sends the ball the same way.
        rb->addForce({0, 0, power * 120 + (1 - v) * 60 * power});
        rb->addForce({0, v * 100 * power, 0});
        if (const float side = SidewaysForce(time); side != 0) rb->addForce({side, 0, 0});
    }
    spawn(obj3, sceneObject().transform().position());
    invoke("CreateCamera", 1.0f);
    // Starts the distance display in `update`, which runs until the landing clears the flag.
    countFlag = true;
    setBatterBool("Rest", true);
    if (onHitTiming) onHitTiming(timingAt(time), false);
}

void BallExtra::landing(SceneObject&) {
    // Blocks a second landing on another ground object and silences the `Sound` call still pending
    // from the hit.
    isGround = true;
    playOnce(sound1);
    // The fraction is dropped, so 57.9 adds 57 to the total, and the label is set to that same
    // number.
    const int whole = static_cast<int>(distance);
    StageExtraGameManager::totalDistance = wrapAdd(StageExtraGameManager::totalDistance, whole);
    countFlag = false;
    if (distanceText) distanceText->setText(std::to_string(whole));
    invoke("DestCamera", kShowSeconds);
    spawn(obj1, sceneObject().transform().position());
    if (mesh) mesh->setEnabled(false);
    if (auto* rb = body()) {
        rb->setVelocity(Vec3{});
        rb->setKinematic(true);
    }
    areaCrush();
}

void BallExtra::areaCrush() {
    // The stage's reach, as the stage ball's landing.
    crushWithin(engine(), sphere(), sceneObject().transform().position(), StageTable::active(engine()).areaCrushFactor,
                [this](platform::Collider& c) {
                    SceneObject& o = c.sceneObject();
                    const std::string name = o.name();
                    // These names are tested first, so an object that also contains "Zobj" or
                    // "akagi" is crushed and counted, not just pushed. Several objects in reach
                    // each count.
                    if (containsAny(name, kAreaCrushNames)) {
                        engine().log().info("BallExtra", name);
                        debris(o);
                        count(o);
                        // For these names the whole parent is hidden, not just the part with the
                        // collider; one without a parent is hidden itself.
                        const bool byParent = contains(name, "building") || contains(name, "Box");
                        SceneObject* gone = byParent && o.parent() ? o.parent() : &o;
                        gone->setActive(false);
                    } else if (contains(name, "Zobj")) {
                        if (auto* rb = o.getComponent<platform::Rigidbody>()) rb->addForce({0, 200, 0});
                        spawn(obj1, o.transform().position());
                        engine().destroy(&o, 3.0f);
                    } else if (contains(name, "akagi")) {
                        if (auto* rb = o.getComponent<platform::Rigidbody>()) rb->addForce({100, 100, 100});
                    }
                });
}

void BallExtra::debris(SceneObject& target) {
    auto* box = target.getComponent<platform::BoxCollider>();
    // A target without a box collider, or an unloaded block resource, gives no blocks; the crush
    // itself has already been counted by the callers.
    if (!box || cube.empty()) return;
    // New blocks each time: the extra stage keeps no pool. Each retires by itself a few seconds
    // later, and the play lasts a minute.
    // In the target's own colour, as the stage balls' blocks are.
    const platform::MeshRenderer* look = DebrisLines::lookOf(target);
    DebrisLines::lay(box->size(), box->bounds().center, 1.0f, [&](Vec3 at) {
        if (SceneObject* block = spawn(cube, at)) DebrisLines::tint(*block, look);
        return true;
    });
}

// Neither stops the ball nor queues a reset, so one flight can go through several buildings and
// count each; the show ends with a later contact or fall.
void BallExtra::crushBuilding(SceneObject& met) {
    count(met);
    playOnce(sound2);
    if (contains(met.name(), "building") && met.parent()) met.parent()->setActive(false);
    met.setActive(false);
    spawn(obj1, sceneObject().transform().position());
    debris(met);
}

// Ends the flight like a landing, but adds no distance and counts no crush; the carrier is pushed
// away and not hidden.
void BallExtra::carrier(SceneObject& met) {
    playOnce(sound1);
    invoke("DestCamera", kShowSeconds);
    spawn(obj1, sceneObject().transform().position());
    freeze();
    if (auto* rb = met.getComponent<platform::Rigidbody>()) rb->addForce({100, 100, 100});
}

void BallExtra::bigShip(SceneObject&) {
    // The ship takes the blow and stays: nothing is counted or hidden.
    playOnce(sound1);
    bigShow();
}

void BallExtra::goal(SceneObject&) {
    playOnce(sound1);
    setBatterBool("Joy", true);
    bigShow();
    // Due 0.2 s before the `DestCamera` queued by `bigShow`, so the ending is requested before the
    // ball would be reset.
    invoke("MoveScene", kGoalDelay);
}

// --- Deferred effects and cameras ----------------------------------------------------------------

void BallExtra::Sound() {
    // Runs 1 s after the hit and stays silent when the ball has landed by then.
    if (!isGround) playOnce(sound4);
}

void BallExtra::MoveScene() {
    SceneGate::Load(engine(), Scenes::End, className());
}

// Due 1 s after the hit, with the face camera following at 1.8 s. A contact right at the hit
// queues `DestCamera` for 2 s, so the camera is still opened before it is closed.
void BallExtra::CreateCamera() {
    if (ballCamera) ballCamera->setEnabled(true);
    invoke("MoveFaceCamera", 0.8f);
    showControls(false);
}

// Common end of every show, whether queued by a contact or called from `update`. It undoes the
// hit: bat contact counts again, controls return, both batter poses are cleared and the face
// camera goes back to its fixed place. `ResetAll` comes last.
void BallExtra::DestCamera() {
    hitFlag = false;
    if (ballCamera) ballCamera->setEnabled(false);
    showControls(true);
    setBatterBool("Rest", false);
    setBatterBool("Joy", false);
    if (faceCamera) {
        faceCamera->transform().setPosition({0.685f, 1.034f, -0.01f});
        faceCamera->transform().setEulerAngles({-23.555f, -90, 0});
    }
    ResetAll();
}

}  // namespace game
