// The resources the stages create by name: the debris block "Cube" and the effects. Each
// retires itself: the block hides after 3 to 5 s (so the balls' pools can place it again),
// the effects remove themselves on their own timers.
#include <string>

#include "game/targets/Collapse.h"
#include "game/targets/DestroyFireworks.h"
#include "game/targets/Explosion.h"
#include "game/targets/Explosion9.h"
#include "game/targets/Kaku.h"
#include "game/targets/SuperExplosion.h"
#include "game/targets/Zerosen.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "scenes/SceneRegistry.h"
#include "scenes/StageLayers.h"
#include "scenes/ZeroFighter.h"

namespace {

using platform::Color;
using platform::Engine;
using platform::SceneObject;
using platform::Vec3;

// A debris block: a small dynamic box on the debris layer, which the balls never meet.
SceneObject* buildCube(Engine& e) {
    SceneObject* o = e.createObject("Cube");
    o->setLayer(scenes::StageLayers::kDebris);
    // One object per block (the pools hold hundreds): the unit box and its drawing both take
    // the block's size from its scale.
    o->transform().setLocalScale({0.9f, 0.9f, 0.9f});
    o->addComponent<platform::BoxCollider>(Vec3{1, 1, 1});
    auto* rb = o->addComponent<platform::Rigidbody>();
    rb->setMass(0.5f);
    // Rubble drops and settles without tumbling: a resting block goes to sleep sooner, which
    // takes about a fifth off a crush-heavy play's frame time.
    rb->setFreezeRotation(true);
    o->addComponent<platform::MeshRenderer>(platform::Primitive::Box, Color{0.58f, 0.56f, 0.52f, 1});
    o->addComponent<game::Collapse>();
    return o;
}

// A ball of fire and a burst of sparks; the behaviour decides how long it stays.
template <class Retire>
SceneObject* effect(Engine& e, const char* name, float size, Color core, Color sparks, int count) {
    SceneObject* o = e.createObject(name);
    // Effects have no collider, so the fireball may simply be the scaled object itself.
    o->transform().setLocalScale({size, size, size});
    o->addComponent<platform::MeshRenderer>(platform::Primitive::Sphere, core);
    auto* burst = o->addComponent<platform::ParticleEmitter>();
    burst->color = sparks;
    burst->count = count;
    burst->lifetime = 0.8f;
    burst->speed = size * 2.0f;
    burst->size = size * 0.15f;
    burst->looping = false;
    o->addComponent<Retire>();
    return o;
}

constexpr Color kFire{1.0f, 0.55f, 0.1f, 0.9f};
constexpr Color kSpark{1.0f, 0.85f, 0.3f, 1};
constexpr Color kSmoke{0.35f, 0.33f, 0.3f, 0.8f};

SceneObject* buildBigExplosion(Engine& e) { return effect<game::Explosion>(e, "BigExplosion", 6, kFire, kSpark, 60); }
SceneObject* buildExploson10(Engine& e) { return effect<game::Explosion9>(e, "Exploson10", 10, kFire, kSmoke, 120); }
SceneObject* buildEffect(Engine& e) { return effect<game::Explosion>(e, "Effect", 1.2f, Color{1, 1, 0.8f, 0.9f}, kSpark, 20); }
SceneObject* buildSuperExplosion(Engine& e) {
    return effect<game::SuperExplosion>(e, "SuperExplosion", 18, kFire, kSpark, 200);
}
SceneObject* buildKaku(Engine& e) { return effect<game::Kaku>(e, "Kaku", 12, Color{0.9f, 0.3f, 0.9f, 0.9f}, kSpark, 150); }
// The fireworks go off 3 units in front of the ball camera: a small flash and a spray of fine
// sparks, so the view stays on the stage behind them (a fireball that close would fill it).
SceneObject* buildEffect07(Engine& e) {
    SceneObject* o = effect<game::DestroyFireworks>(e, "Effect_07", 0.3f, Color{0.7f, 0.85f, 1.0f, 0.8f},
                                                    Color{1, 0.4f, 0.8f, 1}, 90);
    auto* sparks = o->getComponent<platform::ParticleEmitter>();
    sparks->speed = 5.0f;  // world units, like the particles' size
    sparks->size = 0.15f;
    sparks->lifetime = 1.0f;
    return o;
}

// The fighter plane a stage-5 home run sends off: it flies straight on for 5 s.
SceneObject* buildZero(Engine& e) {
    SceneObject* o = e.createObject("zero");
    scenes::addZeroFighterParts(e, o);
    o->addComponent<game::Zerosen>();
    return o;
}

scenes::PrefabRegistration cube("Cube", buildCube);
scenes::PrefabRegistration bigExplosion("BigExplosion", buildBigExplosion);
scenes::PrefabRegistration exploson10("Exploson10", buildExploson10);
scenes::PrefabRegistration effectFx("Effect", buildEffect);
scenes::PrefabRegistration superExplosion("SuperExplosion", buildSuperExplosion);
scenes::PrefabRegistration kaku("Kaku", buildKaku);
scenes::PrefabRegistration effect07("Effect_07", buildEffect07);
scenes::PrefabRegistration zero("zero", buildZero);

} // namespace
