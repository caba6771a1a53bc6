#include "game/stage/Ball.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "game/stage/GameManager.h"
#include "game/state/Scenes.h"
#include "game/state/StoredSettings.h"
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

// Counters are 32-bit and wrap rather than overflow.
int wrapAdd(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

bool contains(std::string_view name, std::string_view part) {
    return name.find(part) != std::string_view::npos;
}

bool containsAny(std::string_view name, const std::vector<std::string_view>& parts) {
    for (auto p : parts)
        if (contains(name, p)) return true;
    return false;
}

// The sideways push of a hit by the time since the release, and the sweet spots. Upper
// bounds are inclusive and are the single-precision values the timing has always used.
struct SideRow {
    float upTo;
    bool push;
    float offset;  // the push is (r + offset, 0, 0)
    bool sweet;
};
constexpr float kInf = std::numeric_limits<float>::infinity();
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
    return kSideTable[std::size(kSideTable) - 1];
}

// What the landing's area crush takes apart, and what it lifts.
const std::vector<std::string_view> kAreaCrushNames = {
    "005339",      "civilian", "church", "building", "Box",    "Nimitz", "AlamoCorvette", "Food_market",
    "Gas_station", "Hospital", "Motel",  "Stadium",  "School", "castle", "crusader",      "sentinel"};
const std::vector<std::string_view> kZombieNames = {"Zobj", "Zombie"};

float slideStepX(float x) {
    return x - 350.0f;
}

// The colour a target is drawn in (its own renderer, its parent's or its first child's), so
// its rubble falls in the building's own colours; none for a target drawn by nothing.
const platform::MeshRenderer* lookOf(const SceneObject& target) {
    if (auto* m = target.getComponent<platform::MeshRenderer>()) return m;
    if (const SceneObject* p = target.parent())
        if (auto* m = p->getComponent<platform::MeshRenderer>()) return m;
    for (const SceneObject* c : target.children())
        if (auto* m = c->getComponent<platform::MeshRenderer>()) return m;
    return nullptr;
}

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

    time += dt;
    if (hitFlag) hitTime += dt;

    if (!hitFlag && tf.position() != startPos) tf.rotate(Vec3::right(), kSpinSpeed * dt, platform::Space::Self);

    if (row.finale && destroyNum > 2 && happyFlag) {
        invoke("HappyEnd", 1.0f);
        happyFlag = false;
    }

    if (homerunFlag) {
        if (row.fighter) fighterChange();
        if (row.cutin == StageTable::Cutin::InFlight) stage5Cutin();
    }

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
    Vec3 b = batter ? batter->transform().position() : Vec3{};
    float dx = p.x - b.x, dz = p.z - b.z;
    distance = 3.0f * std::sqrt(dx * dx + dz * dz);
    if (distanceText) distanceText->setText(std::to_string(static_cast<int>(distance)));
}

void Ball::showCrushCount() {
    if (!destroyNumText) return;
    int shown = destroyNum;
    if (stage().robot) {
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

Ball::Timing Ball::timingAt(float t) {
    const SideRow& row = sideRowFor(t);
    if (row.sweet) return Timing::Perfect;
    if (!row.push || std::abs(row.offset) <= 80) return Timing::Good;
    return row.offset < 0 ? Timing::Early : Timing::Late;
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

void Ball::raiseRecord() {
    const int whole = static_cast<int>(distance);
    if (GameManager::highDistance < whole) GameManager::highDistance = whole;
}

int Ball::debris(SceneObject& target, float step) {
    auto* box = target.getComponent<platform::BoxCollider>();
    if (!box) return 0;
    // Blocks before the last one taken are all in use, so the search for the next free block
    // goes on from there: one pass over the pool per crush.
    std::size_t next = 0;
    const platform::MeshRenderer* look = lookOf(target);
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
        if (look)
            if (auto* drawn = block->getComponent<platform::MeshRenderer>())
                drawn->color = {look->color.r, look->color.g, look->color.b, 1};
        block->setActive(true);
        return true;
    });
}

void Ball::hit(SceneObject& bat) {
    hitFlag = true;
    if (auto* capsule = bat.getComponent<platform::CapsuleCollider>()) capsule->setEnabled(false);
    playOnce(sound3);
    platform::Rigidbody* rb = body();
    if (rb) rb->setUseGravity(true);
    const float v = sliderValue();
    auto r = [&] { return engine().random().range(-20.0f, 20.0f); };
    auto push = [&](Vec3 f) {
        if (rb) rb->addForce(f);
    };

    const StageTable::Row& row = stage();
    if (row.steadyHit) {
        push({0, 0, power * 120 + (1 - v) * 60 * power});
        push({0, v * 100 * power * row.lift, 0});
    } else {
        const float forward = r();
        push({0, 0, (forward + 120) * power + (1 - v) * 60 * power});
        const float up = r();
        push({0, (up + 100) * v * power, 0});
    }

    const SideRow& side = sideRowFor(time);
    if (side.push) push({r() + side.offset, 0, 0});
    if (side.sweet) {
        push({0, 0, 120});
        // Only the top step of the slider makes a home run; it is decided at the hit.
        if (static_cast<double>(v) > 0.9) {
            GameManager::homerunNum = wrapAdd(GameManager::homerunNum, 1);
            homerunFlag = true;
        }
    }

    spawn(obj3, sceneObject().transform().position());
    invoke("CreateCamera", 1.0f);
    countFlag = true;
    setBatterBool("Rest", true);
    if (onHitTiming) onHitTiming(timingAt(time), homerunFlag);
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
    auto* world = engine().system<platform::PhysicsWorld>();
    auto* own = sphere();
    if (!world || !own) return;
    // The collider's own radius field, not scaled by the object (game/stage/StageTuning.h).
    const float radius = own->radius() * stage().areaCrushFactor;
    // Handles: a crush may hide or remove what later entries point at.
    std::vector<platform::Handle<platform::Collider>> found;
    for (platform::Collider* c : world->overlapSphere(sceneObject().transform().position(), radius))
        found.emplace_back(c);
    for (auto& h : found) {
        platform::Collider* c = h.get();
        if (!c) continue;
        SceneObject& o = c->sceneObject();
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
    }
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
    auto* world = engine().system<platform::PhysicsWorld>();
    auto* own = sphere();
    if (!world || !own) return;
    std::vector<platform::Handle<platform::Collider>> found;
    for (platform::Collider* c : world->overlapSphere(sceneObject().transform().position(), own->radius() * 20.0f))
        found.emplace_back(c);
    for (auto& h : found) {
        platform::Collider* c = h.get();
        if (!c || !contains(c->sceneObject().name(), "spaceship")) continue;
        SceneObject& ship = c->sceneObject();
        count(&ship);
        tankerFlag = true;
        spawn(superExplosion, ship.transform().position());
        hide(&ship);
    }
}

// --- Stage-specific effects -----------------------------------------------------------------------

void Ball::fighterChange() {
    if (!(homerunFlag && hitFlag && hitTimeFlag && !isGround && hitTime > 2.0f && sliderValue() > 0.34f)) return;
    if (mesh) mesh->setEnabled(false);
    if (SceneObject* zero = sceneObject().child("zero")) zero->setActive(true);
    if (zeroMesh) zeroMesh->setEnabled(true);
    sceneObject().transform().setRotation(startAngle);
    const Vec3 at = sceneObject().transform().position();
    spawn(obj3, at);
    spawn(zerosen, at);
    hitTimeFlag = false;
}

void Ball::HappyEnd() {
    engine().loadScene(Scenes::Last2);
}

void Ball::Fireworks() {
    playOnce(fireworksSound);
    if (!ballCamera) return;
    const platform::Transform& cam = ballCamera->transform();
    spawn(fireworks, cam.position() + cam.forward() * 3.0f);
}

// --- Cameras ------------------------------------------------------------------------------------

void Ball::CreateCamera() {
    if (!isGround) playOnce(sound4);
    if (ballCamera) ballCamera->setEnabled(true);
    invoke("MoveFaceCamera", 0.8f);
    for (auto* o : {swingButton.get(), powerSlider.get(), retireButton.get()})
        if (o) o->setActive(false);
}

void Ball::DestCamera() {
    hitTime = 0;
    hitTimeFlag = true;
    if (manager) manager->ballNum = wrapAdd(manager->ballNum, -1);
    hitFlag = false;
    if (ballCamera) ballCamera->setEnabled(false);
    if (swingButton) swingButton->setActive(true);
    if (powerSlider) powerSlider->setActive(true);
    if (retireButton && StoredSettings(engine()).get(StoredSettings::firstplay) == 0) retireButton->setActive(true);
    setBatterBool("Rest", false);
    setBatterBool("Joy", false);
    if (faceCamera) {
        faceCamera->transform().setPosition({0.685f, 1.034f, -0.01f});
        faceCamera->transform().setEulerAngles({-23.555f, -90, 0});
    }
    tankerFlag = false;
    homerunFlag = false;
    ResetAll();
}

// --- Home-run cut-in ----------------------------------------------------------------------------

void Ball::cutinSlide() {
    fadeOutFlag = true;
    if (!cutin || !cutinChar) return;
    if (auto* img = cutin->getComponent<platform::Image>()) img->setEnabled(true);
    if (auto* img = cutinChar->getComponent<platform::Image>()) img->setEnabled(true);
    platform::Transform& ch = cutinChar->transform();
    const Vec3 band = cutin->transform().localPosition();
    const Vec3 pos = ch.localPosition();
    if (pos.x > band.x)
        ch.setLocalPosition({slideStepX(pos.x), pos.y, 0});
    else
        ch.setLocalPosition(band);
}

void Ball::cutinTakeDown() {
    if (!cutin || !cutinChar) {
        fadeOutFlag = false;
        homerunFlag = false;
        return;
    }
    if (auto* img = cutinChar->getComponent<platform::Image>()) img->setEnabled(false);
    auto* rt = cutin->getComponent<platform::RectTransform>();
    platform::Vec2 size = rt ? rt->sizeDelta() : platform::Vec2{};
    if (rt && size.y > 0) {
        rt->setSizeDelta({size.x, size.y - 300.0f});
        return;
    }
    if (rt) rt->setSizeDelta(cutinStartSize);
    if (auto* img = cutin->getComponent<platform::Image>()) img->setEnabled(false);
    cutinChar->transform().setLocalPosition(cutinCharStartPos);
    fadeOutFlag = false;
    homerunFlag = false;
}

void Ball::landingCutin() {
    if (!(homerunFlag && isGround)) return;
    cutinCount += engine().deltaTime();
    if (cutinCount < 1.0f) {
        cutinSlide();
    } else if (fadeOutFlag) {
        cutinTakeDown();
        if (!fadeOutFlag) cutinCount = 0;
    }
}

void Ball::stage5Cutin() {
    if (!homerunFlag || sliderValue() <= 0.34f) return;
    if (hitTime > 2.5f && hitTime < 3.5f)
        cutinSlide();
    else if (hitTime >= 3.5f && fadeOutFlag)
        cutinTakeDown();
}

}  // namespace game
