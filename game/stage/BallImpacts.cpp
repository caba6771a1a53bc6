// What the ball crushes: the impact rules by the met object's name, the landing with its area
// crush, the debris of what it meets, and the big targets that stop it for their show.
#include "game/stage/Ball.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "game/stage/AreaCrush.h"
#include "game/stage/GameManager.h"
#include "game/stage/StageTuning.h"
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

// What the landing's area crush takes apart, and what it lifts.
const std::vector<std::string_view> kAreaCrushNames = {
    "005339",      "civilian", "church", "building", "Box",    "Nimitz", "AlamoCorvette", "Food_market",
    "Gas_station", "Hospital", "Motel",  "Stadium",  "School", "castle", "crusader",      "sentinel"};
const std::vector<std::string_view> kZombieNames = {"Zobj", "Zombie"};

}  // namespace

// The rules, in the order they are tried. Rows A and B have a flag guard: a second contact with
// the bat or the ground falls through and, matching nothing, is ignored. The big targets that
// stop the ball (E, H, I, J) have one too: a ball that hangs in the sky for the show of the
// ship it hit can be flown into by another ship (the invader stage's fleets keep flying), and
// that one must not start a second show, whose hand-back would cost a second ball and reset
// the next pitch in the middle of its flight.
const std::vector<Ball::ImpactRule>& Ball::impactRules() {
    static const std::vector<ImpactRule> rules = {
        {'A', Stage::Any, NameTest::Is, {"Bat"}, &Ball::notHit, &Ball::hit},
        {'B', Stage::Any, NameTest::Is, {"Ground"}, &Ball::notLanded, &Ball::landing},
        {'C',
         Stage::Any,
         NameTest::Contains,
         {"005339", "civilian", "church", "building", "castle", "crusader", "sentinel"},
         nullptr,
         &Ball::crushBuilding},
        {'D', Stage::Any, NameTest::Contains, {"Nimitz", "AlamoCorvette"}, nullptr, &Ball::crushShip},
        {'E', Stage::Bay, NameTest::Contains, {"tanker"}, &Ball::notInShow, &Ball::crushTanker},
        {'F',
         Stage::Bay,
         NameTest::Contains,
         {"Box", "Building", "Food_market", "Gas_station", "Hospital", "Motel", "Stadium", "School",
          "Ferris Wheel FBX"},
         nullptr,
         &Ball::crushBayTarget},
        {'G', Stage::Bay, NameTest::Contains, {}, nullptr, nullptr},  // the bay ignores the rest
        {'H', Stage::NotBay, NameTest::Contains, {"Lucrehulk"}, &Ball::notInShow, &Ball::crushLucrehulk},
        {'I', Stage::NotBay, NameTest::Contains, {"spaceship"}, &Ball::notInShow, &Ball::crushSpaceship},
        {'J', Stage::NotBay, NameTest::Contains, {"starship"}, &Ball::notInShow, &Ball::crushStarship},
        {'K', Stage::Any, NameTest::Contains, {}, nullptr, nullptr},  // anything else
    };
    return rules;
}

// --- Impacts ------------------------------------------------------------------------------------

char Ball::matchRow(std::string_view name) const {
    const bool bay = stage().impacts == StageTable::Impacts::Bay;
    for (const ImpactRule& rule : impactRules()) {
        if (rule.stage == Stage::Bay && !bay) continue;
        if (rule.stage == Stage::NotBay && bay) continue;
        bool named = rule.test == NameTest::Is ? (!rule.names.empty() && name == rule.names.front())
                                               : (rule.names.empty() || containsAny(name, rule.names));
        if (!named) continue;
        if (rule.guard && !(this->*rule.guard)()) continue;
        return rule.row;
    }
    return '\0';
}

void Ball::onTriggerEnter(platform::Collider& other) {
    SceneObject& met = other.sceneObject();
    const std::string name = met.name();  // the met object may be renamed or hidden below
    platform::ObjectRef metRef(&met);

    // The fighter look of stage 5 ends at the first ground or big-ship contact.
    const StageTable::Row& here = stage();
    if (here.fighter && (name == "Ground" || contains(name, "starship") || contains(name, "Lucrehulk")))
        if (zeroMesh) zeroMesh->setEnabled(false);

    const char row = matchRow(name);
    for (const ImpactRule& rule : impactRules())
        if (rule.row == row) {
            if (rule.effect) (this->*rule.effect)(met);
            break;
        }

    // The mothership is met by any of its parts: its hierarchy root carries the name.
    if (here.finale && metRef) {
        SceneObject* root = metRef.get();
        while (root->parent()) root = root->parent();
        if (root->name() == "Sky_Cruiser") mothership(*metRef);
    }
}

void Ball::count(const SceneObject* where) {
    destroyNum = wrapAdd(destroyNum, 1);
    GameManager::crushNum = wrapAdd(GameManager::crushNum, 1);
    crushedAt(where ? where->transform().position() : sceneObject().transform().position());
}

void Ball::stop() {
    if (mesh) mesh->setEnabled(false);
    if (auto* rb = body()) {
        rb->setVelocity(Vec3{});
        rb->setUseGravity(false);
    }
}

void Ball::bigShow(float destDelay) {
    playOnce(sound1);
    tankerFlag = true;
    handBackAfter(destDelay);
    spawn(superExplosion, sceneObject().transform().position());
}

void Ball::handBackAfter(float delay) {
    // One pitch, one hand-back, one ball used: a ball that lands in the physics step in which
    // it crushes a big target (the ground and a ship's hull met at once), or meets several
    // parts of the mothership, is handed back by the request it already has. A second one
    // would cost a second ball and reset the next pitch in mid-flight.
    if (!isInvoking("DestCamera")) invoke("DestCamera", delay);
}

void Ball::triple() {
    invoke("Explosion", 0.5f);
    invoke("Explosion", 1.0f);
    invoke("Explosion", 1.5f);
}

int Ball::debris(SceneObject& target, float step) {
    auto* box = target.getComponent<platform::BoxCollider>();
    if (!box) return 0;
    // Blocks before the last one taken are all in use, so the search for the next free block
    // goes on from there: one pass over the pool per crush.
    std::size_t next = 0;
    const platform::MeshRenderer* look = DebrisLines::lookOf(target);
    return DebrisLines::lay(box->size(), box->bounds().center, step, [&](Vec3 at) {
        SceneObject* block = nullptr;
        for (; next < poolObjList.size() && !block; ++next)
            if (SceneObject* b = poolObjList[next].get(); b && !b->activeSelf()) block = b;
        if (!block) return false;
        // A block that retired mid-fall comes back as the resource made it: upright and still.
        block->transform().setPositionAndRotation(at, platform::Quat::identity());
        if (auto* rb = block->getComponent<platform::Rigidbody>()) {
            rb->setVelocity(Vec3{});
            rb->setAngularVelocity(Vec3{});
        }
        DebrisLines::tint(*block, look);
        block->setActive(true);
        return true;
    });
}

void Ball::landing(SceneObject&) {
    const Vec3 at = sceneObject().transform().position();
    const StageTable::Row& row = stage();
    if (homerunFlag && row.landingFireworks) {
        if (ballCamera) {
            const platform::Transform& cam = ballCamera->transform();
            spawn(fireworks, cam.position() + cam.forward() * 3.0f);
        }
        playOnce(fireworksSound);
        for (float t : {0.4f, 0.8f, 1.2f, 1.6f, 2.0f, 2.4f, 2.8f}) invoke("Fireworks", t);
    }
    isGround = true;
    playOnce(sound1);
    raiseRecord();
    countFlag = false;
    if (distanceText) distanceText->setText(std::to_string(static_cast<int>(distance)));
    handBackAfter(4.0f);
    spawn(row.fighter && sliderValue() > 0.34f ? kaku : obj2, at);
    if (mesh) mesh->setEnabled(false);
    if (auto* rb = body()) {
        rb->setVelocity(Vec3{});
        rb->setKinematic(true);
    }
    setBatterBool("Joy", true);
    areaCrush();
}

void Ball::areaCrush() {
    crushWithin(engine(), sphere(), sceneObject().transform().position(), stage().areaCrushFactor,
                [this](platform::Collider& c) {
                    SceneObject& o = c.sceneObject();
                    const std::string& name = o.name();
                    if (containsAny(name, kAreaCrushNames)) {
                        destroyNum = wrapAdd(destroyNum, 1);
                        crushedAt(o.transform().position());
                        engine().log().info("Ball", name);
                        debris(o, 1.0f);
                        GameManager::crushNum = wrapAdd(GameManager::crushNum, 1);
                        const bool byParent = contains(name, "building") || contains(name, "Box");
                        hide(byParent && o.parent() ? o.parent() : &o);
                    } else if (containsAny(name, kZombieNames)) {
                        count(&o);
                        if (auto* rb = o.getComponent<platform::Rigidbody>()) rb->addForce({0, 1000, 0});
                        engine().destroy(&o, 3.0f);
                    }
                });
}

void Ball::crushBuilding(SceneObject& met) {
    count();
    spawn(obj1, sceneObject().transform().position());
    playOnce(sound2);
    debris(met, 1.0f);
    hide(contains(met.name(), "building") && met.parent() ? met.parent() : &met);
}

void Ball::crushShip(SceneObject& met) {
    playOnce(sound1);
    spawn(obj1, sceneObject().transform().position());
    hide(&met);
}

void Ball::crushTanker(SceneObject& met) {
    count();
    setBatterBool("Joy", true);
    bigShow(2.0f);
    triple();
    stop();
    hide(&met);
}

void Ball::crushBayTarget(SceneObject& met) {
    destroyNum = wrapAdd(destroyNum, 1);
    crushedAt(met.transform().position());
    playOnce(sound2);
    engine().log().info("Ball", "Crush");
    GameManager::crushNum = wrapAdd(GameManager::crushNum, 1);
    spawn(obj1, sceneObject().transform().position());
    debris(met, 0.1f);
    hide(&met);
}

void Ball::crushLucrehulk(SceneObject& met) {
    count();
    bigShow(2.0f);
    triple();
    stop();
    hide(&met);
}

void Ball::crushSpaceship(SceneObject& met) {
    raiseRecord();
    setBatterBool("Joy", true);
    count();
    bigShow(2.0f);
    fleetCrush();
    stop();
    hide(&met);
}

void Ball::crushStarship(SceneObject& met) {
    raiseRecord();
    setBatterBool("Joy", true);
    count();
    bigShow(4.0f);
    triple();
    stop();
    hide(&met);
}

void Ball::mothership(SceneObject&) {
    // The met part stays visible: the whole ship goes up in the explosions.
    setBatterBool("Joy", true);
    count();
    bigShow(4.0f);
    triple();
    stop();
}

void Ball::fleetCrush() {
    crushWithin(engine(), sphere(), sceneObject().transform().position(), tuning::kFleetCrushFactor,
                [this](platform::Collider& c) {
                    SceneObject& ship = c.sceneObject();
                    if (!contains(ship.name(), "spaceship")) return;
                    count(&ship);
                    tankerFlag = true;
                    spawn(superExplosion, ship.transform().position());
                    hide(&ship);
                });
}

}  // namespace game
