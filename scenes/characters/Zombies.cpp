#include "scenes/characters/Zombies.h"
#include "scenes/stages/WorldProps.h"

#include <cmath>

#include "game/targets/Zombie.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Figure.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/SkinnedMesh.h"
#include "scenes/sounds/SoundBank.h"
#include "scenes/stages/StageLayers.h"

namespace scenes {

using platform::AnimationClip;
using platform::Color;
using platform::Engine;
using platform::Primitive;
using platform::SceneObject;
using platform::Vec3;

namespace {

// The body the bat and the landings meet, from the knees up.
constexpr Vec3 kBodySize{0.6f, 1.7f, 0.5f};
constexpr float kBodyLift = 0.3f;

struct Look {
    Color skin, shirt, trousers;
};
constexpr Look kLooks[] = {
    {{0.52f, 0.66f, 0.45f, 1}, {0.45f, 0.3f, 0.22f, 1}, {0.2f, 0.22f, 0.3f, 1}},
    {{0.6f, 0.68f, 0.55f, 1}, {0.5f, 0.12f, 0.14f, 1}, {0.25f, 0.2f, 0.16f, 1}},
    {{0.45f, 0.58f, 0.5f, 1}, {0.25f, 0.32f, 0.45f, 1}, {0.18f, 0.18f, 0.2f, 1}},
    {{0.62f, 0.62f, 0.5f, 1}, {0.62f, 0.6f, 0.52f, 1}, {0.3f, 0.26f, 0.2f, 1}},
    {{0.5f, 0.6f, 0.4f, 1}, {0.28f, 0.4f, 0.26f, 1}, {0.35f, 0.3f, 0.26f, 1}},
};

// Degrees: the legs shuffle; the arms stay out in front as they are built. Two bones only: a
// crowd of them walks all play long.
std::shared_ptr<AnimationClip> walkClip() {
    auto c = AnimationClip::make("Walk", 1.4f, true);
    c->eulerKey("LegL", 0, {-20, 0, 0}).eulerKey("LegL", 0.7f, {18, 0, 0}).eulerKey("LegL", 1.4f, {-20, 0, 0});
    c->eulerKey("LegR", 0, {18, 0, 0}).eulerKey("LegR", 0.7f, {-20, 0, 0}).eulerKey("LegR", 1.4f, {18, 0, 0});
    return c;
}

}  // namespace

std::shared_ptr<platform::AnimatorController> zombieController() {
    static const std::shared_ptr<AnimationClip> walk = walkClip();
    auto c = platform::AnimatorController::make("Zombie");
    c->addState("Walk", walk);
    c->setDefaultState("Walk");
    return c;
}

SceneObject* buildZombie(Engine& e, const std::string& name, Vec3 foot, int look, bool animated, SceneObject* parent) {
    const Look& l = kLooks[static_cast<unsigned>(look) % std::size(kLooks)];
    // The figure (assets/characters/zombie.glb), stooped, arms out, in this one's clothes.
    SceneObject* z = platform::Figures::create(e, "zombie", parent);
    z->setName(name);
    z->setTag("Enemy");
    z->setLayer(StageLayers::kDead);
    z->transform().setPosition(foot);
    z->transform().lookAt({0, foot.y, 0});
    if (SceneObject* corpse = z->child("Corpse"))
        if (auto* mesh = corpse->getComponent<platform::SkinnedMesh>()) {
            mesh->setMaterialColor("Skin", l.skin);
            mesh->setMaterialColor("Shirt", l.shirt);
            mesh->setMaterialColor("Trousers", l.trousers);
        }

    // The body does not fall and does not meet the ground (scenes/stages/StageLayers.h): the game
    // walks it on the level, and a crowd standing on the ground would cost a contact each
    // every step. Batted or lifted it sails off, slowing, and is removed.
    auto* shape = z->addComponent<platform::BoxCollider>(kBodySize);
    shape->setCenter({0, kBodyLift + kBodySize.y / 2, 0});
    auto* body = z->addComponent<platform::Rigidbody>();
    body->setMass(kZombieMass);
    body->setUseGravity(false);
    body->setDrag(kZombieDrag);
    // It walks upright; the game turns it to face the batter.
    body->setFreezeRotation(true);
    z->addComponent<platform::AudioSource>()->playOnAwake = false;
    if (animated) {
        auto* animator = z->addComponent<platform::Animator>(zombieController());
        animator->play("Walk", static_cast<float>(look % 7) / 7.0f);
    } else {
        // Caught in mid-stride: seen from afar, across the town.
        z->child("LegL")->transform().setLocalEulerAngles({-15, 0, 0});
        z->child("LegR")->transform().setLocalEulerAngles({15, 0, 0});
    }
    z->addComponent<game::Zombie>()->sound1 = SoundBank::clip("zombieHit", "ZombieHit");
    return z;
}

}  // namespace scenes
