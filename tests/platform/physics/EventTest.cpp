// Trigger-enter and contact-enter events: one per overlap, again after a collider comes back,
// filtered by pair rules and layers, and safe against handlers that change the world.
#include <gtest/gtest.h>

#include <stdexcept>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using Names = std::vector<std::string>;

// The ball floats at the centre of the building, so the pair overlaps from the first step, and
// only something that ends the pair may bring another enter event.
TEST(Triggers, OneEnterPerOverlapAndAgainWhenAColliderComesBack) {
    World w;
    SceneObject* building = w.box("Building", {0, 0, 0}, {2, 2, 2});
    auto* bRec = building->addComponent<Recorder>();
    SceneObject* ball = w.ball("Sphere", {0, 0, 0});
    auto* rec = ball->addComponent<Recorder>();

    w.step(20);
    EXPECT_EQ(rec->triggers, Names{"Building"}) << "staying inside sends no more";
    EXPECT_EQ(bRec->triggers, Names{"Sphere"}) << "both objects hear of it";

    // Out and back in: a new overlap.
    ball->transform().setPosition({10, 0, 0});
    // This step has to run while the ball is away, as it is where the world sees the pair end. The
    // building reaches to x = 1, so the next place, x = 0.5, is inside again.
    w.step();
    ball->transform().setPosition({0.5f, 0, 0});
    w.step(3);
    EXPECT_EQ(rec->triggers, (Names{"Building", "Building"}));

    // A collider enabled while overlapping reports again, even off and on between two steps.
    auto* box = building->getComponent<BoxCollider>();
    box->setEnabled(false);
    // No step runs between off and on, so the third event can't come from comparing the overlaps
    // of two steps: disabling the collider must itself forget the pair.
    box->setEnabled(true);
    w.step(3);
    EXPECT_EQ(rec->triggers, (Names{"Building", "Building", "Building"}));

    // Resizing or re-flagging the body does not: the pair never ended.
    box->setSize({3, 3, 3});
    // The box now reaches to x = 1.5 and still holds the ball at 0.5, so the overlap is unbroken
    // through both changes.
    ball->getComponent<Rigidbody>()->setMass(2);
    w.step(3);
    EXPECT_EQ(rec->triggers.size(), 3u);
}

// Flags for two overlapping spheres and whether they should report. aKinematic counts only with
// aBody set; the second sphere has no such flag, as its body is always dynamic here.
struct PairCase {
    const char* name;
    bool aTrigger, aBody, aKinematic;
    bool bTrigger, bBody;
    bool reports;
};

class TriggerPairs : public ::testing::TestWithParam<PairCase> {};

// A trigger reports when either side has a Rigidbody, be it dynamic or kinematic, on the trigger
// or on the other object.
TEST_P(TriggerPairs, NeedARigidBodyOnOneSide) {
    const PairCase& c = GetParam();
    World w;
    // Without gravity a dynamic body stays where it was created, so the flags alone decide the
    // result.
    w.physics.setGravity({0, 0, 0});
    // Builds one side and returns its recorder. The collider comes before the body, so the body
    // has to take up a collider that is already there.
    auto make = [&](const char* name, bool trigger, bool body, bool kinematic) {
        SceneObject* o = w.engine.createObject(name);
        o->addComponent<SphereCollider>(1.0f)->setTrigger(trigger);
        if (body) o->addComponent<Rigidbody>()->setKinematic(kinematic);
        return o->addComponent<Recorder>();
    };
    auto* a = make("A", c.aTrigger, c.aBody, c.aKinematic);
    auto* b = make("B", c.bTrigger, c.bBody, false);
    w.step(2);
    // Both recorders are checked, because an event goes to both sides or to neither.
    EXPECT_EQ(a->triggers, c.reports ? Names{"B"} : Names{});
    EXPECT_EQ(b->triggers, c.reports ? Names{"A"} : Names{});
}

// The four reporting rows have a body on exactly one side, the two silent rows on none. The fourth
// row shows that two triggers report to each other as well. The lambda makes the row's name part
// of the test name, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rules, TriggerPairs,
    ::testing::Values(PairCase{"BodyTriggerMeetsStatic", true, true, false, false, false, true},
                      PairCase{"KinematicTriggerMeetsStatic", true, true, true, false, false, true},
                      PairCase{"StaticTriggerMeetsBody", true, false, false, false, true, true},
                      PairCase{"BodyTriggerMeetsStaticTrigger", true, true, false, true, false, true},
                      PairCase{"StaticTriggerMeetsStatic", true, false, false, false, false, false},
                      PairCase{"StaticTriggerMeetsStaticTrigger", true, false, false, true, false, false}),
    [](const auto& test) { return std::string(test.param.name); });

// A cube's layer, whether the matrix is opened for it, and whether the ball should then hear of
// it.
struct LayerCase {
    const char* name;
    int cubeLayer;
    bool matrixAllows;  // Debris–Ball switched back on
    bool seen;
};

class DebrisLayer : public ::testing::TestWithParam<LayerCase> {};

TEST_P(DebrisLayer, IsNotSeenByTheBall) {
    const LayerCase& c = GetParam();
    World w;
    // Set before either object exists, so the pair meets the changed matrix from its first step.
    if (c.matrixAllows) w.physics.setLayerCollision(kDebrisLayer, kBallLayer, true);
    SceneObject* ball = w.ball("Sphere", {0, 0, 0});
    auto* rec = ball->addComponent<Recorder>();
    SceneObject* cube = w.dynamicBox("Cube(Clone)", {0, 0, 0}, {1, 1, 1}, c.cubeLayer);
    // Keeps the cube on the ball, so silence can only come from the layer filter.
    cube->getComponent<Rigidbody>()->setUseGravity(false);
    w.step(3);
    EXPECT_EQ(rec->triggers, c.seen ? Names{"Cube(Clone)"} : Names{});
}

// The second row shows that the layer hides the cube and not its name or body; the third shows
// that the matrix decides and not the layer itself.
INSTANTIATE_TEST_SUITE_P(Layers, DebrisLayer,
                         ::testing::Values(LayerCase{"Debris", kDebrisLayer, false, false},
                                           LayerCase{"Default", PhysicsWorld::kDefaultLayer, false, true},
                                           LayerCase{"DebrisWhenTheMatrixAllows", kDebrisLayer, true, true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Layers, NamesAndARuntimeLayerChangeRefilters) {
    World w;
    EXPECT_EQ(w.physics.layerNamed("Default"), 0);
    EXPECT_EQ(w.physics.layerNamed("Debris"), 8);
    EXPECT_EQ(w.physics.layerNamed("Ball"), 9);
    // An unknown name gives -1, which is no layer's index.
    EXPECT_EQ(w.physics.layerNamed("Nope"), -1);
    EXPECT_EQ(w.physics.layerName(8), "Debris");

    EXPECT_FALSE(w.physics.layersCollide(8, 9));
    EXPECT_TRUE(w.physics.layersCollide(0, 9));
    EXPECT_TRUE(w.physics.layersCollide(8, 0)) << "debris still lands on the ground";
    SceneObject* ball = w.ball("Sphere", {0, 0, 0});
    auto* rec = ball->addComponent<Recorder>();
    SceneObject* wall = w.box("Wall", {0, 0, 0});
    w.step();
    ASSERT_EQ(rec->triggers, Names{"Wall"});
    // The changed layer ends the pair without anything moving. The step after it runs with the
    // pair filtered out, so going back to the default layer counts as a new overlap.
    wall->setLayer(kDebrisLayer);
    w.step();
    wall->setLayer(PhysicsWorld::kDefaultLayer);
    w.step();
    EXPECT_EQ(rec->triggers, (Names{"Wall", "Wall"}));
}

TEST(Inactive, ObjectsLeaveTheWorldAndComeBack) {
    World w;
    SceneObject* building = w.box("Building", {0, 0, 0}, {2, 2, 2});
    SceneObject* ball = w.ball("Sphere", {20, 0, 0});
    auto* rec = ball->addComponent<Recorder>();
    std::size_t all = w.physics.bodyCount();

    // The collider leaves at once: the count and the query below are right without a step in
    // between.
    building->setActive(false);
    EXPECT_EQ(w.physics.bodyCount(), all - 1);
    EXPECT_EQ(names(w.physics.overlapSphere({0, 0, 0}, 5)), Names{});
    // The ball now sits where the inactive building is, and three steps must stay silent.
    ball->transform().setPosition({0, 0, 0});
    w.step(3);
    EXPECT_EQ(rec->triggers, Names{});

    building->setActive(true);
    EXPECT_EQ(w.physics.bodyCount(), all);
    // Back as a new entry: it now comes after the ball in entry order.
    EXPECT_EQ(names(w.physics.overlapSphere({0, 0, 0}, 5)), (Names{"Sphere", "Building"}));
    // Queries see the returned collider immediately, but the enter event needs a step.
    w.step();
    EXPECT_EQ(rec->triggers, Names{"Building"});

    // A parent going inactive takes its children's colliders along.
    SceneObject* stage = w.engine.createObject("Stage");
    // The building's own active flag stays on; its collider leaves because the new parent is
    // inactive. The ball is not under the stage and remains, hence one body fewer.
    building->setParent(stage);
    stage->setActive(false);
    EXPECT_EQ(w.physics.bodyCount(), all - 1);
}

// Two solid colliders send contact events and no trigger events, one to each side for the whole
// fall and rest.
TEST(Contacts, FallingBoxMeetsTheGroundOnce) {
    World w;
    SceneObject* ground = w.box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    auto* gRec = ground->addComponent<Recorder>();
    // The crate's underside starts at y = 1.5 and the ground's top is at 0, so it lands at about
    // sqrt(2 × 9.81 × 1.5) ≈ 5.4 m/s, after roughly 0.55 s of the 3 s stepped below.
    SceneObject* crate = w.dynamicBox("Crate", {0, 2, 0});
    auto* rec = crate->addComponent<Recorder>();

    w.step(150);
    // Has to hold before front() is read below; an empty list has no front.
    ASSERT_EQ(rec->contactNames, Names{"Ground"});
    EXPECT_EQ(gRec->contactNames, Names{"Crate"});
    EXPECT_TRUE(rec->triggers.empty());
    const Collision& c = rec->contacts.front();
    EXPECT_EQ(c.collider, ground->getComponent<BoxCollider>());
    // The ground has a collider but no Rigidbody, so the crate's record carries null here.
    EXPECT_EQ(c.rigidbody, nullptr);
    ASSERT_FALSE(c.contacts.empty());
    EXPECT_NEAR(c.contacts[0].normal.y, 1.0f, 1e-3f) << "points from the ground towards the crate";
    // Negative means the two shapes already overlap a little when the contact is reported.
    EXPECT_LT(c.contacts[0].separation, 0.0f);
    // The velocity is the other side's minus the receiver's own: 0 − (−5.4) is about +5.4 for the
    // crate.
    EXPECT_GT(c.relativeVelocity.y, 4.0f) << "the ground comes up at the falling crate";
    const Collision& g = gRec->contacts.front();
    // The ground's record of the same touch has the normal turned round, and names the crate's
    // body as the other side.
    EXPECT_NEAR(g.contacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_EQ(g.rigidbody, crate->getComponent<Rigidbody>());
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f) << "resting on the ground";
}

// A pair of a sleeping body and scenery is not read again while neither moves; what ends the
// pair (the scenery moved away) or starts it anew (woken on the ground again) still counts.
TEST(Contacts, SleepingDebrisReportsAsEveryStepWouldSeeIt) {
    World w;
    SceneObject* ground = w.box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    SceneObject* other = w.box("Wall", {30, 0, 0}, {1, 1, 1});
    SceneObject* crate = w.dynamicBox("Crate", {0, 2, 0});
    auto* rec = crate->addComponent<Recorder>();
    auto* body = crate->getComponent<Rigidbody>();
    // Steps until the crate sleeps, for 500 steps (10 s) at the most. The lambda must return void,
    // since ASSERT_TRUE leaves with a bare return.
    auto sleep = [&] {
        for (int i = 0; i < 500 && !body->isSleeping(); ++i) w.step();
        ASSERT_TRUE(body->isSleeping());
    };

    sleep();
    ASSERT_EQ(rec->contactNames, Names{"Ground"});
    w.step(50);
    other->transform().setPosition({31, 0, 0});  // scenery elsewhere moves: nothing here changes
    w.step(5);
    body->wakeUp();  // woken where it lies: still the same touch
    w.step(5);
    EXPECT_EQ(rec->contactNames, Names{"Ground"});

    // The wake-up above has to wear off first, as the next part is about a crate that sleeps while
    // the ground moves.
    sleep();
    ground->transform().setPosition({0, -50, 0});  // the ground leaves a sleeping crate
    // These steps see the ground 50 m down and end the pair, while the crate sleeps on in mid-air.
    // Without them the ground would be back before the world noticed, and the last expectation
    // would fail.
    w.step(2);
    ground->transform().setPosition({0, -0.5f, 0});
    w.step(2);
    EXPECT_EQ(rec->contactNames, Names{"Ground"}) << "Bullet leaves a sleeping crate on still scenery alone";
    // Waking the crate has the touch read again, and as the old pair is gone it counts as a new
    // one.
    body->wakeUp();
    w.step(2);
    EXPECT_EQ(rec->contactNames, (Names{"Ground", "Ground"})) << "the pair ended while the ground was away";
}

// Handlers here throw, deactivate, destroy, disable and create objects while the events of one
// step are still being sent. Events for what has left are dropped; the others still arrive, in the
// order the boxes entered the world.
TEST(Dispatch, HandlersThatChangeTheWorldDoNotBreakLaterEvents) {
    World w;
    std::vector<SceneObject*> boxes;
    std::vector<Recorder*> recs;
    for (int i = 0; i < 5; ++i) {
        boxes.push_back(w.box("Box" + std::to_string(i), {0, 0, 0}));
        recs.push_back(boxes.back()->addComponent<Recorder>());
    }
    // Box2's own handler fails: logged, and the ball still hears of Box2.
    recs[2]->onTrigger = [](Collider&) { throw std::runtime_error("boom"); };
    SceneObject* ball = w.ball("Sphere", {0, 0, 0});
    auto* rec = ball->addComponent<Recorder>();
    bool first = true;
    // The first event, for Box0, also destroys Box3, disables Box4 and adds Late, so of the five
    // overlaps found in that step only Box0, Box1 and Box2 reach the ball.
    rec->onTrigger = [&](Collider& other) {
        other.sceneObject().setActive(false);
        if (first) {
            first = false;
            // Box3 and its recorder are gone from here on, so boxes[3] and recs[3] must not be
            // used again.
            w.engine.destroyImmediate(boxes[3]);
            boxes[4]->getComponent<BoxCollider>()->setEnabled(false);
            // Debris created mid-dispatch joins the world at once.
            w.box("Late", {0, 0, 0});
        }
    };
    w.step();
    EXPECT_EQ(rec->triggers, (Names{"Box0", "Box1", "Box2"}));
    // Box0 hears of the ball although the ball's handler deactivates it over this very pair.
    EXPECT_EQ(recs[0]->triggers, Names{"Sphere"});
    EXPECT_EQ(recs[4]->triggers, Names{});
    EXPECT_FALSE(w.engine.log().entries().empty()) << "the failing handler was logged";

    w.step();
    // Late joined after the first step had found its overlaps, so it is heard one step later. Box0
    // to Box2 are inactive by now and do not repeat.
    EXPECT_EQ(rec->triggers, (Names{"Box0", "Box1", "Box2", "Late"}));
    // Box4 had just its collider disabled and its object is still active, so this alone brings it
    // back.
    boxes[4]->getComponent<BoxCollider>()->setEnabled(true);
    // Clearing the handler stops the deactivating; the recorder goes on noting names without one.
    rec->onTrigger = nullptr;
    w.step();
    EXPECT_EQ(rec->triggers.back(), "Box4");
}

TEST(Dispatch, ADestroyedReceiverHearsNoMore) {
    World w;
    // A is created before B, so the ball hears of A first and asks for its own destruction before
    // B's turn.
    SceneObject* a = w.box("A", {0, 0, 0});
    SceneObject* b = w.box("B", {0, 0, 0});
    SceneObject* ball = w.ball("Sphere", {0, 0, 0});
    Names heard;  // the ball's recorder goes with the ball
    ball->addComponent<Recorder>()->onTrigger = [&](Collider& other) {
        heard.push_back(other.sceneObject().name());
        // The ball is removed at the end of the frame, but it stops receiving at once: B's event
        // is not delivered to it, while B is still told of the ball.
        w.engine.destroy(ball);
    };
    auto* bRec = b->addComponent<Recorder>();
    (void)a;
    // A frame is 1/60 s and a step 0.02 s, so the first frame runs no step and the second, at
    // 0.033 s, runs one.
    w.engine.frame();
    w.engine.frame();  // one step, then the ball leaves at the end of the frame
    EXPECT_EQ(heard, Names{"A"});
    EXPECT_EQ(bRec->triggers, Names{"Sphere"}) << "the other side still hears of it";
    EXPECT_EQ(w.engine.find("Sphere"), nullptr);
    // More frames run without the ball, so anything still pointing at it would be used here.
    w.engine.runFrames(5);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// Being a trigger changes neither side's motion, whether the trigger is the moving ball or a fixed
// zone.
TEST(Triggers, DoNotPushOrGetPushed) {
    World w;
    SceneObject* wall = w.box("Wall", {0, 0, 5}, {10, 10, 1});
    SceneObject* ball = w.ball("Sphere", {0, 0, 0});
    auto* rb = ball->getComponent<Rigidbody>();
    // The ball covers 0.4 m a step and the wall is 1 m thick, so it can't jump over the wall
    // between two steps.
    rb->setVelocity({0, 0, 20});
    auto* rec = ball->addComponent<Recorder>();
    w.step(25);  // 10 m: through the wall
    EXPECT_EQ(rec->triggers, Names{"Wall"});
    // Speed and distance are those of free flight: 25 steps × 0.02 s × 20 m/s = 10 m.
    EXPECT_NEAR(rb->velocity().z, 20.0f, 1e-4f);
    EXPECT_NEAR(ball->transform().position().z, 10.0f, 1e-3f);
    EXPECT_EQ(wall->transform().position(), (Vec3{0, 0, 5}));

    // A falling crate drops through a trigger volume and lands on the ground below it.
    w.box("Ground", {20, -0.5f, 0}, {5, 1, 5});
    // The zone fills y = 1.5 to 2.5, between the crate at 4 and the ground's top at 0, so the
    // crate must pass through it to land.
    w.box("Zone", {20, 2, 0}, {5, 1, 5})->getComponent<BoxCollider>()->setTrigger(true);
    SceneObject* crate = w.dynamicBox("Crate", {20, 4, 0});
    auto* cRec = crate->addComponent<Recorder>();
    // 2 s; the fall of 3.5 m to rest takes about 0.85 s.
    w.step(100);
    // The zone appears only among the triggers and the ground only among the contacts.
    EXPECT_EQ(cRec->triggers, Names{"Zone"});
    EXPECT_EQ(cRec->contactNames, Names{"Ground"});
}

// One body carries a small solid sphere and a wide trigger, and the single recorder on the object
// hears for the trigger.
TEST(Bodies, SecondColliderFollowsTheBodyAndReportsForIt) {
    World w;
    w.physics.setGravity({0, 0, 0});
    SceneObject* ball = w.engine.createObject("Sphere");
    ball->addComponent<SphereCollider>(0.2f);
    auto* reach = ball->addComponent<SphereCollider>(1.0f);
    reach->setTrigger(true);
    auto* rb = ball->addComponent<Rigidbody>();
    rb->setVelocity({0, 0, 10});
    auto* rec = ball->addComponent<Recorder>();
    w.box("Target", {0, 0, 5}, {0.2f, 0.2f, 0.2f});
    // Both colliders were added before the body, so the link has to be made when the body arrives.
    EXPECT_EQ(reach->attachedRigidbody(), rb);
    // After 22 steps the centre is at z = 4.4. The small sphere ends at 4.6, short of the target's
    // face at 4.9, while the reach sphere extends to 5.4, so the event can only come from the
    // reach sphere.
    w.step(22);  // the reach sphere touches the target's face at z = 3.9 (t ≈ 0.39 s)
    EXPECT_EQ(rec->triggers, Names{"Target"});
}

// Colliders and bodies that exist before there is a PhysicsWorld must be taken in later, and must
// leave it again with their scene.
TEST(Lifecycle, AWorldAddedLateAdoptsAndAnUnloadedSceneLeaves) {
    Engine engine;
    engine.registerScene("Stage", [](Engine& e) {
        SceneObject* g = e.createObject("Ground");
        g->transform().setPosition({0, -0.5f, 0});
        g->addComponent<BoxCollider>(Vec3{20, 1, 20});
        SceneObject* c = e.createObject("Crate");
        c->transform().setPosition({0, 3, 0});
        c->addComponent<BoxCollider>();
        c->addComponent<Rigidbody>();
    });
    engine.registerScene("Empty", [](Engine&) {});
    engine.loadScene("Stage");
    engine.frame();
    auto& physics = engine.addSystem<PhysicsWorld>(engine);
    // No frame has run since the world was added, so the query itself has to bring in the ground
    // and the crate.
    EXPECT_EQ(physics.overlapSphere({0, 0, 0}, 100).size(), 2u) << "adopted on first use";
    // Long enough for the crate to drop 2.5 m, about 0.7 s, and come to rest on the ground.
    engine.runSeconds(2);
    EXPECT_NEAR(engine.find("Crate")->transform().position().y, 0.5f, 0.05f);
    engine.loadScene("Empty");
    // The scene change is complete after this frame: both bodies have left, and queries no longer
    // find them.
    engine.frame();
    EXPECT_EQ(physics.bodyCount(), 0u);
    EXPECT_TRUE(physics.overlapSphere({0, 0, 0}, 100).empty());
}

}  // namespace
}  // namespace physics_test
