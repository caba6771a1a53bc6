// The last stage "MainSceneLast" and what follows it: a good hit wins it, the won stage's
// closing scene blows the mothership apart on its timetable and counts the stage once, the
// announcement of the extra stage, the fade after a play that ran out, and the camera and
// the planet-sized explosion of the closing scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "SpecialFixture.h"
#include "game/settings/BlackInOut.h"
#include "game/special/GoExtraStage.h"
#include "game/special/MainCameraLast.h"
#include "game/special/PlanetExplosion.h"
#include "game/special/StageLastGameManager.h"
#include "game/stage/Ball.h"
#include "game/stage/GameManager.h"
#include "game/stage/StageTuning.h"
#include "game/state/StageChoice.h"
#include "game/state/StageTable.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

namespace {

using game::StageLastGameManager;
using game::StoredSettings;
using platform::SceneObject;
using platform::Vec3;

// --- Stage 7 -----------------------------------------------------------------------------------

struct LastStage : special_test::Game {
    void start() {
        load("MainSceneLast");
        ball = engine.findComponent<game::Ball>("Humanoid2/Sphere");
        driver = engine.findComponent<game::GameManager>("GameManager");
        ASSERT_TRUE(ball && driver);
        bat = engine.find("Humanoid")->findDescendant("Bat");
    }
    // The bat meets a pitch at ball time `t` with the slider at `v`; the crushes of that hit.
    int crushesOf(float t, float v) {
        ball->sceneObject().transform().setPosition(
            {game::tuning::kReleasePoint.x, game::tuning::kReleasePoint.y, game::tuning::kHandPosition.z});
        ball->sceneObject().getComponent<platform::Rigidbody>()->setVelocity({0, 0, -game::tuning::kPitchSpeed});
        ball->time = t;
        driver->hitSlider->setValueWithoutNotify(v);
        const int before = ball->destroyNum;
        ball->onTriggerEnter(*bat->getComponent<platform::CapsuleCollider>());
        runUntil([&] { return ball->isGround || ball->isInvoking("DestCamera"); }, 12);
        return ball->destroyNum - before;
    }
    game::Ball* ball = nullptr;
    game::GameManager* driver = nullptr;
    SceneObject* bat = nullptr;
};

// The stage is laid out so that a good straight sweet-spot hit wins it on its own (its third
// crush leads to the closing scene a second later), at every step of the slider, whatever its
// random parts; while a mistimed hit into the wide fan crushes a tower or two at most.
TEST(LastStage, AGoodSweetSpotHitCrushesThreeAndWinsTheStage) {
    for (float v : {0.333f, 0.666f, 1.0f})
        for (int draw = 0; draw < 3; ++draw) {
            SCOPED_TRACE(testing::Message() << "slider " << v << ", draw " << draw);
            LastStage g;
            g.engine.random().setSeed(static_cast<std::uint32_t>(100 + draw));
            ASSERT_NO_FATAL_FAILURE(g.start());
            EXPECT_GE(g.crushesOf(2.6f, v), 3);
            ASSERT_TRUE(g.runUntil([&] { return g.engine.activeSceneName() == "MainSceneLast2"; }, 1.5));
        }

    LastStage g;
    ASSERT_NO_FATAL_FAILURE(g.start());
    int total = 0, hits = 0;
    for (float t : {2.1f, 2.3f, 2.9f, 3.1f}) {
        g.ball->happyFlag = false;  // the same scene for every hit
        total += g.crushesOf(t, 1.0f);
        ++hits;
        g.ball->cancelInvoke();
        if (g.ball->hitFlag) g.ball->DestCamera();
    }
    EXPECT_LT(static_cast<double>(total) / hits, 3.0) << "mistimed hits should not win the stage on their own";
}

// --- The won stage's closing scene ---------------------------------------------------------------

TEST(LastStageFinale, TheMothershipGoesUpOnItsTimetableAndIsGone) {
    special_test::Game g;
    g.load("MainSceneLast2");
    auto* driver = g.engine.findComponent<StageLastGameManager>("GameManager");
    ASSERT_NE(driver, nullptr);
    platform::ObjectRef ship = g.engine.find("Sky_Cruiser");
    ASSERT_TRUE(ship);
    ASSERT_NE(g.engine.find("Sky_Cruiser/Body7 (4)"), nullptr);
    EXPECT_EQ(g.engine.app().collectCalls(), 1);
    const std::vector<std::string> first = g.playedClips();
    EXPECT_EQ(std::count(first.begin(), first.end(), "explosion"), 1);

    // One explosion in the first frame, then at 0.5, 1 and 1.5 s.
    auto explosions = [&] { return g.count("SuperExplosion(Clone)"); };
    EXPECT_EQ(explosions(), 1);
    const float above = ship->transform().position().y + StageLastGameManager::kAbove;
    g.runSeconds(0.52);
    EXPECT_EQ(explosions(), 2);
    g.engine.forEachObject([&](SceneObject* o) {
        if (o->name() == "SuperExplosion(Clone)") {
            EXPECT_NEAR(o->transform().position().y, above, 1e-3f);
        }
    });
    g.runSeconds(1.0);
    EXPECT_EQ(explosions(), 4);
    EXPECT_TRUE(ship->activeSelf());

    // At 2 s the final blast: the planet explosion at the core, and the ship gone; its second
    // sound 0.1 s later.
    g.runSeconds(0.5);
    EXPECT_FALSE(ship->activeSelf());
    EXPECT_EQ(g.count("Planet_Explode_FX4(Clone)"), 1);
    g.runSeconds(0.2);
    const std::vector<std::string> later = g.playedClips();
    EXPECT_EQ(std::count(later.begin(), later.end(), "explosion"), 4);
    EXPECT_EQ(std::count(later.begin(), later.end(), "bigExplosion"), 1);
    EXPECT_EQ(g.engine.activeSceneName(), "MainSceneLast2");
}

TEST(LastStageFinale, WithoutSoundNoExplosionIsHeardAndNoSecondBlastIsScheduled) {
    special_test::Game g;
    g.store(StoredSettings::se, 0);
    g.load("MainSceneLast2");
    auto* driver = g.engine.findComponent<StageLastGameManager>("GameManager");
    g.runSeconds(2.05);
    EXPECT_FALSE(driver->isInvoking("BigExplosion"));
    EXPECT_EQ(g.count("Planet_Explode_FX4(Clone)"), 1);
    g.runSeconds(0.2);
    EXPECT_TRUE(g.playedClips().empty());
}

// 7 s after the scene starts: "stage7" counted, the stage number moved on to the extra
// stage, and the announcement the first time, the stage select every other time.
TEST(LastStageFinale, CountsTheStageAndAnnouncesTheExtraStageTheFirstTime) {
    struct Case {
        int stage7Before;
        const char* next;
    };
    for (const Case c : {Case{0, "GoExtraStage"}, Case{1, "StageSelectScene"}, Case{5, "StageSelectScene"}}) {
        SCOPED_TRACE(c.stage7Before);
        special_test::Game g;
        g.store(game::StageTable::row(7).playsKey(), c.stage7Before);
        game::StageChoice::stageNum = 7;
        g.load("MainSceneLast2");
        g.runSeconds(6.9);
        EXPECT_EQ(g.stored(game::StageTable::row(7).playsKey()), c.stage7Before);
        ASSERT_TRUE(g.runUntil([&] { return g.engine.activeSceneName() != "MainSceneLast2"; }, 0.3));
        EXPECT_EQ(g.engine.activeSceneName(), c.next);
        EXPECT_EQ(g.stored(game::StageTable::row(7).playsKey()), c.stage7Before + 1);
        EXPECT_EQ(game::StageChoice::stageNum.get(), 8);
    }
}

TEST(LastStageFinale, ARefusedSceneChangeStillCountsTheStageOnlyOnce) {
    special_test::Game g({.leaveOut = {"GoExtraStage"}});
    game::StageChoice::stageNum = 7;
    g.load("MainSceneLast2");
    g.runSeconds(9);
    EXPECT_EQ(g.engine.activeSceneName(), "MainSceneLast2");
    EXPECT_TRUE(g.engine.log().contains("GoExtraStage", "StageLastGameManager"));
    EXPECT_EQ(g.stored(game::StageTable::row(7).playsKey()), 1);
    EXPECT_EQ(game::StageChoice::stageNum.get(), 8);
}

TEST(LastStageFinale, TheBackKeyOnAndroidQuitsWithoutCounting) {
    special_test::Game g;
    g.engine.app().setPlatformName("Android");
    g.load("MainSceneLast2");
    g.runSeconds(3);
    g.key(platform::Key::Back);
    EXPECT_TRUE(g.engine.app().quitRequested());
    EXPECT_EQ(g.stored(game::StageTable::row(7).playsKey()), 0);
}

TEST(LastStageFinale, TheCameraSinksAndCirclesTheCoreLookingAtIt) {
    special_test::Game g;
    g.load("MainSceneLast2");
    auto* cam = g.engine.findComponent<game::MainCameraLast>("Main Camera");
    ASSERT_NE(cam, nullptr);
    const Vec3 core = g.engine.find("Sky_Cruiser/Body7 (4)")->transform().position();
    auto heading = [&] {
        const Vec3 p = cam->transform().position();
        return std::atan2(p.x - core.x, p.z - core.z) / platform::kDeg2Rad;
    };
    const float y0 = cam->transform().position().y, h0 = heading();
    g.runSeconds(1.0);
    // 15 degrees a second about the vertical through the core (counted from the first frame's).
    EXPECT_NEAR(std::remainder(heading() - h0, 360.0f), 15, 0.6f);
    EXPECT_LT(cam->transform().position().y, y0 - 5) << "sinking";
    const Vec3 toCore = core - cam->transform().position();
    const Vec3 fwd = cam->transform().forward();
    EXPECT_GT((fwd.x * toCore.x + fwd.y * toCore.y + fwd.z * toCore.z) / toCore.magnitude(), 0.999f);
    // Once the ship is gone, it keeps circling the place where the core was.
    g.runSeconds(2);
    const Vec3 toOld = core - cam->transform().position();
    const Vec3 f2 = cam->transform().forward();
    EXPECT_GT((f2.x * toOld.x + f2.y * toOld.y + f2.z * toOld.z) / toOld.magnitude(), 0.999f);
}

TEST(LastStageFinale, ThePlanetExplosionSwellsBurnsOutAndRemovesItself) {
    using game::PlanetExplosion;
    const PlanetExplosion::Look start = PlanetExplosion::At(0),
                                full = PlanetExplosion::At(PlanetExplosion::kSwellSeconds),
                                end = PlanetExplosion::At(PlanetExplosion::kLifetime);
    EXPECT_LT(start.fireballRadius, 1);
    EXPECT_FLOAT_EQ(full.fireballRadius, PlanetExplosion::kFireballRadius);
    EXPECT_GT(full.fireballAlpha, 0.5f);
    EXPECT_FLOAT_EQ(end.fireballAlpha, 0);
    EXPECT_FLOAT_EQ(end.coreAlpha, 0);
    EXPECT_FLOAT_EQ(end.shockAlpha, 0);
    for (float t = 0; t < PlanetExplosion::kLifetime; t += 0.25f)
        EXPECT_LE(PlanetExplosion::At(t).fireballRadius, PlanetExplosion::At(t + 0.25f).fireballRadius + 1e-3f) << t;

    // The scene's camera stays outside the blast however far it swells.
    special_test::Game g;
    g.load("MainSceneLast2");
    const Vec3 core = g.engine.find("Sky_Cruiser/Body7 (4)")->transform().position();
    const float reach = std::max(PlanetExplosion::kFireballRadius * 1.1f, PlanetExplosion::kShockRadius);
    g.runSeconds(2.05);
    ASSERT_EQ(g.count("Planet_Explode_FX4(Clone)"), 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_GT((g.engine.find("Main Camera")->transform().position() - core).magnitude(), reach);
        g.runSeconds(1.2);
    }
    // It takes itself away after its lifetime (in the closing scene the next scene comes first).
    g.engine.registerScene("Sky", [](platform::Engine& e) { e.instantiate("Planet_Explode_FX4", {0, 0, 0}); });
    g.load("Sky");
    ASSERT_EQ(g.count("Planet_Explode_FX4(Clone)"), 1);
    g.runSeconds(PlanetExplosion::kLifetime - 0.1);
    EXPECT_EQ(g.count("Planet_Explode_FX4(Clone)"), 1);
    g.runSeconds(0.2);
    EXPECT_EQ(g.count("Planet_Explode_FX4(Clone)"), 0);
}

// --- The announcement -----------------------------------------------------------------------------

TEST(GoExtraStage, TheCaptionSlidesIntoPlaceAndTheStageSelectFollows) {
    special_test::Game g;
    g.store(game::StageTable::row(7).playsKey(), 1);
    game::StageChoice::stageNum = 8;
    g.load("GoExtraStage");
    SceneObject* caption = g.engine.find("Canvas/TMP");
    ASSERT_NE(caption, nullptr);
    const float y0 = caption->transform().localPosition().y;
    ASSERT_GT(y0, 0);
    g.engine.frame();
    const float y1 = caption->transform().localPosition().y;
    EXPECT_NEAR(y0 - y1, game::GoExtraStage::kSlideSpeed / 60, 1e-3f);
    const double arrives = g.engine.time().time + y1 / game::GoExtraStage::kSlideSpeed;
    ASSERT_TRUE(g.runUntil([&] { return caption->transform().localPosition().y <= 0; }, 4));
    EXPECT_NEAR(g.engine.time().time, arrives, 2.0 / 60);
    EXPECT_GT(caption->transform().localPosition().y, -game::GoExtraStage::kSlideSpeed / 60 - 1e-3f);
    const double inPlace = g.engine.time().time;
    ASSERT_TRUE(g.runUntil([&] { return g.engine.activeSceneName() == "StageSelectScene"; }, 3));
    EXPECT_NEAR(g.engine.time().time - inPlace, game::GoExtraStage::kHoldSeconds, 2.0 / 60);
    g.engine.frame();
    EXPECT_EQ(g.text("Canvas/StageTMP"), "EXTRA STAGE");
    EXPECT_EQ(g.text("Canvas/StageNameTMP"), "STARGATE");
}

TEST(GoExtraStage, ACaptionAlreadyInPlaceStaysAndTheStageSelectFollowsTwoSecondsLater) {
    special_test::Game g;
    g.engine.registerScene("Announcement", [](platform::Engine& e) {
        SceneObject* canvas = e.createObject("Canvas");
        SceneObject* tmp = e.createObject("TMP", canvas);
        tmp->transform().setLocalPosition({0, -20, 0});
        e.createObject("GoExtraStage")->addComponent<game::GoExtraStage>();
    });
    g.load("Announcement");
    const double first = g.engine.time().time;
    ASSERT_TRUE(g.runUntil([&] { return g.engine.activeSceneName() == "StageSelectScene"; }, 3));
    EXPECT_NEAR(g.engine.time().time - first, game::GoExtraStage::kHoldSeconds, 2.0 / 60);
}

// --- The play that ran out ------------------------------------------------------------------------

TEST(LastStageTimeUp, TheFadeLeadsToTheShortCreditsAndTheExtraStageStaysClosed) {
    special_test::Game g;
    g.load("MainSceneLast3");
    auto* fade = g.engine.findComponent<game::BlackInOut>("Canvas/FadeImage");
    ASSERT_NE(fade, nullptr);
    auto* image = fade->sceneObject().getComponent<platform::Image>();
    g.runSeconds(2.1);
    EXPECT_LT(image->color().a, 0.05f) << "faded in from black";
    g.runSeconds(6);
    EXPECT_GT(image->color().a, 0.9f) << "and back to black";
    g.runSeconds(2);
    if (g.engine.hasScene("EndRoll")) {
        EXPECT_EQ(g.engine.activeSceneName(), "EndRoll");
    } else {
        // The short credits are not in this build yet: the fade says so and stays.
        EXPECT_EQ(g.engine.activeSceneName(), "MainSceneLast3");
        EXPECT_TRUE(g.engine.log().contains("EndRoll", "BlackInOut"));
    }
    EXPECT_EQ(g.stored(game::StageTable::row(7).playsKey()), 0);
}

}  // namespace
