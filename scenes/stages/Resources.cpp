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
#include "scenes/kit/SceneRegistry.h"
#include "scenes/stages/EffectLooks.h"
#include "scenes/stages/StageLayers.h"
#include "scenes/stages/freet/ZeroFighter.h"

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
    // Drawn as a broken chunk of its own size and tilt (the ball tints it the crushed
    // building's colour), so a crush leaves rubble rather than a row of cubes.
    o->addComponent<platform::MeshRenderer>(platform::Primitive::Box, Color{0.58f, 0.56f, 0.52f, 1})->rubble = true;
    o->addComponent<game::Collapse>();
    return o;
}

// An effect: its look (scenes/stages/EffectLooks.cpp) and the behaviour that decides how long it stays.
template <class Retire>
SceneObject* effect(Engine& e, const char* name, void (*look)(SceneObject&)) {
    SceneObject* o = e.createObject(name);
    look(*o);
    o->addComponent<Retire>();
    return o;
}

SceneObject* buildBigExplosion(Engine& e) {
    return effect<game::Explosion>(e, "BigExplosion", scenes::looks::crush);
}
SceneObject* buildExploson10(Engine& e) {
    return effect<game::Explosion9>(e, "Exploson10", scenes::looks::landing);
}
SceneObject* buildEffect(Engine& e) {
    return effect<game::Explosion>(e, "Effect", scenes::looks::contact);
}
SceneObject* buildSuperExplosion(Engine& e) {
    return effect<game::SuperExplosion>(e, "SuperExplosion", scenes::looks::bigBlast);
}
SceneObject* buildKaku(Engine& e) {
    return effect<game::Kaku>(e, "Kaku", scenes::looks::mushroom);
}
SceneObject* buildEffect07(Engine& e) {
    return effect<game::DestroyFireworks>(e, "Effect_07", scenes::looks::fireworks);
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

}  // namespace
