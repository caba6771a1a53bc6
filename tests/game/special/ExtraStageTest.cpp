// The extra stage "MainSceneExtra" as the game builds it: its own driver (60 s, no ball limit,
// its own play record, never a ranking submission) and its own ball (a steady hit, its rows of
// what it meets, the goal that leads to the ending), the stage's controls addressing that
// driver, and the bot that aims at the goal.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SpecialFixture.h"
#include "game/special/BallExtra.h"
#include "game/special/StageExtraGameManager.h"
#include "game/stage/AutoPlayer.h"
#include "game/stage/Ball.h"
#include "game/stage/ButtonGo.h"
#include "game/stage/GameManager.h"
#include "game/stage/StageTuning.h"
#include "game/state/RankingSubmitter.h"
#include "game/state/StageChoice.h"
#include "game/state/StageTable.h"
#include "game/targets/Collapse.h"
#include "platform/anim/Animator.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

namespace {

using game::BallExtra;
using game::StageExtraGameManager;
using game::StoredSettings;
using platform::SceneObject;
using platform::Vec3;

constexpr const char* kExtra = "MainSceneExtra";

// A ranking client that keeps what it was handed.
class RecordingRanking : public platform::Behaviour, public game::RankingSubmitter {
public:
    // Files the entry as "name score" and runs the callback before returning, so the caller's
    // continuation happens inside the call. The check matters because calling an empty
    // std::function throws.
    void SaveRanking(const std::string& name, int score, std::function<void()> callback) override {
        calls.push_back(name + " " + std::to_string(score));
        if (callback) callback();
    }
    std::vector<std::string> calls;
};

// The fixture's pointers are null until start() has run, and they point into the loaded extra
// scene. A test that carries on into another scene must stop reading them or check the scene name
// first.
struct Extra : special_test::Game {
    explicit Extra(const Options& options = {}) : Game(options) {}

    // Loads the scene and looks up the parts that the tests drive by hand. A failed ASSERT leaves
    // just this function, with bat and body still null, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void start() {
        load(kExtra);
        driver = engine.findComponent<StageExtraGameManager>("GameManager");
        ball = engine.findComponent<BallExtra>("Humanoid2/Sphere");
        ASSERT_TRUE(driver && ball);
        bat = engine.find("Humanoid")->findDescendant("Bat");
        body = ball->sceneObject().getComponent<platform::Rigidbody>();
    }
    // Until the batter's intro has handed over to the player.
    void throughTheIntro() {
        // The go button is hidden during the intro, so its appearance marks the handover. The wait
        // gives up after 5 s.
        ASSERT_TRUE(runUntil([&] { return active("Canvas/GoButton"); }, 5));
    }
    // The bat meets a pitch at ball time `t` with the slider at `v`.
    void hit(float t, float v) {
        // Sets up the contact by hand and calls the trigger handler directly, so the result
        // depends on t and v and not on when a real pitch would arrive. The ball must be at rest
        // first: once hitFlag is set, the bat no longer matches the hit row.
        ball->sceneObject().transform().setPosition(
            {game::tuning::kReleasePoint.x, game::tuning::kReleasePoint.y, game::tuning::kHandPosition.z});
        body->setVelocity({0, 0, -game::tuning::kPitchSpeed});
        ball->time = t;
        driver->hitSlider->setValueWithoutNotify(v);
        ball->onTriggerEnter(*bat->getComponent<platform::CapsuleCollider>());
    }
    // An object the ball can meet, named `name`, with a box collider, at `at`.
    SceneObject* target(const std::string& name, Vec3 at, Vec3 size = {4, 6, 4}, SceneObject* parent = nullptr) {
        // The box collider is what meet() later looks up on the object. The size is the full
        // extent on each axis, which is why a 4 by 6 by 4 box gives 4 + 4 + 6 blocks when it is
        // crushed.
        SceneObject* o = engine.createObject(name, parent);
        o->transform().setPosition(at);
        o->addComponent<platform::BoxCollider>(size);
        return o;
    }
    // Hands the collider straight to the ball without moving either object or running a physics
    // step. The object must carry a collider, since the looked-up pointer is dereferenced
    // unchecked.
    void meet(SceneObject* o) { ball->onTriggerEnter(*o->getComponent<platform::Collider>()); }

    StageExtraGameManager* driver = nullptr;
    BallExtra* ball = nullptr;
    SceneObject* bat = nullptr;
    platform::Rigidbody* body = nullptr;
};

TEST(ExtraStage, RunsOnItsOwnDriverAndBallAndShowsTheRetireButtonFromTheStart) {
    Extra g;
    ASSERT_NO_FATAL_FAILURE(g.start());
    // Looking up the ordinary driver and ball types on the same objects has to give null, so the
    // extra versions stand in their place and not beside them.
    EXPECT_EQ(g.engine.findComponent<game::GameManager>("GameManager"), nullptr);
    EXPECT_EQ(g.engine.findComponent<game::Ball>("Humanoid2/Sphere"), nullptr);
    EXPECT_FALSE(g.active("Canvas/GoButton")) << "hidden during the intro";
    EXPECT_FALSE(g.active("Canvas/LimitBallNumTMP")) << "balls are not counted here";
    EXPECT_EQ(g.text("Canvas/TimeTMP"), "60");

    // "firstplay" is still 1 (never stored): the retire button comes with the controls anyway.
    ASSERT_EQ(g.stored(StoredSettings::firstplay), 1);
    ASSERT_NO_FATAL_FAILURE(g.throughTheIntro());
    for (const char* c : {"SwingButton", "GoButton", "Slider", "Image", "RawImage", "RetireButton"})
        EXPECT_TRUE(g.active(std::string("Canvas/") + c)) << c;
    // The button has only just become active, so a frame runs before its two driver handles are
    // read. Exactly one of them may be set, and here it is the extra one.
    g.engine.frame();
    auto* go = g.engine.findComponent<game::ButtonGo>("Canvas/GoButton");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->extManager.get(), g.driver);
    EXPECT_EQ(go->manager.get(), nullptr);
}

TEST(ExtraStage, KeepsItsOwnPlayRecordAndLeavesTheStageDriversAlone) {
    Extra g;
    // The values are set before the scene loads, so loading is what has to clear the extra record
    // and leave the ordinary one alone. All are non-zero and differ, so a wrong reset or a copy
    // between the two records would show.
    game::GameManager::homerunNum = 3;
    game::GameManager::highDistance = 420;
    game::GameManager::crushNum = 17;
    game::GameManager::targetNum = 900;
    game::GameManager::point = 12345;
    StageExtraGameManager::totalDistance = 77;
    StageExtraGameManager::crushNum = 5;
    StageExtraGameManager::point = 9;
    // Both choices are stored before loading because the driver is expected to hold them right
    // after the load. Hat 4 shows as the BaseballHat object and cloth 3 as uniform3.
    g.store(StoredSettings::hat, 4);
    g.store(StoredSettings::cloth, 3);
    ASSERT_NO_FATAL_FAILURE(g.start());
    EXPECT_EQ(StageExtraGameManager::totalDistance.get(), 0);
    EXPECT_EQ(StageExtraGameManager::crushNum.get(), 0);
    EXPECT_EQ(StageExtraGameManager::point.get(), 0);
    EXPECT_EQ(StageExtraGameManager::hat.get(), 4);
    EXPECT_EQ(StageExtraGameManager::cloth.get(), 3);
    EXPECT_TRUE(g.engine.find("Humanoid")->findDescendant("BaseballHat")->activeSelf());
    EXPECT_TRUE(g.engine.find("Humanoid")->child("uniform3")->activeSelf());
    EXPECT_EQ(game::GameManager::homerunNum.get(), 3);
    EXPECT_EQ(game::GameManager::highDistance.get(), 420);
    EXPECT_EQ(game::GameManager::crushNum.get(), 17);
    EXPECT_EQ(game::GameManager::targetNum.get(), 900);
    EXPECT_EQ(game::GameManager::point.get(), 12345);
}

TEST(ExtraStage, TheGoButtonTheRetireButtonsAndTheIntroReachTheExtraDriver) {
    Extra g;
    ASSERT_NO_FATAL_FAILURE(g.start());
    ASSERT_NO_FATAL_FAILURE(g.throughTheIntro());
    EXPECT_FALSE(g.driver->startingCamera->enabled()) << "the intro switched off the extra driver's intro camera";

    // Answering no closes the panel and the play goes on, which the pitch below relies on. The yes
    // answer is tried last because it leaves the scene.
    ASSERT_TRUE(g.click("Canvas/RetireButton"));
    EXPECT_TRUE(g.active("Canvas/RetirePanel"));
    ASSERT_TRUE(g.click("Canvas/RetirePanel/RetireNoButton"));
    EXPECT_FALSE(g.active("Canvas/RetirePanel"));

    ASSERT_TRUE(g.click("Canvas/GoButton"));
    EXPECT_FALSE(g.active("Canvas/GoButton"));
    // The request flag is already down while the animator's Pit flag is up, so the request was
    // taken up and is not still waiting.
    EXPECT_FALSE(g.driver->throwFlag) << "served in the same frame";
    EXPECT_TRUE(g.driver->anim->getBool("Pit"));
    // The release 2.2 s later: the ball shows at the release point and its clock starts.
    g.runSeconds(game::tuning::kPitchDelay + 0.05);
    EXPECT_TRUE(g.ball->sceneObject().getComponent<platform::MeshRenderer>()->enabled());
    EXPECT_LT(g.body->velocity().z, -1.0f);
    // About 0.05 s has passed since the release. A clock started at the click would read about
    // 2.25 and fail here.
    EXPECT_LT(g.ball->time, 0.1f);

    ASSERT_TRUE(g.click("Canvas/RetireButton"));
    ASSERT_TRUE(g.click("Canvas/RetirePanel/RetireYesButton"));
    g.engine.frame();
    EXPECT_EQ(g.engine.activeSceneName(), "StageSelectScene");
}

// The stage played with no input at all: at 60 s it ends, and 3 s later it is back at the
// stage select; nothing is stored for stages 1 to 6, and nothing goes to the ranking even
// when the stage number says 3 (the debug button can open the extra stage from anywhere).
TEST(ExtraStage, WithoutInputItEndsAtSixtySecondsStoresNothingAndSubmitsNothing) {
    Extra g;
    for (int k = 1; k <= 6; ++k) {
        // Each stage gets its own best score, 1000 for stage 1 up to 6000 for stage 6, so a write
        // to the wrong row would show as well as a changed value.
        g.store(game::StageTable::row(k).playsKey(), 2);
        g.store(game::StageTable::row(k).bestKey(), 1000 * k);
    }
    game::StageChoice::stageNum = 3;
    ASSERT_NO_FATAL_FAILURE(g.start());
    // Added after the load, so that the recorder lives in the running scene when the play ends.
    auto* ranking = g.engine.createObject("QuickRanking")->addComponent<RecordingRanking>();
    // The handle tests false once its object is gone, so the recorder can be checked after the
    // scene change without reading through a dead pointer.
    platform::Handle<RecordingRanking> recorder(ranking);

    ASSERT_TRUE(g.runUntil([&] { return g.driver->playTime >= StageExtraGameManager::kLimitTime; }, 61));
    g.engine.frame();
    EXPECT_EQ(g.text("Canvas/TimeTMP"), "0.0");
    EXPECT_TRUE(g.engine.findComponent<platform::Label>("Canvas/FinishTMP")->enabled());
    for (const char* c : {"SwingButton", "GoButton", "Slider", "RetireButton"})
        EXPECT_FALSE(g.active(std::string("Canvas/") + c)) << c;
    // The flag is true while the play is running and is down once it has ended. Leaving the scene
    // is then left to the pending Finish call.
    EXPECT_FALSE(g.driver->saveFlag);
    EXPECT_TRUE(g.driver->isInvoking("Finish"));

    ASSERT_TRUE(g.runUntil([&] { return g.engine.activeSceneName() == "StageSelectScene"; }, 3.2));
    // 60 s of play and 3 s of waiting make 63, counted from the load. The play clock therefore
    // runs through the intro too, and the intro adds nothing to the total.
    EXPECT_NEAR(g.engine.time().time, 63.0, 0.05);
    EXPECT_TRUE(recorder ? recorder->calls.empty() : true);
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(g.stored(game::StageTable::row(k).playsKey()), 2) << k;
        EXPECT_EQ(g.stored(game::StageTable::row(k).bestKey()), 1000 * k) << k;
    }
    EXPECT_EQ(g.stored(game::StageTable::row(8).playsKey()), 0);
    EXPECT_EQ(game::GameManager::point.get(), 0);
}

TEST(ExtraStage, PitchAfterPitchNeverEndsThePlayBeforeItsTime) {
    Extra g;
    ASSERT_NO_FATAL_FAILURE(g.start());
    // With the "miss" window the bot keeps asking for pitches and lets them go by. 50 s stays
    // below the 60 s limit, so an end in this span could not come from the clock.
    auto* bot = game::AutoPlayer::attach(g.engine, {.window = "miss"});
    g.runSeconds(50);
    // Seven pitches in 50 s allow a little over 7 s for each round of pitch, miss and return.
    EXPECT_GE(bot->pitchesRequested, 7);
    EXPECT_TRUE(g.driver->saveFlag);
    EXPECT_EQ(g.driver->ballNum, StageExtraGameManager::kBalls) << "a missed ball costs nothing";
    EXPECT_EQ(g.engine.activeSceneName(), kExtra);
}

TEST(ExtraStage, TheSidewaysPushFollowsItsTableAndItsSinglePrecisionEdges) {
    struct Case {
        float t, force;
    };
    // The force climbs by 40 per 0.2 s band, is 0 around 2.7, and ends with a half step from 200
    // to 220. The edges follow float rounding: 1.6f lies just above 1.6 and belongs to the next
    // band (-200), while 1.8f lies just below 1.8 and stays in the band before it (-200 as well).
    // Changing the precision of the comparisons would move such values.
    const Case cases[] = {{1.0f, -240}, {1.5999999f, -240}, {1.6f, -200}, {1.8f, -200},      {1.9999999f, -160},
                          {2.0f, -120}, {2.1999998f, -120}, {2.2f, -80},  {2.3999999f, -80}, {2.4f, -40},
                          {2.6f, -40},  {2.7f, 0},          {2.8f, 0},    {2.9f, 40},        {3.0f, 40},
                          {3.1f, 80},   {3.1999998f, 80},   {3.3f, 120},  {3.3999999f, 120}, {3.5f, 160},
                          {3.6f, 160},  {3.7f, 200},        {3.8f, 200},  {3.81f, 220}};
    // Exact comparison is fine here, since the forces are whole numbers that a float holds without
    // rounding.
    for (const Case& c : cases) EXPECT_EQ(BallExtra::SidewaysForce(c.t), c.force) << c.t;
}

// The same swing always sends the ball the same way, and it is never a home run.
TEST(ExtraStage, AHitHasNoRandomPartAndNoHomeRun) {
    Extra g;
    ASSERT_NO_FATAL_FAILURE(g.start());
    std::vector<Vec3> speeds;
    for (int i = 0; i < 3; ++i) {
        // 2.7 lies in the band with no sideways force and 1.0 is the top slider step, so the
        // expected x speed is 0.
        g.hit(2.7f, 1.0f);
        ASSERT_TRUE(g.ball->hitFlag);
        g.engine.frame();
        g.engine.frame();
        speeds.push_back(g.body->velocity());
        // Resets the ball at once instead of waiting for the timer. The pending calls are dropped
        // first, or the old reset could fire in the middle of the next hit. Without the reset
        // hitFlag would stay set and the next bat contact would be ignored.
        g.ball->cancelInvoke();
        g.ball->DestCamera();
    }
    // Forward 120 and up 100 at the top step, straight, over the pitch's own speed.
    const float perForce = game::tuning::kPhysicsStep / game::tuning::kBallMass;
    EXPECT_NEAR(speeds[0].x, 0, 1e-3f);
    // A force held for one physics step changes the speed by force times step over mass. The pitch
    // was travelling towards negative z, so its speed is subtracted from what the hit adds.
    EXPECT_NEAR(speeds[0].z, 120 * perForce - game::tuning::kPitchSpeed, 0.05f);
    for (const Vec3& v : speeds) {
        EXPECT_NEAR(v.x, speeds[0].x, 1e-4f);
        EXPECT_NEAR(v.z, speeds[0].z, 1e-4f);
    }
    EXPECT_EQ(StageExtraGameManager::homerunNum.get(), 0);
    EXPECT_EQ(game::GameManager::homerunNum.get(), 0);
}

// What the ball does with what it enters, by name (and, for the goal, what it is).
TEST(ExtraStage, ItsRowsGoByTheNameOfWhatItMeets) {
    Extra g;
    ASSERT_NO_FATAL_FAILURE(g.start());
    struct Case {
        const char* name;
        bool hit, landed;
        char row;
    };
    // A is the bat before a hit, B the first touch of ground, C things that get crushed, D the
    // carrier, E the big ships, F the goal and G no reaction. The state counts too: the bat after
    // a hit and the ground after a landing both fall to G. Part of a name can be enough, as with
    // DeckGround_2.
    const Case cases[] = {
        {"Bat", false, false, 'A'},         {"Bat", true, false, 'G'},          {"Ground", true, false, 'B'},
        {"DeckGround_2", true, false, 'B'}, {"Ground", true, true, 'G'},        {"building_7", true, false, 'C'},
        {"civilian_hut", true, false, 'C'}, {"church", true, false, 'C'},       {"x005339", true, false, 'C'},
        {"akagi", true, false, 'D'},        {"tanker_Orion", true, false, 'E'}, {"starship_V", true, false, 'E'},
        {"Cube", true, false, 'F'},         {"GoalCube", true, false, 'F'},     {"Nimitz", true, false, 'G'},
        {"spaceship_1", true, false, 'G'},  {"Box_3", true, false, 'G'},        {"Lucrehulk", true, false, 'G'},
    };
    for (const Case& c : cases) {
        // Both flags are set afresh for each case, so no case depends on the one before it.
        g.ball->hitFlag = c.hit;
        g.ball->isGround = c.landed;
        SceneObject* o = g.target(c.name, {0, -500, 0});
        EXPECT_EQ(g.ball->matchRow(*o), c.row) << c.name;
    }
    // A debris block is named after the goal's resource ("Cube(Clone)") but is never the goal.
    SceneObject* block = g.engine.instantiate("Cube", {0, -500, 0});
    ASSERT_NE(block->getComponent<game::Collapse>(), nullptr);
    EXPECT_EQ(g.ball->matchRow(*block), 'G');
    g.meet(block);
    EXPECT_FALSE(g.ball->isInvoking("MoveScene"));
}

TEST(ExtraStage, ABuildingMetInFlightIsCountedHiddenAndLaidIntoNewBlocks) {
    Extra g;
    ASSERT_NO_FATAL_FAILURE(g.start());
    g.hit(2.7f, 1.0f);
    g.engine.frame();
    // Taken after a frame, so the hit's force is already part of the speed. No physics step runs
    // between here and the comparison below, which can therefore be exact.
    const Vec3 speed = g.body->velocity();
    SceneObject* block = g.engine.createObject("Module_t");
    // The building hangs under a parent, and both must end up switched off, not just the object
    // that was touched.
    SceneObject* building = g.target("building_t", {0.8f, 3, 20}, {4, 6, 4}, block);
    // Counted beforehand because the scene may already hold blocks, so only the difference belongs
    // to this crush.
    const int before = g.count("Cube(Clone)");
    g.meet(building);
    EXPECT_EQ(g.ball->destroyNum, 1);
    EXPECT_EQ(StageExtraGameManager::crushNum.get(), 1);
    EXPECT_FALSE(block->activeSelf());
    EXPECT_FALSE(building->activeSelf());
    // Three lines through the box, one block per unit: 4 + 4 + 6, all new.
    EXPECT_EQ(g.count("Cube(Clone)") - before, 14);
    EXPECT_EQ(g.body->velocity(), speed) << "it flies on";
    EXPECT_EQ(game::GameManager::crushNum.get(), 0);
    // The crush count changes at once, but the label is read after a frame has had the chance to
    // refresh it.
    g.engine.frame();
    EXPECT_EQ(g.text("Canvas/NumTMP"), "1");
}

TEST(ExtraStage, ALandingAddsItsWholeDistanceCrushesAroundAndResetsTwoSecondsLater) {
    Extra g;
    ASSERT_NO_FATAL_FAILURE(g.start());
    ASSERT_NO_FATAL_FAILURE(g.throughTheIntro());
    g.hit(2.7f, 0.333f);
    ASSERT_TRUE(g.runUntil([&] { return g.ball->isGround; }, 3));
    const Vec3 at = g.ball->sceneObject().transform().position();
    // The cast drops the fraction, so a flight of 123.9 would add 123 to the total.
    const int whole = static_cast<int>(g.ball->distance);
    EXPECT_GT(whole, 100);
    EXPECT_EQ(StageExtraGameManager::totalDistance.get(), whole);
    EXPECT_EQ(g.text("Canvas/DistanceTMP"), std::to_string(whole));
    EXPECT_TRUE(g.ball->isInvoking("DestCamera"));

    // What lies around it, for a second landing at the same place.
    g.ball->isGround = false;
    SceneObject* parent = g.engine.createObject("Crate");
    // The box is 4 units from the landing and within the crushed area, while building_far at 40
    // units is outside it. Its sides of 2, 2 and 2 give the 6 blocks expected below.
    SceneObject* box = g.target("Box_1", at + Vec3{4, 0, 0}, {2, 2, 2}, parent);
    const int blocks = g.count("Cube(Clone)");
    SceneObject* carrier = g.target("akagi_2", at + Vec3{0, 0, 6});
    auto* carrierBody = carrier->addComponent<platform::Rigidbody>();
    // Without gravity the upward push is the only thing that changes the carrier's vertical speed.
    // With a mass of 2, a force of 100 over one step gives 100 times the step over 2.
    carrierBody->setUseGravity(false);
    carrierBody->setMass(2);
    SceneObject* zombie = g.target("Zobj_1", at + Vec3{-5, 0, 0});
    zombie->addComponent<platform::Rigidbody>()->setUseGravity(false);
    SceneObject* far = g.target("building_far", at + Vec3{40, 0, 0});
    g.meet(g.engine.find("Ground"));
    EXPECT_FALSE(parent->activeSelf()) << "a box goes with its parent";
    EXPECT_FALSE(box->activeInHierarchy());
    EXPECT_EQ(g.count("Cube(Clone)") - blocks, 6) << "laid into new blocks";
    EXPECT_TRUE(far->activeSelf());
    // The box is the one thing counted. The carrier and the zombie are in the area too but add
    // nothing.
    EXPECT_EQ(StageExtraGameManager::crushNum.get(), 1);
    EXPECT_EQ(StageExtraGameManager::totalDistance.get(), 2 * whole);
    g.engine.frame();
    g.engine.frame();
    EXPECT_NEAR(carrierBody->velocity().y, 100 * game::tuning::kPhysicsStep / 2, 0.05f) << "the carrier is pushed";
    // The reference turns false when the object is destroyed, so the zombie can be checked
    // afterwards without touching the raw pointer.
    platform::ObjectRef zombieRef(zombie);
    // 3.1 s covers both the zombie's removal at 3 s and the ball's reset at 2 s, which the checks
    // further down need.
    g.runSeconds(3.1);
    EXPECT_FALSE(zombieRef) << "a zombie in the area is gone 3 s later, uncounted";
    EXPECT_EQ(StageExtraGameManager::crushNum.get(), 1);

    // Reset: the ball back at rest, the controls back, no ball counted.
    EXPECT_FALSE(g.ball->hitFlag);
    EXPECT_TRUE(g.active("Canvas/GoButton"));
    EXPECT_TRUE(g.active("Canvas/RetireButton"));
    EXPECT_FALSE(g.driver->ballCamera->enabled());
    EXPECT_EQ(g.driver->ballNum, StageExtraGameManager::kBalls);
}

// A tanker or a starship takes the blow and stays; the carrier is pushed; neither counts.
TEST(ExtraStage, BigShipsAndTheCarrierStopTheBallAndCountNothing) {
    for (const char* name : {"tanker_1", "starship_2", "akagi"}) {
        SCOPED_TRACE(name);
        // A new game for each name, so that explosions, the crush count and the ball's flags do
        // not carry over from the previous ship.
        Extra g;
        ASSERT_NO_FATAL_FAILURE(g.start());
        g.hit(2.7f, 1.0f);
        g.engine.frame();
        SceneObject* ship = g.target(name, {0.8f, 10, 30}, {8, 8, 8});
        auto* shipBody = ship->addComponent<platform::Rigidbody>();
        shipBody->setUseGravity(false);
        const int shows = g.count("SuperExplosion(Clone)");
        g.meet(ship);
        EXPECT_TRUE(ship->activeSelf());
        EXPECT_EQ(g.ball->destroyNum, 0);
        EXPECT_FALSE(g.ball->sceneObject().getComponent<platform::MeshRenderer>()->enabled());
        EXPECT_EQ(g.body->velocity(), Vec3{});
        EXPECT_TRUE(g.ball->isInvoking("DestCamera"));
        const bool carrier = std::string(name) == "akagi";
        // Long enough for the three delayed explosions but short of the reset at 2 s. One at once
        // and three later make 4.
        g.runSeconds(1.6);
        // The big show: an explosion at once and three more; the carrier only shakes.
        EXPECT_EQ(g.count("SuperExplosion(Clone)") - shows, carrier ? 0 : 4);
        if (carrier) {
            // The push on the carrier also has a sideways part, and with nothing holding the body
            // it is still moving after 1.6 s.
            EXPECT_GT(shipBody->velocity().x, 0.5f);
        }
        // Brings the time since the blow to 2.1 s, just past the reset.
        g.runSeconds(0.5);
        EXPECT_FALSE(g.ball->hitFlag) << "reset 2 s after the blow";
        EXPECT_EQ(StageExtraGameManager::crushNum.get(), 0);
    }
}

TEST(ExtraStage, TheGoalLeadsToTheEndingOnePointEightSecondsLater) {
    Extra g;
    // The goal can open the ending only if a scene of that name exists. The next test covers the
    // case where it does not.
    g.standInUnlessBuilt("MainSceneEnd");
    ASSERT_NO_FATAL_FAILURE(g.start());
    g.hit(2.7f, 1.0f);
    g.engine.frame();
    g.meet(g.engine.find("Cube"));
    EXPECT_TRUE(g.engine.findComponent<platform::Animator>("Humanoid")->getBool("Joy"));
    EXPECT_EQ(g.body->velocity(), Vec3{});
    // 1.75 s and then 0.1 s more put the two checks on either side of the 1.8 s delay.
    g.runSeconds(1.75);
    EXPECT_EQ(g.engine.activeSceneName(), kExtra);
    g.runSeconds(0.1);
    EXPECT_EQ(g.engine.activeSceneName(), "MainSceneEnd");
}

TEST(ExtraStage, WithoutTheEndingInTheBuildTheGoalSaysSoAndThePlayGoesOn) {
    Extra g({.leaveOut = {"MainSceneEnd"}});
    ASSERT_NO_FATAL_FAILURE(g.start());
    g.hit(2.7f, 1.0f);
    g.engine.frame();
    g.meet(g.engine.find("Cube"));
    // Runs past the attempt to open the ending at 1.8 s and past the ball's reset, so both the log
    // entry and the ball at rest can be checked.
    g.runSeconds(2.2);
    EXPECT_EQ(g.engine.activeSceneName(), kExtra);
    EXPECT_TRUE(g.engine.log().contains("MainSceneEnd", "BallExtra"));
    EXPECT_FALSE(g.ball->hitFlag) << "the ball is back at rest for the next pitch";
}

TEST(ExtraStage, AMissedBallComesBackWithoutCostingABall) {
    Extra g;
    ASSERT_NO_FATAL_FAILURE(g.start());
    ASSERT_NO_FATAL_FAILURE(g.throughTheIntro());
    ASSERT_TRUE(g.click("Canvas/GoButton"));
    // The click hides the go button, so seeing it again means that the round is over. Nobody
    // swings here, so the ball has to come back by itself within 8 s.
    ASSERT_TRUE(g.runUntil([&] { return g.active("Canvas/GoButton"); }, 8));
    EXPECT_EQ(g.ball->sceneObject().transform().position(), g.ball->startPos);
    EXPECT_FALSE(g.ball->sceneObject().getComponent<platform::MeshRenderer>()->enabled());
    EXPECT_EQ(g.driver->ballNum, StageExtraGameManager::kBalls);
}

// Every row the bat can reach, at every slider step: the ball is done within its flight, and
// only the straight row at the two upper steps goes through the gate.
TEST(ExtraStage, EveryBattedBallComesDownAndOnlyAStraightStrongHitFindsTheGate) {
    Extra g;
    g.standInUnlessBuilt("MainSceneEnd");
    ASSERT_NO_FATAL_FAILURE(g.start());
    // Nine times and four slider steps make 36 hits of up to 4.5 s, or as much as 162 s. The
    // normal 60 s limit would end the play partway through.
    g.driver->limitTime = 1e9f;
    // Each time lies inside its own sideways band, away from the edges, covering the neighbouring
    // forces from -200 at 1.7 to 120 at 3.3.
    const float rows[] = {1.7f, 1.9f, 2.1f, 2.3f, 2.5f, 2.7f, 2.9f, 3.1f, 3.3f};
    for (float t : rows)
        for (float v : {0.0f, 0.333f, 0.666f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << "t " << t << ", slider " << v);
            g.hit(t, v);
            ASSERT_TRUE(g.ball->hitFlag);
            // A flight ends either on the ground or against something that stops the ball and
            // schedules the reset. Waiting for either keeps a goal from running into the time-out.
            ASSERT_TRUE(g.runUntil([&] { return g.ball->isGround || g.ball->isInvoking("DestCamera"); }, 4.5));
            const bool goal = g.ball->isInvoking("MoveScene");
            // The float equality holds because t is a copy of the same 2.7f literal. Of the slider
            // steps, 0.666 and 1.0 lie above 0.5.
            EXPECT_EQ(goal, t == 2.7f && v > 0.5f);
            if (g.ball->isGround) {
                EXPECT_NEAR(g.ball->sceneObject().transform().position().y, 0, 1.0f);
            }
            // This also drops a pending MoveScene, so a goal does not carry the loop off to the
            // ending. The scene check after the loop relies on it.
            g.ball->cancelInvoke();
            g.ball->DestCamera();
        }
    EXPECT_EQ(g.engine.activeSceneName(), kExtra);
}

TEST(ExtraStage, TheBotWorksOutTheSwingThroughTheGate) {
    Extra g;
    ASSERT_NO_FATAL_FAILURE(g.start());
    auto* bot = game::AutoPlayer::attach(g.engine, {.window = "goal"});
    EXPECT_TRUE(bot->aimAtGoal);
    ASSERT_NO_FATAL_FAILURE(g.throughTheIntro());
    // The ball moves towards negative z only after the pitcher's release, and the aim is worked
    // out for a ball in flight. 4 s leaves room for the 2.2 s wind-up.
    ASSERT_TRUE(g.runUntil([&] { return g.body->velocity().z < -1; }, 4)) << "the bot asked for a pitch";
    auto aim = bot->aimAtGoalFor(g.ball->sceneObject());
    ASSERT_TRUE(aim.has_value());
    // The chosen moment has to fall in the band with no sideways force, and the power above the
    // middle of the slider. These are the same conditions under which a batted ball finds the gate
    // in the sweep above.
    EXPECT_GT(aim->meet, 2.6f);
    EXPECT_LE(aim->meet, 2.8f);
    EXPECT_GT(aim->power, 0.5f);

    // Where the hit is random there is nothing to work out, even with a goal in sight.
    special_test::Game city;
    city.load("MainScene");
    city.engine.createObject("Cube")->addComponent<platform::BoxCollider>(Vec3{20, 20, 2});
    auto* cityBot = game::AutoPlayer::attach(city.engine, {.window = "goal"});
    auto* cityBall = city.engine.find("Humanoid2/Sphere");
    // The ball is given a pitch's direction so that the empty answer comes from the kind of stage
    // and not from a ball at rest.
    cityBall->getComponent<platform::Rigidbody>()->setVelocity({0, 0, -2});
    EXPECT_FALSE(cityBot->aimAtGoalFor(*cityBall).has_value());
}

// The bot aiming at the goal: the first pitch goes through the gate, and the ending opens
// 1.8 s after the goal.
TEST(ExtraStage, TheBotAimingAtTheGoalReachesTheEnding) {
    Extra g;
    g.standInUnlessBuilt("MainSceneEnd");
    ASSERT_NO_FATAL_FAILURE(g.start());
    auto* bot = game::AutoPlayer::attach(g.engine, {.window = "goal"});
    double goalAt = -1;
    ASSERT_TRUE(g.runUntil(
        [&] {
            // Keeps the first moment at which the goal is pending. The scene name is tested before
            // the ball is read because the ball belongs to the extra scene, and this condition is
            // still evaluated after that scene has been left.
            if (goalAt < 0 && g.engine.activeSceneName() == kExtra && g.ball->isInvoking("MoveScene"))
                goalAt = g.engine.time().time;
            return g.engine.activeSceneName() == "MainSceneEnd";
        },
        30));
    EXPECT_EQ(bot->pitchesRequested, 1);
    ASSERT_GT(goalAt, 0);
    // The tolerance is two and a half frames at 60 per second, about 0.042 s, since both moments
    // are seen only at frame boundaries.
    EXPECT_NEAR(g.engine.time().time - goalAt, BallExtra::kGoalDelay, 2.5 / 60);
}

// What the player reads of the extra play: the grade of each hit by its own sideways table,
// and a "+1" where a crush happens.
TEST(ExtraStage, ItsHitsAreGradedAndItsCrushesPopUp) {
    using Timing = game::BallBase::Timing;
    struct Case {
        float t;
        Timing grade;
    };
    // The grades follow the sideways force: 0 at 2.7 is perfect, -40 at 2.5 and 80 at 3.1 are
    // still good, and the far ends at 1.0 and 4.0 are early and late.
    for (const Case& c : std::vector<Case>{{2.7f, Timing::Perfect},
                                           {2.5f, Timing::Good},
                                           {3.1f, Timing::Good},
                                           {1.0f, Timing::Early},
                                           {4.0f, Timing::Late}})
        EXPECT_EQ(BallExtra::timingAt(c.t), c.grade) << c.t;

    Extra g;
    ASSERT_NO_FATAL_FAILURE(g.start());
    // A label that does not exist counts as not shown, the same as one that is switched off.
    auto shown = [&](const std::string& path) {
        auto* l = g.engine.findComponent<platform::Label>(path);
        return l && l->enabled();
    };
    g.hit(2.7f, 1.0f);
    g.engine.frame();
    ASSERT_TRUE(shown("Canvas/Callouts/TimingText"));
    EXPECT_EQ(g.text("Canvas/Callouts/TimingText"), "PERFECT!");
    EXPECT_FALSE(shown("Canvas/Callouts/PlusOne0"));
    // Placed relative to where the ball is now, 4 units further on, so the crush happens near the
    // ball's actual flight.
    SceneObject* building = g.target("building_t", g.ball->sceneObject().transform().position() + Vec3{0, 0, 4});
    g.meet(building);
    g.engine.frame();
    EXPECT_TRUE(shown("Canvas/Callouts/PlusOne0")) << "a +1 where the building was";
}

}  // namespace
