// What the ball does with the volumes it enters: the rule table by name and stage, crush
// counting, the debris pool, the landing with its area crush, the big targets of other stages,
// the mothership and the stage-7 happy end.
#include <gtest/gtest.h>

#include <utility>

#include <string>
#include <vector>

#include "BallFixture.h"
#include "game/targets/Building.h"
#include "platform/render/MeshRenderer.h"

using balltest::Stage;
using platform::SceneObject;
using platform::Vec3;

// Drives the ball's trigger handling directly with named boxes and checks what is hidden, counted,
// thrown as debris and scheduled. Most tests build a Stage, put the ball in flight with hitAt,
// create a target and call meet, so nothing depends on a real collision. matchRow picks a row from
// the name, the stage and the ball's flags; later checks let engine time run past the delayed
// calls such as DestCamera. Crush totals are kept twice, in the ball's own destroyNum and in the
// static crushNum, which a new Stage resets. This first test asks matchRow alone, so no target is
// needed.
TEST(BallImpact, RuleTableByNameAndStage) {
    struct Case {
        const char* scene;
        const char* name;
        bool hit, landed;
        char row;
    };
    const std::vector<Case> cases = {
        {"MainScene", "Bat", false, false, 'A'},
        {"MainScene", "Bat", true, false, 'K'},
        {"MainScene", "Bat (1)", false, false, 'K'},  // the bat is matched by its exact name
        {"MainScene", "Ground", true, false, 'B'},
        {"MainScene", "Ground", true, true, 'K'},
        {"MainScene", "building_3_4", true, false, 'C'},
        {"MainScene", "civilian_house_2", true, false, 'C'},
        {"MainScene", "tree_005339", true, false, 'C'},
        {"MainScene", "old church", true, false, 'C'},
        {"MainScene", "castle", true, false, 'C'},
        {"MainScene", "crusader_statue", true, false, 'C'},
        {"MainScene", "sentinel_1", true, false, 'C'},
        {"MainScene", "Church", true, false, 'K'},  // case-sensitive
        {"MainScene", "Nimitz", true, false, 'D'},
        {"MainScene", "AlamoCorvette_2", true, false, 'D'},
        {"MainScene", "oil tanker", true, false, 'K'},  // only the bay has a tanker
        {"MainScene", "Building_A", true, false, 'K'},  // the capitalised list is the bay's
        {"MainScene", "Lucrehulk", true, false, 'H'},
        {"MainScene", "spaceship_3", true, false, 'I'},
        {"MainScene", "starship", true, false, 'J'},
        {"MainScene", "Streetlamp", true, false, 'K'},
        {"MainScene2", "building_1", true, false, 'C'},  // lower case meets the city row first
        {"MainScene2", "Building_1", true, false, 'F'},
        {"MainScene2", "Ferris Wheel FBX", true, false, 'F'},
        {"MainScene2", "Gas_station", true, false, 'F'},
        {"MainScene2", "oil tanker", true, false, 'E'},
        {"MainScene2", "Nimitz", true, false, 'D'},
        {"MainScene2", "spaceship", true, false, 'G'},  // the bay ignores the rest
        {"MainScene2", "Streetlamp", true, false, 'G'},
        {"MainScene6", "spaceship_9", true, false, 'I'},
        {"MainSceneLast", "starship_hull", true, false, 'J'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scene << " '" << c.name << "'");
        Stage s(c.scene);
        // The flags are set by hand because rows depend on them: the bat answers A only before a
        // hit, and the ground answers B only until the ball has landed.
        s.ball->hitFlag = c.hit;
        s.ball->isGround = c.landed;
        EXPECT_EQ(s.ball->matchRow(c.name), c.row);
    }
}

TEST(BallImpact, BuildingCrushedInFlightHidesTheBlockAndTheBallFliesOn) {
    Stage s;
    s.hitAt(2.6f, 0.666f);
    // The hit's force becomes velocity in this frame. Without it the ball would still be at rest,
    // and the later check that its velocity is unchanged would prove nothing.
    s.engine.frame();
    SceneObject* b = s.target("building_7", {0, 5, 40}, {3, 10, 2.5f}, "CityBlock_7");
    const Vec3 v = s.body->velocity();
    ASSERT_GT(v.z, 0);
    s.meet(b);
    EXPECT_EQ(s.ball->destroyNum, 1);
    EXPECT_EQ(game::GameManager::crushNum.get(), 1);
    // What gets hidden depends on the name: a "building" takes its parent with it, while the house
    // below goes alone and leaves its street standing.
    EXPECT_FALSE(b->parent()->activeSelf()) << "the block around the building is hidden";
    EXPECT_TRUE(b->activeSelf());
    EXPECT_FALSE(b->activeInHierarchy());
    // Blocks are laid in one line along each axis, not as a filled volume, so the counts add up: 3
    // + 3 + 10 at a spacing of 1, with the depth of 2.5 rounded up to 3.
    EXPECT_EQ(s.activeBlocks(), 16) << "3 along x, 3 along z, 10 along y";
    EXPECT_EQ(s.body->velocity(), v);
    EXPECT_TRUE(s.ball->hitFlag);
    // No hand-back is scheduled, since the ball is still flying and may crush more before it
    // lands.
    EXPECT_FALSE(s.ball->isInvoking("DestCamera"));

    // A house is hidden itself.
    SceneObject* house = s.target("civilian_house", {5, 2, 40}, {1, 1, 1}, "Street");
    s.meet(house);
    EXPECT_FALSE(house->activeSelf());
    EXPECT_TRUE(house->parent()->activeSelf());
    EXPECT_EQ(s.ball->destroyNum, 2);
}

TEST(BallImpact, ShipsMetDirectlyAreHiddenButNotCounted) {
    Stage s("MainScene2");
    SceneObject* ship = s.target("Nimitz", {0, 0, 30}, {5, 5, 20});
    // The ball has not been hit here, so this row does not wait for hitFlag as the bat's does.
    s.meet(ship);
    EXPECT_FALSE(ship->activeSelf());
    EXPECT_EQ(s.ball->destroyNum, 0);
    EXPECT_EQ(game::GameManager::crushNum.get(), 0);
}

TEST(BallImpact, BayTargetsGiveFineDebrisAndHideThemselves) {
    Stage s("MainScene2");
    SceneObject* market = s.target("Food_market", {0, 1, 30}, {1, 2, 0.5f}, "Bay");
    s.meet(market);
    EXPECT_FALSE(market->activeSelf());
    EXPECT_TRUE(market->parent()->activeSelf());
    EXPECT_EQ(s.ball->destroyNum, 1);
    EXPECT_EQ(game::GameManager::crushNum.get(), 1);
    // The bay's spacing is a tenth of the city's, so even a stall of 1 × 2 × 0.5 gives 35 blocks.
    EXPECT_EQ(s.activeBlocks(), 10 + 5 + 20) << "a block every 0.1";
    EXPECT_TRUE(s.engine.log().contains("Crush", "Ball"));
}

TEST(BallImpact, TankerStopsTheBallAndTheCamera) {
    Stage s("MainScene2");
    s.hitAt(2.6f, 0.666f);
    // The ball camera comes on 1 s after the hit, so by now it is running and the hand-back has
    // something to switch off.
    s.engine.runSeconds(1.2);
    SceneObject* tanker = s.target("oil tanker", {0, 0, 30}, {5, 5, 30});
    s.meet(tanker);
    EXPECT_EQ(s.ball->destroyNum, 1);
    EXPECT_TRUE(s.ball->tankerFlag);
    EXPECT_FALSE(tanker->activeSelf());
    EXPECT_EQ(s.body->velocity(), Vec3{});
    EXPECT_FALSE(s.body->useGravity());
    EXPECT_FALSE(s.ball->sceneObject().getComponent<platform::MeshRenderer>()->enabled());
    auto* cam = s.engine.find("Ball Camera");
    const Vec3 watch = cam->transform().position();
    // The ball is moved far away on purpose: a camera that still followed it would leave its place
    // within these frames.
    s.ball->sceneObject().transform().setPosition({40, 40, 40});
    s.engine.runFrames(10);
    EXPECT_EQ(cam->transform().position(), watch) << "the camera keeps watching the explosion";
    // Together with the ten frames before, this makes just under 2.2 s since the crush, past the 2
    // s wait.
    s.engine.runSeconds(2.0);
    EXPECT_FALSE(cam->getComponent<platform::Camera>()->enabled()) << "hand-back 2 s after the crush";
    EXPECT_FALSE(s.ball->tankerFlag);
}

// A ball that comes down at the tanker's end meets the hull and the ground in one physics
// step, in either order: it is crushed and it lands, and it is handed back once, one ball
// used; a second hand-back would cost another ball and reset the next pitch in mid-flight.
TEST(BallImpact, LandingAndCrushingTheTankerInOneStepCostsOneBall) {
    for (bool groundFirst : {true, false}) {
        SCOPED_TRACE(groundFirst ? "ground first" : "tanker first");
        Stage s("MainScene2");
        s.hitAt(2.6f, 0.666f);
        s.engine.runSeconds(1.2);
        SceneObject* tanker = s.target("oil tanker", {0, 0, 30}, {5, 5, 30});
        // Both contacts are made with no frame between them, as when one physics step reports the
        // two together.
        if (groundFirst) s.meet(s.ground);
        s.meet(tanker);
        if (!groundFirst) s.meet(s.ground);
        EXPECT_TRUE(s.ball->isGround);
        EXPECT_FALSE(tanker->activeSelf());
        EXPECT_EQ(s.ball->destroyNum, 1);
        // The tanker's hand-back comes after 2 s and the landing's after 4 s, so 4.5 s outlasts
        // both. If both ran, the count would be 3.
        s.engine.runSeconds(4.5);
        EXPECT_EQ(s.manager->ballNum, 4);
        EXPECT_FALSE(s.ball->isInvoking("DestCamera"));
        // pitch places the ball and sets its time but gives it no speed, so it does not reach the
        // line of a missed ball. A drop in the count could then only come from a hand-back left
        // over from the last ball.
        s.pitch(0.5f);
        s.engine.runSeconds(3);
        EXPECT_EQ(s.manager->ballNum, 4) << "the next pitch flies on";
    }
}

TEST(BallImpact, SpaceshipFleetCountsTheMetShipTwice) {
    Stage s("MainScene6");
    s.hitAt(2.6f, 0.666f);
    // Kinematic, so the ball stays where it is put and the distances to the ships are exact.
    s.body->setKinematic(true);
    s.ball->sceneObject().transform().setPosition({0, 20, 50});
    // Set after the position, with no frame before the contact, because a frame would work the
    // distance out again from where the ball is.
    s.ball->distance = 123.9f;
    SceneObject* met = s.target("spaceship_1", {0, 20, 51}, {2, 2, 2});
    SceneObject* near = s.target("spaceship_2", {6, 20, 50}, {2, 2, 2});
    // The reach is 20 × the ball's radius of 0.5, which is 10 units. This ship is 20 away and its
    // neighbour 6.
    SceneObject* far = s.target("spaceship_3", {0, 20, 70}, {2, 2, 2});
    // Only 5 units away, so its name and not its distance is what spares it.
    SceneObject* other = s.target("starship", {-5, 20, 50}, {2, 2, 2});
    s.meet(met);
    EXPECT_EQ(s.ball->destroyNum, 3) << "the met ship directly and in the fleet, its neighbour once";
    EXPECT_EQ(game::GameManager::crushNum.get(), 3);
    EXPECT_FALSE(met->activeSelf());
    EXPECT_FALSE(near->activeSelf());
    EXPECT_TRUE(far->activeSelf()) << "beyond 20 radii";
    EXPECT_TRUE(other->activeSelf()) << "the fleet crush takes spaceships only";
    EXPECT_EQ(game::GameManager::highDistance.get(), 123);
    EXPECT_TRUE(s.ball->tankerFlag);
}

// A ball stopped by a big target hangs where it met it until the hand-back; another big target
// that flies into it meanwhile (the invader stage's fleets keep flying) starts no second show:
// the pitch costs one ball, and the next pitch is not reset in its flight.
TEST(BallImpact, ABallHangingInItsShowIsNotStoppedAgain) {
    struct Case {
        const char* scene;
        const char* first;
        const char* second;
        float handBack;  // seconds after the first meeting
    };
    for (const Case& c :
         {Case{"MainScene6", "spaceship_1", "spaceship_7", 2}, Case{"MainScene6", "starship_1", "spaceship_2", 4},
          Case{"MainScene6", "spaceship_1", "Lucrehulk", 2}, Case{"MainScene2", "oil tanker", "tanker_2", 2}}) {
        SCOPED_TRACE(testing::Message() << c.scene << ": " << c.first << ", then " << c.second);
        Stage s(c.scene);
        s.hitAt(2.6f, 0.666f);
        s.body->setKinematic(true);
        s.ball->sceneObject().transform().setPosition({0, 30, 80});
        SceneObject* first = s.target(c.first, {0, 30, 81}, {2, 2, 2});
        SceneObject* second = s.target(c.second, {0, 30, 110}, {2, 2, 2});  // beyond the fleet crush
        // Asked before the first meeting, because while the show is on matchRow gives the empty
        // answer for big targets.
        const char secondRow = s.ball->matchRow(c.second);
        // An ignored name is G in the bay and K in the other stages.
        const char nothing = c.scene == std::string("MainScene2") ? 'G' : 'K';
        s.meet(first);
        // The number differs by target: a spaceship counts itself twice, a tanker once. So the
        // later check compares with this value instead of a fixed one.
        const int crushed = s.ball->destroyNum;
        ASSERT_GE(crushed, 1);
        ASSERT_TRUE(s.ball->tankerFlag);
        // The second target arrives halfway through the wait, while the first hand-back is still
        // due.
        s.engine.runSeconds(c.handBack / 2);
        s.meet(second);
        EXPECT_EQ(s.ball->matchRow(c.second), nothing) << "nothing more while the show is on";
        EXPECT_EQ(s.ball->destroyNum, crushed);
        EXPECT_TRUE(second->activeSelf());
        s.engine.runSeconds(c.handBack / 2 + 0.1);
        EXPECT_EQ(s.manager->ballNum, 4) << "handed back once";
        EXPECT_FALSE(s.ball->tankerFlag);
        // With a wait of 2 s, a second show started at 1 s would hand back at 3 s. By now 5.1 s
        // have passed, so its extra ball would show.
        s.engine.runSeconds(c.handBack + 1);
        EXPECT_EQ(s.manager->ballNum, 4) << "and only once";
        // After the hand-back the next ball meets big targets as before.
        EXPECT_EQ(s.ball->matchRow(c.second), secondRow);
    }
}

TEST(BallImpact, MothershipIsMetByAnyOfItsParts) {
    Stage s("MainSceneLast");
    s.hitAt(2.6f, 0.666f);
    SceneObject* ship = s.engine.createObject("Sky_Cruiser");
    SceneObject* hull = s.engine.createObject("Hull", ship);
    // The collider sits two levels below the ship and its own name matches no row, so the ball has
    // to climb to the root to recognise the mothership.
    SceneObject* gun = s.engine.createObject("Gun", hull);
    gun->addComponent<platform::BoxCollider>(Vec3{1, 1, 1});
    s.meet(gun);
    EXPECT_EQ(s.ball->destroyNum, 1);
    EXPECT_TRUE(gun->activeSelf()) << "the met part stays visible";
    EXPECT_EQ(s.body->velocity(), Vec3{});
    EXPECT_TRUE(s.engine.find("Humanoid")->getComponent<platform::Animator>()->getBool("Joy"));
    // The ball stops at once, but the explosion and the hand-back are delayed calls, so right
    // after the contact they can only be seen as pending.
    EXPECT_TRUE(s.ball->isInvoking("DestCamera"));
    EXPECT_TRUE(s.ball->isInvoking("Explosion"));

    // The same part in another stage is nothing, and a root of another name is nothing.
    Stage other("MainScene");
    SceneObject* ship2 = other.engine.createObject("Sky_Cruiser");
    SceneObject* part2 = other.engine.createObject("Hull", ship2);
    part2->addComponent<platform::BoxCollider>(Vec3{1, 1, 1});
    other.meet(part2);
    // destroyNum belongs to the ball, so the crush in the first Stage does not reach this one.
    EXPECT_EQ(other.ball->destroyNum, 0);
}

TEST(BallImpact, MothershipCrushAlsoRunsAfterARow) {
    // A "starship" part of the mothership is met by row J and by the mothership test.
    Stage s("MainSceneLast");
    s.hitAt(2.6f, 0.666f);
    SceneObject* ship = s.engine.createObject("Sky_Cruiser");
    SceneObject* part = s.engine.createObject("starship_bridge", ship);
    part->addComponent<platform::BoxCollider>(Vec3{1, 1, 1});
    s.meet(part);
    // One contact scores twice, once for row J and once for the mothership. Returning early after
    // a matched row would lose the second.
    EXPECT_EQ(s.ball->destroyNum, 2);
}

TEST(BallImpact, ThirdCrushInTheLastStageLeadsToTheHappyEnd) {
    Stage s("MainSceneLast");
    bool built = false;
    // Registered after Stage has registered the real scenes, so this small one is what the ball's
    // scene change loads. Its builder runs at the load, not here, which makes built a sign of the
    // change itself.
    s.engine.registerScene("MainSceneLast2", [&](platform::Engine& e) {
        built = true;
        e.createObject("Finale");
    });
    s.hitAt(2.6f, 0.666f);
    // The three buildings stand in one place, which does not matter because meet calls the ball
    // directly for each.
    for (int i = 0; i < 3; ++i) s.meet(s.target("building_" + std::to_string(i), {0, 30, 90}, {1, 1, 1}, "Block"));
    s.engine.frame();
    // The flag is already down one frame after the third crush although the scene change is still
    // to come, so it cannot be used to tell that the end is near.
    EXPECT_FALSE(s.ball->happyFlag);
    s.engine.runSeconds(0.9);
    EXPECT_FALSE(built);
    s.engine.runSeconds(0.2);
    EXPECT_TRUE(built);
    // From here only the engine is asked, because the pointers held by Stage were taken from the
    // scene that has been left.
    EXPECT_EQ(s.engine.activeSceneName(), "MainSceneLast2");
}

TEST(DebrisPool, MadeAtSceneStartAndNeverGrows) {
    Stage s;
    ASSERT_EQ(static_cast<int>(s.ball->poolObjList.size()), game::Ball::kPoolSize);
    EXPECT_EQ(s.activeBlocks(), 0);
    for (auto& b : s.ball->poolObjList) EXPECT_EQ(b->name(), "Cube(Clone)");

    // A big bay building at step 0.1 wants 300 blocks: the pool gives its 200 and no more.
    Stage bay("MainScene2");
    SceneObject* big = bay.target("Stadium", {0, 5, 30}, {10, 10, 10});
    SceneObject* next = bay.target("Hospital", {20, 5, 30}, {4, 4, 4});
    bay.engine.frame();
    // Counts by name over the engine's objects and not over the pool's list, so a block made
    // outside the pool would be noticed.
    auto blocks = [&] {
        int n = 0;
        bay.engine.forEachObject([&](SceneObject* o) { n += o->name() == "Cube(Clone)"; });
        return n;
    };
    // Taken after the targets exist and a frame has run, so that the crush is the only thing that
    // can add objects.
    const std::size_t objects = bay.engine.objectCount();
    bay.meet(big);
    EXPECT_EQ(bay.activeBlocks(), 200);
    EXPECT_EQ(blocks(), 200) << "a crush creates no block";
    EXPECT_EQ(bay.engine.objectCount(), objects + 1) << "only its explosion effect is new";
    // This building would want 120 blocks and finds none free. Running out of debris must not stop
    // the crush from being counted or the target from being hidden.
    bay.meet(next);
    EXPECT_EQ(bay.ball->destroyNum, 2) << "counted without debris";
    EXPECT_FALSE(next->activeSelf());
    EXPECT_EQ(bay.activeBlocks(), 200);

    // The blocks retire themselves and the pool places them again.
    bay.engine.runSeconds(5.2);
    EXPECT_EQ(bay.activeBlocks(), 0);
    SceneObject* reused = bay.ball->poolObjList.front().get();
    // The front block was the first one placed, so it now carries a low position and the speed of
    // its fall. That makes it a fair test of the reset on reuse.
    EXPECT_LT(reused->transform().position().y, 0) << "it fell while it was shown";
    bay.meet(bay.target("Motel", {-20, 5, 30}, {1, 1, 1}));
    EXPECT_EQ(bay.activeBlocks(), 30);
    EXPECT_TRUE(reused->activeSelf()) << "the pool takes blocks in list order";
    // No frame has run since the block was placed again, so these checks see the reset itself.
    // Without it the block would start with its old fall and tilt.
    EXPECT_EQ(reused->getComponent<platform::Rigidbody>()->velocity(), Vec3{});
    EXPECT_EQ(reused->transform().rotation(), platform::Quat::identity());
    // The first block goes to the low x edge of the target: -20 less half the width of 1.
    EXPECT_NEAR(reused->transform().position().x, -20.5f, 1e-4f);
}

TEST(Landing, AreaCrushAroundTheBall) {
    Stage s;
    s.hitAt(2.6f, 0.666f);
    s.body->setKinematic(true);
    s.ball->sceneObject().transform().setPosition({0, 0.5f, 80});
    // A lower record is set first, so that the landing has to raise it to 240.
    game::GameManager::highDistance = 100;
    // Within 20 radii (10 units) of the ball, and beyond it.
    SceneObject* inBlock = s.target("building_near", {4, 3, 82}, {2, 6, 2}, "Block_near");
    SceneObject* box = s.target("Box_1", {0, 0, 87}, {1, 1, 1}, "Crate");
    SceneObject* ship = s.target("Nimitz", {-5, 0, 80}, {2, 2, 2});
    SceneObject* house = s.target("civilian_9", {-6, 0, 75}, {1, 1, 1}, "Street");
    // Standing right beside the ball, it shows that the crush goes by name as well as by distance.
    SceneObject* lamp = s.target("Streetlamp", {1, 0, 81}, {0.2f, 4, 0.2f});
    SceneObject* far = s.target("building_far", {0, 3, 100}, {2, 6, 2}, "Block_far");
    SceneObject* zombie = s.target("Zombie_1", {2, 0, 78}, {1, 2, 1});
    auto* zb = zombie->addComponent<platform::Rigidbody>();
    // With gravity off, any upward speed of the zombie must come from the throw.
    zb->setMass(1);
    zb->setUseGravity(false);
    // The reference turns false once the object is destroyed, where a plain pointer would be left
    // dangling.
    platform::ObjectRef zref(zombie);
    s.engine.frame();
    // The frame above worked out 3 × 80 = 240 from the position. 240.6 is put in afterwards so
    // that the record and the label have a fraction to drop.
    s.ball->distance = 240.6f;
    s.meet(s.ground);

    EXPECT_TRUE(s.ball->isGround);
    EXPECT_FALSE(s.ball->countFlag);
    EXPECT_EQ(game::GameManager::highDistance.get(), 240);
    EXPECT_EQ(s.engine.find("Canvas/DistanceTMP")->getComponent<platform::Label>()->text(), "240");
    EXPECT_FALSE(inBlock->parent()->activeSelf());
    EXPECT_FALSE(box->parent()->activeSelf()) << "a \"Box\" hides its parent";
    EXPECT_FALSE(ship->activeSelf()) << "ships are counted in an area crush";
    EXPECT_FALSE(house->activeSelf());
    EXPECT_TRUE(house->parent()->activeSelf());
    EXPECT_TRUE(lamp->activeSelf());
    EXPECT_TRUE(far->parent()->activeSelf());
    // Building, box, ship and house, plus the zombie. The lamp and the far building add nothing.
    EXPECT_EQ(s.ball->destroyNum, 5) << "four crushed, one zombie";
    EXPECT_EQ(game::GameManager::crushNum.get(), 5);
    EXPECT_GT(s.activeBlocks(), 0);
    EXPECT_TRUE(s.engine.log().contains("building_near", "Ball"));

    // The throw is a force and becomes velocity only in a physics step.
    s.engine.frame();
    EXPECT_GT(zb->velocity().y, 0) << "zombies are thrown up";
    s.engine.runSeconds(3.1);
    EXPECT_FALSE(zref) << "and removed 3 s later";
}

TEST(Landing, RobotStageCrushesTwiceAsFar) {
    Stage s("MainScene4");
    s.ball->sceneObject().transform().setPosition({0, 0.5f, 80});
    // 15 units away, this lies outside the usual reach of 10 and inside this stage's 20. The ball
    // was never hit, so a landing crushes without one.
    SceneObject* b = s.target("church", {15, 0, 80}, {1, 1, 1});
    s.engine.frame();
    s.meet(s.ground);
    EXPECT_FALSE(b->activeSelf());
}

// The home run's fireworks go off at the landing except in the stages whose own show takes
// their place (the fighter's stage, the mothership, the extra stage).
TEST(Landing, HomeRunFireworksByStage) {
    for (auto [scene, fireworks] :
         {std::pair{"MainScene3", true}, std::pair{"MainScene5", false}, std::pair{"MainSceneLast", false},
          std::pair{"MainSceneExtra", false}, std::pair{"FittingScene", true}}) {
        SCOPED_TRACE(scene);
        Stage s(scene);
        s.hitAt(2.6f, 1.0f);
        // Without this guard the stages that expect no fireworks would also pass when the hit was
        // no home run at all.
        ASSERT_TRUE(s.ball->homerunFlag);
        s.ball->sceneObject().transform().setPosition({0, 0.5f, 80});
        s.meet(s.ground);
        EXPECT_EQ(s.ball->isInvoking("Fireworks"), fireworks);
    }
}

TEST(Landing, HomeRunFireworksAndCutIn) {
    Stage s;
    s.hitAt(2.6f, 1.0f);
    ASSERT_TRUE(s.ball->homerunFlag);
    s.ball->sceneObject().transform().setPosition({0, 0.5f, 80});
    s.meet(s.ground);
    EXPECT_TRUE(s.ball->isInvoking("Fireworks"));
    auto* band = s.engine.find("Canvas/ImageCutin");
    auto* chr = s.engine.find("Canvas/ImageCutinChar");
    s.engine.frame();
    EXPECT_TRUE(band->getComponent<platform::Image>()->enabled());
    EXPECT_TRUE(chr->getComponent<platform::Image>()->enabled());
    // The picture slides in 350 a frame from 1500. After four frames it is at 100, and the next
    // step would carry it past the band, so it has to be held there.
    EXPECT_FLOAT_EQ(chr->transform().localPosition().x, 1500 - 350);
    s.engine.runFrames(10);
    EXPECT_FLOAT_EQ(chr->transform().localPosition().x, band->transform().localPosition().x)
        << "the picture stops at the band";
    // From 1 s on the band folds up 300 a frame, then everything goes back.
    s.engine.runSeconds(1.0);
    EXPECT_FALSE(band->getComponent<platform::Image>()->enabled());
    EXPECT_FALSE(chr->getComponent<platform::Image>()->enabled());
    // Size and place must return to their starting values, or the next home run would open with a
    // folded band and a picture already in the middle.
    EXPECT_FLOAT_EQ(band->getComponent<platform::RectTransform>()->sizeDelta().y, 600);
    EXPECT_FLOAT_EQ(chr->transform().localPosition().x, 1500);
    EXPECT_FALSE(s.ball->homerunFlag);
    EXPECT_FLOAT_EQ(s.ball->cutinCount, 0);
}

TEST(Building, CollapsesTwoSecondsAfterItsFirstFrame) {
    auto owned = platform::EngineSetup::headless().with(platform::Systems::Physics).build();
    platform::Engine& engine = *owned;
    scenes::registerAll(engine);
    // The clock is moved on before the tower exists, so a delay measured from the engine's start
    // and not from the tower's first frame would come out too short.
    engine.runFrames(5);
    SceneObject* b = engine.createObject("OldTower");
    b->transform().setPosition({10, 5, 20});
    b->addComponent<platform::BoxCollider>(Vec3{3, 10, 2.5f});
    b->addComponent<game::Building>();
    // Drawn in stone by a child, as the worlds draw their towers: its rubble falls in that.
    const platform::Color stone{0.55f, 0.52f, 0.47f, 1};
    engine.createObject("Facade", b)->addComponent<platform::MeshRenderer>(platform::Primitive::Box, stone);
    platform::ObjectRef ref(b);
    const std::size_t before = engine.objectCount();
    engine.frame();
    // The loop below ends when the tower is gone or after 3 s, so a tower that never falls fails
    // the test and does not hang it.
    const double first = engine.time().time;
    while (ref && engine.time().time < first + 3) engine.frame();
    EXPECT_FALSE(ref);
    // The collapse can only happen on a frame, so it may be up to one frame, 1/60 s, away from the
    // 2 s.
    EXPECT_NEAR(engine.time().time - first, 2.0, 1.0 / 60 + 1e-6);
    std::vector<Vec3> blocks;
    int inStone = 0;
    engine.forEachObject([&](SceneObject* o) {
        if (o->name() != "Cube(Clone)") return;
        blocks.push_back(o->transform().position());
        if (auto* drawn = o->getComponent<platform::MeshRenderer>(); drawn && drawn->color == stone) ++inStone;
    });
    // Same layout as the ball's debris: 3 along x, 10 along y and 3 along z.
    EXPECT_EQ(blocks.size(), 16u);
    EXPECT_EQ(inStone, 16) << "every block in the tower's own colour";
    EXPECT_GT(engine.objectCount(), before) << "the blocks are new objects";
    ASSERT_FALSE(blocks.empty());
    EXPECT_NEAR(blocks[0].x, 10 - 1.5f, 1e-4f);
    // The first line of blocks lies at the middle height of the box. The margin leaves room for a
    // little fall before the position is read.
    EXPECT_NEAR(blocks[0].y, 5, 0.2f);
}

TEST(BallImpact, MissingResourcesAreReportedAndTheBallPlaysOn) {
    auto owned = platform::EngineSetup::headless().with(platform::Systems::Physics).build();
    platform::Engine& engine = *owned;
    // Only the fixture scene is registered and not the game's resources, so the pool finds no
    // block to copy. Stage cannot be used here because it registers everything.
    engine.registerScene("MainScene", balltest::buildFixture);  // no resources registered
    engine.loadScene("MainScene");
    engine.frame();
    auto* ball = engine.find("Humanoid2/Sphere")->getComponent<game::Ball>();
    EXPECT_TRUE(ball->poolObjList.empty());
    EXPECT_TRUE(engine.log().contains("resource 'Cube' is missing", "Ball"));
    SceneObject* house = engine.createObject("civilian_1");
    auto* box = house->addComponent<platform::BoxCollider>(Vec3{2, 2, 2});
    ball->onTriggerEnter(*box);
    // Nothing has reset the static fields in this test, so it goes by the ball's own count and
    // leaves crushNum alone.
    EXPECT_EQ(ball->destroyNum, 1);
    EXPECT_FALSE(house->activeSelf());
}
