// The hit: forces by the slider and by the time since the release, the sweet spots and the
// home run, the stage-6 variant, the distance, a missed ball and the ball camera hand-back.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "BallFixture.h"

using balltest::Stage;
using platform::Vec3;

namespace {

// Works out in the test the force a bat contact should add, then compares the ball's motion after
// a physics step with it. expectedHit fills an Expected from a copy of the engine's generator,
// velocityOf turns the force into a speed, and expectHit strikes the ball and checks flags,
// counters and velocity. The prediction must come before the strike, because the ball draws from
// the same generator and moves it on. The flight and camera tests place the ball by hand and let
// engine time run to the miss or the hand-back.
struct Expected {
    Vec3 force;
    bool homerun;
};

// The forces a hit adds, drawn from a copy of the engine's generator in the order the ball
// draws: forward, upward, then sideways.
Expected expectedHit(platform::Random rng, float t, float v, bool stage6, float power = 1) {
    // upTo is the last time that still belongs to the row. An empty side means no sideways push
    // and no random draw; a side of 0 would still draw and scatter the ball.
    struct Row {
        float upTo;
        std::optional<float> side;
        bool sweet;
    };
    // The first row whose upTo is not below t wins, so the rows must stay sorted. 1.4999999f is
    // the float just under 1.5, so t = 1.5 already takes the -200 row, while 2.5 itself still
    // belongs to the -40 row.
    const std::vector<Row> table = {
        {1.4999999f, -220.0f, false}, {1.6999999f, -200.0f, false},
        {1.8999999f, -160.0f, false}, {1.9999999f, -120.0f, true},
        {2.1999998f, -120.0f, false}, {2.3999999f, -80.0f, false},
        {2.5f, -40.0f, false},        {2.6999998f, std::nullopt, true},
        {2.8f, 40.0f, false},         {3.0f, 80.0f, false},
        {3.1999998f, 120.0f, false},  {3.3f, 120.0f, true},
        {3.5f, 160.0f, false},        {4.5f, 200.0f, false},
        {INFINITY, 220.0f, false},
    };
    Vec3 f{};
    // Forward and upward force take no draw here, so the sideways draw is the generator's first.
    // With v = 1 and power 1 this gives 120 forward and 160 up.
    if (stage6) {
        f.z = power * 120 + (1 - v) * 60 * power;
        f.y = v * 100 * power * 1.6f;
    } else {
        // The slider trades forward force for lift: at power 1, v = 0 adds 60 forward and leaves y
        // at 0, while v = 1 adds nothing forward and keeps the whole lift of 80 to 120.
        const float r = rng.range(-20.0f, 20.0f);
        f.z = (r + 120) * power + (1 - v) * 60 * power;
        const float r2 = rng.range(-20.0f, 20.0f);
        f.y = (r2 + 100) * v * power;
    }
    for (const Row& row : table) {
        if (t > row.upTo) continue;
        if (row.side) f.x = rng.range(-20.0f, 20.0f) + *row.side;
        // The sweet-spot bonus is added after power has been applied, so a stronger stage gets the
        // same 120.
        if (row.sweet) f.z += 120;
        // A sweet row is not enough for a home run. At t = 2.6 a slider of 0.666 gets the bonus
        // but stays below 0.9.
        return {f, row.sweet && static_cast<double>(v) > 0.9};
    }
    return {f, false};
}

// The velocity change the physics step makes of a force: force × step ÷ mass.
Vec3 velocityOf(Vec3 force) {
    // With a mass of 0.1 the factor is 0.2, so a force of 120 becomes a speed of 24.
    return force * (0.02f / balltest::kBallMass);
}

// Needs a fresh Stage of power 1: the prediction uses the default power, and the bat is disabled
// after one contact.
void expectHit(Stage& s, float t, float v, bool stage6) {
    const Expected want = expectedHit(s.engine.random(), t, v, stage6);
    // The counter is static and outlives a ball, so the check goes by its growth.
    const int homeruns = game::GameManager::homerunNum;
    s.hitAt(t, v);
    EXPECT_TRUE(s.ball->hitFlag);
    EXPECT_TRUE(s.ball->countFlag);
    EXPECT_EQ(s.ball->homerunFlag, want.homerun);
    EXPECT_EQ(game::GameManager::homerunNum, homeruns + (want.homerun ? 1 : 0));
    EXPECT_FALSE(s.bat->getComponent<platform::CapsuleCollider>()->enabled()) << "the bat is spent";
    EXPECT_TRUE(s.body->useGravity());
    s.engine.frame();  // one physics step applies the forces
    const Vec3 dv = velocityOf(want.force);
    const Vec3 got = s.body->velocity();
    // The tolerance grows with the speed to leave room for single-precision rounding: 0.025 at a
    // speed of 24.
    EXPECT_NEAR(got.x, dv.x, 1e-3f * (1 + std::fabs(dv.x)));
    EXPECT_NEAR(got.z, dv.z, 1e-3f * (1 + std::fabs(dv.z)));
    // Gravity acts on y in the same step.
    EXPECT_NEAR(got.y, dv.y - 9.81f * 0.02f, 1e-3f * (1 + std::fabs(dv.y)));
}

}  // namespace

// Four slider values at 32 times make 128 hits, each on its own Stage because a hit uses up the
// bat and changes the ball's flags.
TEST(BallHit, SidewaysTableByTimeSinceRelease) {
    // Each row, and both sides of every boundary as the single-precision constants.
    const std::vector<float> times = {
        0.5f,       1.4999999f, 1.5f, 1.6f, 1.6999999f, 1.7f, 1.8999999f, 1.95f, 1.9999999f, 2.0f,       2.1999998f,
        2.2f,       2.3999999f, 2.4f, 2.5f, 2.5000002f, 2.6f, 2.6999998f, 2.7f,  2.8f,       2.8000002f, 3.0f,
        3.0000002f, 3.1999998f, 3.2f, 3.3f, 3.3000002f, 3.5f, 3.5000002f, 4.5f,  4.5000005f, 6.0f};
    for (float v : {0.0f, 0.333f, 0.666f, 1.0f})
        for (float t : times) {
            SCOPED_TRACE(testing::Message() << "t=" << t << " v=" << v);
            Stage s;
            expectHit(s, t, v, false);
        }
}

TEST(BallHit, HomeRunOnlyAtTheTopStepOfASweetSpot) {
    struct Case {
        float t, v;
        bool homerun;
    };
    // The full slider wins inside the three sweet rows and fails just outside them, as at 2.0 and
    // 3.3000002. Within a sweet row the slider decides: 0.666 fails and 0.9000001, just over the
    // limit, passes.
    const std::vector<Case> cases = {{2.6f, 1.0f, true},  {2.6f, 0.666f, false},     {1.95f, 1.0f, true},
                                     {3.25f, 1.0f, true}, {2.4f, 1.0f, false},       {2.0f, 1.0f, false},
                                     {2.6f, 0.0f, false}, {3.3000002f, 1.0f, false}, {2.6f, 0.9000001f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "t=" << c.t << " v=" << c.v);
        Stage s;
        s.hitAt(c.t, c.v);
        EXPECT_EQ(s.ball->homerunFlag, c.homerun);
        // An absolute count works here because Stage resets the static fields when it is built.
        EXPECT_EQ(game::GameManager::homerunNum.get(), c.homerun ? 1 : 0);
    }
}

TEST(BallHit, StageSixHasNoRandomForwardAndLiftsMore) {
    // 2.6 lies in the row without a side, so that hit is free of chance: 240 forward, a speed of
    // 48. The other two times check that the sideways draw comes first.
    for (float t : {1.0f, 2.6f, 3.25f}) {
        SCOPED_TRACE(t);
        Stage s("MainScene6");
        expectHit(s, t, 1.0f, true);
    }
}

TEST(BallHit, LastStageHitsHarder) {
    Stage s("MainSceneLast");
    EXPECT_FLOAT_EQ(s.ball->power, 1.5f);
    // Power 1.5 must be passed in, as expectedHit cannot see the stage. Forward force is 1.5 ×
    // (120 + r) + 60 + 120, about 360 give or take 30, so the speed is near 72.
    const Expected want = expectedHit(s.engine.random(), 2.6f, 0.333f, false, 1.5f);
    s.hitAt(2.6f, 0.333f);
    s.engine.frame();
    EXPECT_NEAR(s.body->velocity().z, velocityOf(want.force).z, 1e-2f);
}

TEST(BallHit, SecondBatContactDoesNothing) {
    Stage s;
    // A home-run hit is used so that a second contact, if it counted, would show in homerunNum.
    s.hitAt(2.6f, 1.0f);
    const int homeruns = game::GameManager::homerunNum;
    EXPECT_EQ(s.ball->matchRow("Bat"), 'K');
    s.meet(s.bat);
    EXPECT_EQ(game::GameManager::homerunNum.get(), homeruns);
}

TEST(BallFlight, DistanceIsThreeTimesTheHorizontalDistanceTruncated) {
    Stage s;
    s.hitAt(2.6f, 0.666f);
    s.body->setKinematic(true);  // hold it where the test puts it
    // The height of 40 must not count: 3 × 9.9 gives 29.7, and the label drops the fraction
    // instead of rounding to 30.
    s.ball->sceneObject().transform().setPosition({0, 40, 9.9f});
    s.engine.frame();
    EXPECT_NEAR(s.ball->distance, 29.7f, 1e-3f);
    EXPECT_EQ(s.engine.find("Canvas/DistanceTMP")->getComponent<platform::Label>()->text(), "29");
}

TEST(BallFlight, MissedBallCostsABallAndRests) {
    Stage s;
    s.manager->ballNum = 5;
    s.pitch(0);
    // The renderer is switched on and the go button off beforehand, so the checks below see the
    // reset change them.
    s.ball->sceneObject().getComponent<platform::MeshRenderer>()->setEnabled(true);
    s.body->setVelocity({0, 0, -6});
    s.engine.find("Canvas/GoButton")->setActive(false);
    s.engine.runFrames(120);  // from z = 6 past z = -3 in 1.5 s
    EXPECT_EQ(s.manager->ballNum, 4);
    EXPECT_EQ(s.ball->sceneObject().transform().position(), balltest::kRest);
    EXPECT_EQ(s.body->velocity(), Vec3{});
    EXPECT_FALSE(s.body->useGravity());
    EXPECT_FALSE(s.ball->sceneObject().getComponent<platform::MeshRenderer>()->enabled());
    EXPECT_TRUE(s.ball->goButton->activeSelf()) << "the next pitch can be asked for";
}

TEST(BallCamera, DestCameraHandsBackTheControlsAndCostsOneBall) {
    Stage s;
    s.manager->ballNum = 5;
    // 0.666 keeps this from being a home run, so no cut-in or fireworks join the sequence.
    s.hitAt(2.6f, 0.666f);
    auto* cam = s.engine.find("Ball Camera")->getComponent<platform::Camera>();
    s.engine.runSeconds(1.1);
    EXPECT_TRUE(cam->enabled()) << "the ball camera follows from 1 s after the hit";
    EXPECT_FALSE(s.ball->swingButton->activeSelf());
    EXPECT_FALSE(s.ball->powerSlider->activeSelf());
    EXPECT_FALSE(s.ball->retireButton->activeSelf());
    s.engine.runSeconds(1.0);
    EXPECT_EQ(s.engine.find("Camera")->transform().position(), (Vec3{0.6f, 1.5f, -0.01f}));

    // The landing: frozen, the hand-back 4 s later.
    s.ball->sceneObject().transform().setPosition({0, 1, 60});
    s.meet(s.ground);
    EXPECT_TRUE(s.ball->isGround);
    EXPECT_TRUE(s.body->isKinematic());
    // Landing does not use up the ball; the count drops at the hand-back.
    EXPECT_EQ(s.manager->ballNum, 5);
    // 3.9 s and then 0.2 s more put the two camera checks on either side of the 4 s wait.
    s.engine.runSeconds(3.9);
    EXPECT_TRUE(cam->enabled());
    s.engine.runSeconds(0.2);
    EXPECT_FALSE(cam->enabled());
    EXPECT_EQ(s.manager->ballNum, 4) << "one ball used";
    EXPECT_FALSE(s.ball->hitFlag);
    EXPECT_FALSE(s.ball->isGround);
    EXPECT_TRUE(s.ball->swingButton->activeSelf());
    EXPECT_TRUE(s.ball->powerSlider->activeSelf());
    EXPECT_TRUE(s.ball->goButton->activeSelf());
    EXPECT_FALSE(s.ball->retireButton->activeSelf()) << "hidden during the first play";
    EXPECT_EQ(s.ball->sceneObject().transform().position(), balltest::kRest);
    const Vec3 face = s.engine.find("Camera")->transform().position();
    EXPECT_NEAR(face.x, 0.685f, 1e-5f);
    EXPECT_NEAR(face.y, 1.034f, 1e-5f);
    auto* batter = s.engine.find("Humanoid")->getComponent<platform::Animator>();
    EXPECT_FALSE(batter->getBool("Rest"));
    EXPECT_FALSE(batter->getBool("Joy"));
}

TEST(BallCamera, FollowsTheBallFromBehindInTheCity) {
    Stage s;
    s.ball->sceneObject().transform().setPosition({3, 10, 50});
    s.engine.frame();
    const Vec3 p = s.engine.find("Ball Camera")->transform().position();
    // Read after the frame, so camera and ball are compared at the same moment.
    const Vec3 ballNow = s.ball->sceneObject().transform().position();
    EXPECT_NEAR(p.x, ballNow.x, 1e-4f);
    EXPECT_NEAR(p.y, ballNow.y + 20, 1e-4f);
    EXPECT_NEAR(p.z, ballNow.z - 30, 1e-4f);
}

// What the player is told of a hit: the sideways table's rows in four grades, raised once per
// hit with the hit's home-run decision, after its rules; and a ball that goes by unhit.
TEST(BallHit, TimingGradesGroupTheSidewaysTable) {
    using T = game::Ball::Timing;
    // Grades follow the size of the sideways push, not time alone: up to 80 is Good, more is Early
    // or Late by its sign, and sweet rows are Perfect. So 1.95 is Perfect although 1.8999999 and
    // 2.0 on either side are Early.
    const std::vector<std::pair<float, T>> rows = {
        {0.5f, T::Early}, {1.6f, T::Early}, {1.8999999f, T::Early}, {1.95f, T::Perfect},      {1.9999999f, T::Perfect},
        {2.0f, T::Early}, {2.3f, T::Good},  {2.45f, T::Good},       {2.5000002f, T::Perfect}, {2.6999998f, T::Perfect},
        {2.75f, T::Good}, {2.9f, T::Good},  {3.1f, T::Late},        {3.25f, T::Perfect},      {3.4f, T::Late},
        {4.0f, T::Late},  {6.0f, T::Late}};
    for (const auto& [t, grade] : rows) {
        SCOPED_TRACE(testing::Message() << "t=" << t);
        EXPECT_EQ(game::Ball::timingAt(t), grade);
        Stage s;
        std::vector<std::pair<T, bool>> told;
        s.ball->onHitTiming = [&](T g, bool homerun) { told.push_back({g, homerun}); };
        // With the slider at the top a Perfect is also a home run, so both values of the flag get
        // reported across the rows.
        s.hitAt(t, 1.0f);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].first, grade);
        EXPECT_EQ(told[0].second, s.ball->homerunFlag) << "told after the rule decided it";
        s.meet(s.bat);  // a second contact is no hit
        EXPECT_EQ(told.size(), 1u);
    }
    EXPECT_STREQ(game::Ball::timingText(T::Perfect), "PERFECT!");
    EXPECT_STREQ(game::Ball::timingText(T::Late), "LATE");
}

TEST(BallFlight, ABallThatGoesByIsToldOnceBeforeItRests) {
    Stage s;
    s.manager->ballNum = 5;
    // The -1 cannot be a real count, so it would show that the callback never ran.
    int passed = 0, ballsWhenTold = -1;
    s.ball->onPassed = [&] {
        ++passed;
        ballsWhenTold = s.manager->ballNum;
    };
    s.pitch(0);
    s.body->setVelocity({0, 0, -6});
    s.engine.find("Canvas/GoButton")->setActive(false);
    // The ball passes z = -3 after about 1.5 s; the remaining half second would reveal a second
    // call.
    s.engine.runFrames(120);
    EXPECT_EQ(passed, 1);
    EXPECT_EQ(ballsWhenTold, 5) << "before the ball is counted and reset";
    EXPECT_EQ(s.manager->ballNum, 4);
}
