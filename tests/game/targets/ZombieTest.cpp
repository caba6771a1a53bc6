// The zombie: it walks at the batter and turns to her, holds still at her feet and while the
// ball camera is on, and the bat knocks it away once, with its effect and its sound.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/targets/Zombie.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentOutput.h"
#include "platform/engine/StaticFields.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/settings/SettingsStore.h"
#include "scenes/sounds/SoundBank.h"
#include "tests/game/stage/core/StageFixture.h"

namespace {

using platform::SceneObject;
using platform::Vec3;

constexpr float kMass = 5.0f;
constexpr float kStep = 1.0f / 60.0f;

// The batter at the origin, the ball camera (off), a bat out of the way, and one zombie at
// `at` facing `yaw`, its body floating without gravity as the stage's do.
struct ZombieStage : stage_test::StageEngine {
    explicit ZombieStage(Vec3 at, float yaw = 180, bool se = true) {
        if (!se) settings->setInt("se", 0);
        engine.registerScene("Zombies", [=](platform::Engine& e) {
            e.createObject("Humanoid");
            e.createObject("Ball Camera")->addComponent<platform::Camera>()->setEnabled(false);
            SceneObject* bat = e.createObject("Bat");
            bat->transform().setPosition({50, 0, -50});
            bat->addComponent<platform::CapsuleCollider>(0.1f, 1.8f, 2)->setTrigger(true);
            bat->addComponent<platform::Rigidbody>()->setKinematic(true);
            SceneObject* z = e.createObject("Zombie_1");
            z->transform().setPosition(at);
            z->transform().setEulerAngles({0, yaw, 0});
            z->addComponent<platform::BoxCollider>(Vec3{0.6f, 1.7f, 0.5f})->setCenter({0, 0.95f, 0});
            auto* body = z->addComponent<platform::Rigidbody>();
            body->setMass(kMass);
            body->setUseGravity(false);
            body->setFreezeRotation(true);
            z->addComponent<platform::AudioSource>()->playOnAwake = false;
            z->addComponent<game::Zombie>()->sound1 = scenes::SoundBank::clip("zombieHit", "ZombieHit");
        });
        load("Zombies");
        zombie = find("Zombie_1")->getComponent<game::Zombie>();
    }
    SceneObject* self() const { return &zombie->sceneObject(); }
    Vec3 position() const { return self()->transform().position(); }
    platform::Camera* ballCamera() const { return find("Ball Camera")->getComponent<platform::Camera>(); }
    int sounds() const {
        int n = 0;
        auto* audio = engine.system<platform::AudioSystem>();
        for (const auto& ev : static_cast<platform::SilentOutput&>(audio->output()).events())
            if (ev.clip == "ZombieHit") ++n;
        return n;
    }
    int effects() const {
        int n = 0;
        engine.forEachObject([&](SceneObject* o) { n += o->name() == "Effect(Clone)"; }, false);
        return n;
    }
    // The bat swings through the zombie: its trigger volume overlaps the body.
    void swingThrough() {
        find("Bat")->transform().setPosition(position() + Vec3{0, 0.6f, 0});
        engine.frame();
    }
    game::Zombie* zombie = nullptr;
};

// Every zombie a test makes, and what it leaves behind, goes with its engine.
class ZombieTest : public stage_test::StaticsGuard {};

TEST_F(ZombieTest, StepsAlongItsHeadingThenTurnsToTheBatter) {
    // Facing +x, 10 out: the first step (in the scene's first frame) goes along +x, then it
    // faces her.
    ZombieStage s({0, 0, 10}, 90);
    const Vec3 after = s.position();
    EXPECT_NEAR(after.x, 0.8f * kStep, 1e-5f) << "0.8 units per second along its heading";
    EXPECT_NEAR(after.z, 10, 1e-5f);
    const Vec3 toBatter = (Vec3{} - after).normalized();
    EXPECT_NEAR(Vec3::dot(s.self()->transform().forward(), toBatter), 1.0f, 1e-5f);
    // From then on it comes straight at her, at its pace.
    s.engine.runFrames(60);
    EXPECT_NEAR(std::hypot(s.position().x, s.position().z), std::hypot(after.x, after.z) - 0.8f, 1e-3f);
}

TEST_F(ZombieTest, StopsAtHalfAUnitAndHoldsStillWhileTheBallIsFollowed) {
    struct Case {
        float distance;
        bool walks;
    };
    for (const Case& c : {Case{0.5f, false}, Case{0.4f, false}, Case{0.52f, true}}) {
        SCOPED_TRACE(c.distance);
        platform::StaticFields::resetAll();
        // Facing away from her: one that still walks steps away and turns round.
        ZombieStage s({0, 0, c.distance}, 0);
        const Vec3 before = s.position();
        s.engine.frame();
        EXPECT_EQ(s.position() != before, c.walks);
        EXPECT_EQ(s.self()->transform().forward().z < 0, c.walks) << "turned to her, or not turned at all";
    }

    ZombieStage s({0, 0, 10});
    s.ballCamera()->setEnabled(true);
    const Vec3 held = s.position();
    s.engine.runFrames(30);
    EXPECT_EQ(s.position(), held) << "frozen while the ball camera shows a batted ball";
    SceneObject* camera = s.find("Ball Camera");
    camera->setActive(false);
    s.engine.runFrames(30);
    EXPECT_NEAR(s.position().z, held.z - 0.4f, 1e-3f) << "an inactive camera follows nothing";
    camera->setActive(true);
    s.ballCamera()->setEnabled(false);
    s.engine.runFrames(30);
    EXPECT_NEAR(s.position().z, held.z - 0.8f, 1e-3f) << "it walks on once the camera is off";
}

TEST_F(ZombieTest, TheBatKnocksItAwayOnceWithItsEffectAndSound) {
    for (bool se : {true, false}) {
        SCOPED_TRACE(se ? "se on" : "se off");
        platform::StaticFields::resetAll();
        ZombieStage s({0, 0, 1.2f}, 180, se);
        platform::ObjectRef self = s.self();
        s.swingThrough();
        ASSERT_TRUE(s.zombie->batted);
        EXPECT_EQ(s.effects(), 1);
        EXPECT_EQ(s.sounds(), se ? 1 : 0) << "the hit sound only with \"se\" on";
        s.engine.frame();  // the push is applied in the next physics step
        const Vec3 v = s.self()->getComponent<platform::Rigidbody>()->velocity();
        const float expected = 10000 * 0.02f / kMass;  // 40 units per second, up and away
        EXPECT_NEAR(v.y, expected, 1e-2f);
        EXPECT_NEAR(v.z, expected, 1e-2f);
        EXPECT_LE(std::fabs(v.x), 200 * 0.02f / kMass + 1e-3f) << "a random part sideways";

        // Batted again on its way out: no second push, effect or sound.
        s.find("Bat")->transform().setPosition({50, 0, -50});
        s.engine.frame();
        s.swingThrough();
        s.engine.frame();
        EXPECT_NEAR(s.self()->getComponent<platform::Rigidbody>()->velocity().y, v.y, 0.5f);
        EXPECT_EQ(s.effects(), 1);
        EXPECT_EQ(s.sounds(), se ? 1 : 0);

        s.engine.runSeconds(2.8);
        EXPECT_TRUE(self) << "still on its way";
        s.engine.runSeconds(0.2);
        EXPECT_FALSE(self) << "removed 3 s after the bat met it";
    }
}

TEST_F(ZombieTest, OnlyWhatIsNamedBatKnocksIt) {
    // A solid "Bat" reports a contact; a trigger volume of another name an entry it ignores.
    ZombieStage s({0, 0, 20});
    SceneObject* post = s.engine.createObject("Ground");
    post->addComponent<platform::BoxCollider>(Vec3{1, 3, 1})->setTrigger(true);
    post->addComponent<platform::Rigidbody>()->setKinematic(true);
    post->transform().setPosition(s.position());
    s.engine.frame();
    EXPECT_FALSE(s.zombie->batted);

    SceneObject* club = s.engine.createObject("BatOfTheStatue");
    club->addComponent<platform::BoxCollider>(Vec3{1, 3, 1});
    club->addComponent<platform::Rigidbody>()->setKinematic(true);
    club->transform().setPosition(s.position() + Vec3{0, 1, 0});
    s.engine.frame();
    EXPECT_TRUE(s.zombie->batted) << "a contact with anything whose name contains \"Bat\"";
}

}  // namespace
