// The two reduced balls against the full ball, difference by difference: what they do every
// frame, their hit, what they meet in flight, their landing and its area, their cameras, and
// the safe forms (one landing per pitch, the sound switch, a bounded pool of debris).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ReducedBallFixture.h"

namespace {

using platform::SceneObject;
using platform::Vec3;
using reduced::Kind;
using reduced::Stage;

constexpr float kStep = 0.02f;  // the physics step a continuous force acts over
constexpr float kMass = reduced::kBallMass;
float speedOf(float force) {
    return force * kStep / kMass;
}

bool contains(const std::vector<std::string>& v, const std::string& s) {
    for (const auto& x : v)
        if (x == s) return true;
    return false;
}

class ReducedBall : public ::testing::Test {
protected:
    void TearDown() override { platform::StaticFields::resetAll(); }
};

TEST_F(ReducedBall, EveryFrameTheyTurnByTheFrameAndShowTheirOwnCrushes) {
    struct Case {
        Kind kind;
        bool spinsAtRest;    // the full ball turns only when pitched, by the second
        int ballsAfterMiss;  // a pitch that passes the batter
    };
    for (const Case& c : {Case{Kind::Full, false, 4}, Case{Kind::Ball2, true, 4}, Case{Kind::Scene20, true, 5}}) {
        SCOPED_TRACE(reduced::name(c.kind));
        Stage s(c.kind, "MainScene4");
        platform::Transform& t = s.ball->sceneObject().transform();
        const Vec3 up0 = t.up();
        s.engine.frame();
        const float turned = std::acos(std::fmin(1.0f, Vec3::dot(up0, t.up()))) / platform::kDeg2Rad;
        EXPECT_NEAR(turned, c.spinsAtRest ? 10.0f : 0.0f, 0.01f) << "10 degrees a frame, resting or not";

        // In the robot stage the full ball shows both balls' crushes; these only their own.
        SceneObject* robot = s.engine.createObject("Robot");
        SceneObject* robotBall = s.engine.createObject("Sphere", robot);
        robotBall->addComponent<game::Ball>()->setEnabled(false);
        robotBall->getComponent<game::Ball>()->destroyNum = 3;
        s.ball->destroyNum = 2;
        s.engine.frame();
        EXPECT_EQ(s.engine.findComponent<platform::Label>("Canvas/NumTMP")->text(), c.kind == Kind::Full ? "5" : "2");

        s.pitch();
        s.ball->sceneObject().transform().setPosition({0.8f, 0.6f, -3.1f});
        s.engine.frame();
        EXPECT_EQ(s.manager->ballNum, c.ballsAfterMiss) << "a Scene20Ball never counts a ball off";
        EXPECT_EQ(t.position(), s.ball->startPos) << "reset";
    }
}

TEST_F(ReducedBall, Scene20BallIsHitWithoutStrengthRandomnessOrSweetSpot) {
    struct Case {
        float t;
        float side;  // the sideways push
    };
    // Thresholds inclusive: 1.5 exactly is the first row; 2.6 the straight one.
    for (const Case& c : {Case{1.5f, -240}, Case{1.5001f, -200}, Case{2.6f, 0}, Case{2.75f, 40}, Case{3.8f, 220}}) {
        SCOPED_TRACE(c.t);
        Stage s(Kind::Scene20, "MainScene6");  // no stage rule enters its hit
        const float v = 1.0f;
        s.hitAt(c.t, v);
        EXPECT_TRUE(s.ball->hitFlag);
        EXPECT_FALSE(s.bat->getComponent<platform::CapsuleCollider>()->enabled());
        s.engine.frame();
        const Vec3 vel = s.body->velocity();
        EXPECT_NEAR(vel.z, speedOf((1 - v) * 60 + 120), 1e-3f);
        EXPECT_NEAR(vel.x, speedOf(c.side), 1e-3f);
        EXPECT_NEAR(vel.y, speedOf(v * 100) - 9.81f * kStep, 1e-2f) << "no random part, gravity on";
        EXPECT_EQ(game::GameManager::homerunNum.get(), 0) << "no home run, even at the top step";
        EXPECT_EQ(s.objectsNamed("Effect(Clone)"), 1);
    }

    // Ball2 is hit as the full ball: its sweet spot at the top step is a home run, at strength 1
    // even where the full ball's is 1.5.
    Stage s(Kind::Ball2, "MainSceneLast");
    EXPECT_FLOAT_EQ(s.ball->power, 1);
    s.hitAt(2.6f, 1.0f);
    EXPECT_EQ(game::GameManager::homerunNum.get(), 1);
    s.engine.frame();
    EXPECT_GE(s.body->velocity().z, speedOf(100 + 120)) << "the forward push and the sweet spot's";
    EXPECT_LE(s.body->velocity().z, speedOf(140 + 120));
}

TEST_F(ReducedBall, TheirCamerasAndTheCameraSound) {
    for (Kind kind : {Kind::Ball2, Kind::Scene20}) {
        SCOPED_TRACE(reduced::name(kind));
        Stage s(kind);
        s.hitAt(2.6f, 0.666f);
        s.engine.runSeconds(1.0 + 1.0 / 60);
        EXPECT_TRUE(s.ballCamera->enabled());
        // The face camera goes to its flight framing at once (the full ball's 0.8 s later).
        const Vec3 face = s.faceCamera->transform().position();
        EXPECT_NEAR(face.x, kind == Kind::Ball2 ? 0.6f : 0.55f, 1e-5f);
        EXPECT_NEAR(face.y, 1.5f, 1e-5f);
        EXPECT_NEAR(s.faceCamera->transform().eulerAngles().y, 270, 1e-3f);
        EXPECT_FALSE(s.engine.find("Canvas/SwingButton"));
        EXPECT_FALSE(s.engine.find("Canvas/Slider"));
        EXPECT_EQ(s.engine.find("Canvas/RetireButton") == nullptr, kind == Kind::Ball2)
            << "Scene20Ball never touches it";
        EXPECT_TRUE(contains(s.played(), "BallCamera")) << "the sound 1 s after the hit, the ball still up";

        // The end of the show: one ball used by Ball2 only, the retire button back without the
        // first-play test, the batting view back, the ball reset.
        s.manager->ballNum = 5;
        SceneObject* retire = s.manager->retireButton.get();
        retire->setActive(false);
        s.ball->DestCamera();
        EXPECT_EQ(s.manager->ballNum, kind == Kind::Ball2 ? 4 : 5);
        EXPECT_FALSE(s.ballCamera->enabled());
        EXPECT_NE(s.engine.find("Canvas/SwingButton"), nullptr);
        EXPECT_NE(s.engine.find("Canvas/GoButton"), nullptr);
        EXPECT_EQ(retire->activeSelf(), kind == Kind::Ball2) << "Ball2 shows it, with \"firstplay\" 1 too";
        EXPECT_NEAR(s.faceCamera->transform().position().x, 0.685f, 1e-5f);
        EXPECT_FALSE(s.ball->hitFlag);
        EXPECT_EQ(s.ball->sceneObject().transform().position(), s.ball->startPos);
    }
}

TEST_F(ReducedBall, WhatTheyMeetInFlight) {
    // Houses: counted, crushed into lines of debris through their box; Ball2 removes them,
    // Scene20Ball hides them (and the parent of a "building"). Others of the full ball's names
    // mean nothing to them.
    struct Case {
        const char* name;
        const char* parent;
        int counted;
        bool parentHidden;
    };
    for (Kind kind : {Kind::Ball2, Kind::Scene20}) {
        for (const Case& c : {Case{"civilian_house", "", 1, false}, Case{"building_3", "Block_3", 1, true},
                              Case{"warehouse_005339", "", 1, false}, Case{"castle", "", 0, false},
                              Case{"Nimitz", "", 0, false}, Case{"spaceship", "", 0, false}}) {
            SCOPED_TRACE(testing::Message() << reduced::name(kind) << " " << c.name);
            Stage s(kind);
            s.hitAt(2.6f, 0.666f);
            s.engine.frame();
            s.clearSounds();
            SceneObject* o = s.target(c.name, {0, 2, 40}, {3, 4, 2}, c.parent);
            platform::ObjectRef ref = o;
            s.meet(o);
            EXPECT_EQ(s.ball->destroyNum, c.counted);
            EXPECT_EQ(game::GameManager::crushNum.get(), c.counted);
            EXPECT_EQ(s.activeBlocks(), c.counted ? 3 + 2 + 4 : 0) << "lines through its box, from the pool";
            EXPECT_EQ(contains(s.played(), "Crush"), c.counted == 1);
            if (*c.parent) {
                EXPECT_EQ(!o->parent()->activeSelf(), c.parentHidden);
            }
            s.engine.frame();
            if (!c.counted) {
                EXPECT_TRUE(ref && ref->activeSelf()) << "untouched";
            } else if (kind == Kind::Ball2) {
                EXPECT_FALSE(ref) << "removed";
            } else {
                ASSERT_TRUE(ref);
                EXPECT_FALSE(ref->activeSelf()) << "hidden";
            }
            EXPECT_TRUE(s.ball->countFlag) << "the ball flies on";
        }
    }
}

TEST_F(ReducedBall, TheBattleshipAndTheTanker) {
    for (Kind kind : {Kind::Ball2, Kind::Scene20}) {
        SCOPED_TRACE(reduced::name(kind));
        Stage s(kind);
        s.hitAt(2.6f, 0.666f);
        s.engine.frame();
        SceneObject* ship = s.body_("akagi", {0, 2, 30});
        s.meet(ship);
        EXPECT_EQ(s.ball->destroyNum, 0) << "not counted";
        EXPECT_FALSE(s.ball->sceneObject().getComponent<platform::MeshRenderer>()->enabled());
        EXPECT_EQ(s.body->velocity(), Vec3{});
        EXPECT_FALSE(s.body->useGravity());
        EXPECT_TRUE(s.ball->isInvoking("DestCamera"));
        s.engine.frame();
        EXPECT_NEAR(ship->getComponent<platform::Rigidbody>()->velocity().x, 100 * kStep, 1e-3f)
            << "pushed by (100, 100, 100), its mass 1";
        s.engine.runSeconds(2);
        EXPECT_FALSE(s.ball->hitFlag) << "its show over 2 s later";

        // A tanker goes up in a triple explosion around Scene20Ball; Ball2 knows no tanker.
        s.hitAt(2.6f, 0.666f);
        s.engine.frame();
        s.clearSounds();
        SceneObject* tanker = s.target("oil tanker", {0, 2, 30});
        s.meet(tanker);
        s.engine.runSeconds(2.1);
        EXPECT_TRUE(tanker->activeSelf()) << "it stays in sight";
        EXPECT_EQ(s.ball->destroyNum, 0);
        const bool scene20 = kind == Kind::Scene20;
        int landings = 0;
        for (const auto& clip : s.played()) landings += clip == "Landing";
        EXPECT_EQ(landings, scene20 ? 4 : 0) << "the crash and three explosions";
        EXPECT_EQ(s.objectsNamed("SuperExplosion(Clone)") > 0, scene20);
        EXPECT_EQ(s.ball->hitFlag, !scene20) << "its show over 2 s after the crash; Ball2 flies on";
    }
}

TEST_F(ReducedBall, TheLandingAndItsAreaTwentyRadiiInEveryStage) {
    // Around the landing: a house 9 out, another 15 out (the full ball reaches 20 in the robot
    // stage), a building under a "Building" parent and one under a "Block", the dead, a ship.
    struct Around {
        const char* name;
        const char* parent;
        float x;
    };
    const Around around[] = {{"civilian_near", "", 9},    {"civilian_far", "", 15}, {"building_a", "OldBuilding", -6},
                             {"building_b", "Block", -7}, {"Zobj_1", "", 4},        {"Zombie_2", "", -4},
                             {"akagi_in_port", "", 5}};
    struct Expect {
        Kind kind;
        int counted;
        std::vector<std::string> hidden;
    };
    const Expect expects[] = {
        {Kind::Full, 6, {"civilian_near", "civilian_far", "OldBuilding", "Block"}},  // and both of the dead
        {Kind::Ball2, 3, {"civilian_near", "OldBuilding", "Block"}},
        {Kind::Scene20, 1, {"OldBuilding"}},
    };
    for (const Expect& x : expects) {
        SCOPED_TRACE(reduced::name(x.kind));
        Stage s(x.kind, "MainScene4");
        s.hitAt(2.6f, 0.666f);
        s.engine.frame();
        s.ball->distance = 300;
        s.ball->sceneObject().transform().setPosition({0, 0, 50});
        for (const Around& a : around) {
            SceneObject* o = std::string(a.name).find("civilian") == 0 || std::string(a.name).find("building") == 0
                                 ? s.target(a.name, {a.x, 1, 50}, {1, 1, 1}, a.parent)
                                 : s.body_(a.name, {a.x, 1, 50});
            (void)o;
        }
        platform::ObjectRef zobj = s.engine.find("Zobj_1");
        platform::ObjectRef zombie = s.engine.find("Zombie_2");
        s.land();
        EXPECT_TRUE(s.ball->isGround);
        EXPECT_TRUE(s.body->isKinematic());
        EXPECT_EQ(s.ball->destroyNum, x.counted);
        EXPECT_EQ(game::GameManager::crushNum.get(), x.counted);
        for (const char* n : {"civilian_near", "civilian_far", "OldBuilding", "Block"}) {
            const bool hidden = contains(x.hidden, n);
            EXPECT_EQ(s.engine.find(n) == nullptr, hidden) << n;
        }
        const bool reducedBall = x.kind != Kind::Full;
        EXPECT_EQ(game::GameManager::highDistance.get(), reducedBall ? 0 : 300) << "no record raised";
        EXPECT_EQ(s.ball->isInvoking("DestCamera"), true);
        s.engine.frame();
        auto velocityY = [](const platform::ObjectRef& o) {
            return o ? o->getComponent<platform::Rigidbody>()->velocity().y : -1;
        };
        // The reduced balls lift "Zobj" only, gently, with a big explosion; the full ball lifts
        // any of the dead hard and counts them.
        EXPECT_NEAR(velocityY(zobj), reducedBall ? 200 * kStep : 1000 * kStep, 1e-3f);
        EXPECT_NEAR(velocityY(zombie), reducedBall ? 0 : 1000 * kStep, 1e-3f);
        EXPECT_EQ(s.engine.find("akagi_in_port")->getComponent<platform::Rigidbody>()->velocity().x > 0, reducedBall);
        EXPECT_EQ(s.objectsNamed("BigExplosion(Clone)"), reducedBall ? 1 : 0);
        if (x.kind == Kind::Ball2) {
            EXPECT_TRUE(s.engine.log().contains("3", "Ball2")) << "the count, logged";
        } else if (x.kind == Kind::Scene20) {
            EXPECT_TRUE(s.engine.log().contains("building_a", "Scene20Ball")) << "the name";
        }
        // The show ends 2 s after the landing (the full ball's 4 s).
        s.engine.runSeconds(1.9);
        EXPECT_TRUE(s.ball->hitFlag);
        s.engine.runSeconds(0.2);
        EXPECT_EQ(s.ball->hitFlag, !reducedBall);
        s.engine.runSeconds(1.0);
        EXPECT_FALSE(zobj) << "gone 3 s after";
    }
}

// Bounded by design: a ball never costs twice, nothing grows without end.
TEST_F(ReducedBall, Ball2EnteringTheGroundTwiceCostsOneBall) {
    Stage s(Kind::Ball2);
    s.hitAt(2.6f, 0.666f);
    s.engine.frame();
    s.ball->sceneObject().transform().setPosition({0, 0, 50});
    s.land();
    s.land();  // a second entry before its reset (it lies on the ground, kinematic)
    s.engine.runSeconds(2.5);
    EXPECT_EQ(s.manager->ballNum, 4);
    EXPECT_FALSE(s.ball->isInvoking("DestCamera"));
    EXPECT_FALSE(s.ball->isGround) << "reset once";
}

TEST_F(ReducedBall, BothObeyTheSoundSwitch) {
    for (Kind kind : {Kind::Ball2, Kind::Scene20}) {
        for (int se : {1, 0}) {
            SCOPED_TRACE(testing::Message() << reduced::name(kind) << " se " << se);
            Stage s(kind, "MainScene", [se](platform::SettingsStore& st) { st.setInt("se", se); });
            s.hitAt(2.6f, 0.666f);                       // the hit
            s.engine.runSeconds(1.1);                    // the camera's sound
            s.meet(s.target("civilian_1", {0, 2, 30}));  // a crush
            s.ball->sceneObject().transform().setPosition({0, 0, 50});
            s.land();  // the landing
            const auto clips = s.played();
            for (const char* clip : {"BatHit", "BallCamera", "Crush", "Landing"})
                EXPECT_EQ(contains(clips, clip), se == 1) << clip;
        }
    }
}

TEST_F(ReducedBall, DebrisComesFromABoundedPoolMadeAtTheStart) {
    for (Kind kind : {Kind::Ball2, Kind::Scene20}) {
        SCOPED_TRACE(reduced::name(kind));
        Stage s(kind);
        ASSERT_EQ(static_cast<int>(s.ball->poolObjList.size()), game::Ball::kPoolSize);
        const int cubes = s.objectsNamed("Cube(Clone)");
        EXPECT_EQ(cubes, game::Ball::kPoolSize);
        s.hitAt(2.6f, 0.666f);
        // Twelve towers of 10 x 30 x 10, 50 blocks each: far more than the pool holds.
        for (int i = 0; i < 12; ++i)
            s.meet(s.target("building_" + std::to_string(i), {0, 15, 40.0f + 12 * i}, {10, 30, 10}, "OldBuilding"));
        EXPECT_EQ(game::GameManager::crushNum.get(), 12) << "every crush counts";
        EXPECT_EQ(s.activeBlocks(), game::Ball::kPoolSize);
        EXPECT_EQ(s.objectsNamed("Cube(Clone)"), cubes) << "no block made during the play";
    }
}

}  // namespace
