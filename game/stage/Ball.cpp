// The ball's hit and flight: its rest and pitch, the hit by the bat with the sideways table
// and the sweet spots, the measured distance and the counters on screen.
#include "game/stage/Ball.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "game/stage/GameManager.h"
#include "game/state/Matching.h"
#include "game/state/Scenes.h"
#include "game/state/StoredSettings.h"
#include "game/state/Wrapping.h"
#include "game/targets/DebrisLines.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace game {

using platform::SceneObject;
using platform::Vec3;
namespace {

// The sideways push of a hit by the time since the release, and the sweet spots. Upper
// bounds are inclusive and are the single-precision values the timing has always used.
struct SideRow {
    float upTo;
    // When false, the hit gets no sideways force at all and draws no random number for one.
    bool push;
    float offset;  // the push is (r + offset, 0, 0)
    bool sweet;
};
constexpr float kInf = std::numeric_limits<float>::infinity();
// Rows must stay in rising order of upTo, because the lookup takes the first one that fits. A hit
// at 2.6 fails the 2.5 row and lands in the 2.6999998 row, which is straight and sweet.
constexpr SideRow kSideTable[] = {
    {1.4999999f, true, -220, false}, {1.6999999f, true, -200, false}, {1.8999999f, true, -160, false},
    {1.9999999f, true, -120, true},  {2.1999998f, true, -120, false}, {2.3999999f, true, -80, false},
    {2.5f, true, -40, false},        {2.6999998f, false, 0, true},    {2.8f, true, 40, false},
    {3.0f, true, 80, false},         {3.1999998f, true, 120, false},  {3.3f, true, 120, true},
    {3.5f, true, 160, false},        {4.5f, true, 200, false},        {kInf, true, 220, false},
};

const SideRow& sideRowFor(float t) {
    for (const auto& row : kSideTable)
        if (t <= row.upTo) return row;
    // The last row's infinite bound catches every ordinary time, so only a NaN, which fails each
    // comparison, gets here.
    return kSideTable[std::size(kSideTable) - 1];
}

}  // namespace

Ball::Ball() {
    BB_EXPOSE(ResetAll);
    BB_EXPOSE(Homerun);
    BB_EXPOSE(Sound);
    BB_EXPOSE(CreateCamera);
    BB_EXPOSE(MoveFaceCamera);
    BB_EXPOSE(DestCamera);
    BB_EXPOSE(Explosion);
    BB_EXPOSE(Fireworks);
    BB_EXPOSE(HappyEnd);
}

// --- Small helpers ----------------------------------------------------------------------------

const StageTable::Row& Ball::stage() const {
    return StageTable::active(engine());
}

float Ball::sliderValue() const {
    // Without a slider the hit counts as the lowest step, which gives the strongest forward push
    // and no lift.
    if (!manager || !manager->hitSlider) return 0;
    return manager->hitSlider->value();
}

void Ball::hide(SceneObject* obj) {
    if (obj) obj->setActive(false);
}

// --- Scene start --------------------------------------------------------------------------------

void Ball::start() {
    platform::Engine& e = engine();
    auto load = [this](const char* name) { return loadResource(name); };
    SceneObject& self = sceneObject();

    const StageTable::Row& row = stage();
    findSceneParts();
    loadEffects();
    superExplosion = load("SuperExplosion");
    if (row.fighter)
        if (SceneObject* zero = self.child("zero")) zeroMesh = zero->getComponent<platform::MeshRenderer>();
    if (SceneObject* gm = e.find("GameManager")) manager = gm->getComponent<GameManager>();
    homerunFlag = false;
    happyFlag = true;
    if (row.cutin != StageTable::Cutin::None) {
        cutin = e.find("Canvas/ImageCutin");
        cutinChar = e.find("Canvas/ImageCutinChar");
        if (cutin)
            if (auto* rt = cutin->getComponent<platform::RectTransform>()) cutinStartSize = rt->sizeDelta();
        if (cutinChar) cutinCharStartPos = cutinChar->transform().localPosition();
    }
    kaku = load("Kaku");
    fireworks = load("Effect_07");
    hitTime = 0;
    hitTimeFlag = true;
    startAngle = self.transform().rotation();
    tankerFlag = false;
    power = row.power;
    zerosen = load("zero");
    if (manager) takeControls(*manager);
    cutinCount = 0;

    makePool();
}

void Ball::makePool() {
    // The whole debris pool is made now, so a crush costs no object creation.
    poolObjList.clear();
    if (cube.empty()) return;
    poolObjList.reserve(kPoolSize);
    for (int i = 0; i < kPoolSize; ++i) {
        SceneObject* block = engine().instantiate(cube, startPos);
        // A failed instantiate ends the filling early, so the pool may hold fewer than kPoolSize
        // blocks. Go by the list's size, not the constant.
        if (!block) break;
        block->setActive(false);
        poolObjList.emplace_back(block);
    }
}

// --- Per frame ----------------------------------------------------------------------------------

void Ball::update() {
    const float dt = engine().deltaTime();
    platform::Transform& tf = sceneObject().transform();
    const StageTable::Row& row = stage();

    // This is the clock hit() looks up in the sideways table, so it has to run on during the
    // pitch; hitTime advances only once the ball is struck.
    time += dt;
    if (hitFlag) hitTime += dt;

    // The ball spins only on its way to the batter. The comparison with startPos is exact, so a
    // resting ball must be put back on precisely that position to stay still.
    if (!hitFlag && tf.position() != startPos) tf.rotate(Vec3::right(), kSpinSpeed * dt, platform::Space::Self);

    // The third crush starts the ending, one second later. Clearing happyFlag keeps the following
    // frames from queuing it again.
    if (row.finale && destroyNum > 2 && happyFlag) {
        invoke("HappyEnd", 1.0f);
        happyFlag = false;
    }

    if (homerunFlag) {
        if (row.fighter) fighterChange();
        if (row.cutin == StageTable::Cutin::InFlight) stage5Cutin();
    }

    // A ball that gets behind the batter costs one ball. The listener is told first, while ballNum
    // still has its old value. The test runs every frame, so it relies on ResetAll moving the ball
    // back, or each further frame would take another.
    if (tf.position().z < -3) {
        if (onPassed) onPassed();
        if (manager) manager->ballNum = wrapAdd(manager->ballNum, -1);
        ResetAll();
    }

    if (tf.position().y < row.fallFloor) DestCamera();

    if (countFlag) updateDistance();
    showCrushCount();

    if (row.cutin == StageTable::Cutin::Landing) landingCutin();
}

void Ball::updateDistance() {
    Vec3 p = sceneObject().transform().position();
    // Without a batter the distance is measured from the world origin.
    Vec3 b = batter ? batter->transform().position() : Vec3{};
    float dx = p.x - b.x, dz = p.z - b.z;
    // Height is left out and the ground distance is tripled: 30 across and 40 forward is 50 units,
    // shown as 150. The text drops the fraction.
    distance = 3.0f * std::sqrt(dx * dx + dz * dz);
    if (distanceText) distanceText->setText(std::to_string(static_cast<int>(distance)));
}

void Ball::showCrushCount() {
    if (!destroyNumText) return;
    int shown = destroyNum;
    if (stage().robot) {
        // The robot stage shows the sum for both balls, 3 and 4 giving 7. It starts from zero
        // because this ball's own count would be added twice if it is one of the two looked up.
        shown = 0;
        SceneObject* robotBall = engine().find("Robot/Sphere");
        SceneObject* pitcherBall = pitcher ? pitcher->child("Sphere") : nullptr;
        for (SceneObject* o : {robotBall, pitcherBall})
            if (o)
                if (auto* b = o->getComponent<Ball>()) shown = wrapAdd(shown, b->destroyNum);
    }
    destroyNumText->setText(std::to_string(shown));
}

// --- The alternative hit ------------------------------------------------------------------------

void Ball::Homerun() {
    if (anim) anim->setFloat("Speed", 1.0f);
    playOnce(sound3);
    Sound();
    platform::Rigidbody* rb = body();
    const float v = sliderValue();
    if (rb) {
        rb->setUseGravity(true);
        // Unlike hit(), this draws no random numbers and ignores the timing: forward and lift
        // depend only on power and slider, and the sideways push below is a fixed -80.
        rb->addForce({0, 0, power * 120 + (1 - v) * 60 * power});
        rb->addForce({0, v * 100 * power, 0});
        rb->addForce({-80, 0, 0});
    }
    spawn(obj3, sceneObject().transform().position());
    invoke("CreateCamera", 1.0f);
    countFlag = true;
    setBatterBool("Rest", true);
}

void Ball::Sound() {
    playOnce(sound6);
}

BallBase::Window Ball::straightWindow() const {
    // Starts at the second row because the window opens at the previous row's bound. With the
    // present table it returns 2.5 to 2.6999998, the start exclusive and the end inclusive.
    for (std::size_t i = 1; i < std::size(kSideTable); ++i)
        if (!kSideTable[i].push) return {kSideTable[i - 1].upTo, kSideTable[i].upTo};
    return {0, 0};
}

Ball::Timing Ball::timingAt(float t) {
    const SideRow& row = sideRowFor(t);
    // Sweet is tested first, since two sweet rows also push by 120 and would otherwise be called
    // early or late. So 1.95 is Perfect, 2.1 (offset -120) is Early, 2.3 (offset -80) is still
    // Good and 3.1 is Late.
    if (row.sweet) return Timing::Perfect;
    if (!row.push || std::abs(row.offset) <= 80) return Timing::Good;
    return row.offset < 0 ? Timing::Early : Timing::Late;
}

void Ball::raiseRecord() {
    const int whole = static_cast<int>(distance);
    // Compared in whole units, so 150.9 does not beat a record of 150.
    if (GameManager::highDistance < whole) GameManager::highDistance = whole;
}

void Ball::hit(SceneObject& bat) {
    hitFlag = true;
    // With its collider off, the bat cannot touch the ball again during the rest of this swing.
    if (auto* capsule = bat.getComponent<platform::CapsuleCollider>()) capsule->setEnabled(false);
    playOnce(sound3);
    platform::Rigidbody* rb = body();
    if (rb) rb->setUseGravity(true);
    const float v = sliderValue();
    // Each call draws afresh, so forward, lift and sideways pushes vary independently of one
    // another.
    auto r = [&] { return engine().random().range(-20.0f, 20.0f); };
    auto push = [&](Vec3 f) {
        if (rb) rb->addForce(f);
    };

    const StageTable::Row& row = stage();
    if (row.steadyHit) {
        push({0, 0, power * 120 + (1 - v) * 60 * power});
        push({0, v * 100 * power * row.lift, 0});
    } else {
        // The slider trades forward push for lift. At power 1 and slider 0.5, forward is 130 to
        // 170 and lift 40 to 60; at slider 0 there is no lift whatever the draw.
        const float forward = r();
        push({0, 0, (forward + 120) * power + (1 - v) * 60 * power});
        const float up = r();
        push({0, (up + 100) * v * power, 0});
    }

    const SideRow& side = sideRowFor(time);
    // The scatter of 20 is smaller than the smallest offset of 40, so a pushed ball keeps its
    // row's side: at 2.3 the push is between -100 and -60.
    if (side.push) push({r() + side.offset, 0, 0});
    if (side.sweet) {
        // The sweet bonus is a flat forward push, not scaled by power or slider.
        push({0, 0, 120});
        // Only the top step of the slider makes a home run; it is decided at the hit.
        if (static_cast<double>(v) > 0.9) {
            GameManager::homerunNum = wrapAdd(GameManager::homerunNum, 1);
            homerunFlag = true;
        }
    }

    spawn(obj3, sceneObject().transform().position());
    invoke("CreateCamera", 1.0f);
    // From the next update on, the distance is measured and shown every frame.
    countFlag = true;
    setBatterBool("Rest", true);
    // Comes last so that the listener gets homerunFlag after this hit has decided it, and a timing
    // taken from the same clock value as the push.
    if (onHitTiming) onHitTiming(timingAt(time), homerunFlag);
}

}  // namespace game
