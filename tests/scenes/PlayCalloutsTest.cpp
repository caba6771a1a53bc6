// What a player reads of a play in stage 1's real scene, headless: the timing grade of a hit,
// a strike and a miss, "HOME RUN!" with the cut-in, a "+1" where crushes happen; the cut-in's
// girl in the worn costume; the face view framed alike before the first ball and after each.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/stage/AutoPlayer.h"
#include "game/stage/Ball.h"
#include "game/stage/GameManager.h"
#include "game/stage/PlayCallouts.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/render/Camera.h"
#include "platform/render/PictureRegistry.h"
#include "platform/render/Screen.h"
#include "platform/setup/EngineSetup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "scenes/kit/SceneRegistry.h"
#include "scenes/stages/StageBuilder.h"

namespace {

using platform::SceneObject;
using platform::Vec3;

// Stage 1's real scene, one frame old, with helpers that read its labels by path. Each City clears
// the shared fields as it starts, so counts such as GameManager::homerunNum belong to the current
// one.
struct City {
    std::unique_ptr<platform::Engine> e;
    explicit City(int hat = 0, int cloth = 1) {
        platform::StaticFields::resetAll();
        // Set through a static call, so it holds beyond this engine; setting it each time gives
        // every City the same portrait screen.
        platform::Screen::setSize(1080, 1920);
        using platform::Systems;
        // The complement of the mask asks for every system except these two.
        e = platform::EngineSetup::headless().with(~(Systems::Backend | Systems::Render)).build();
        scenes::registerAll(*e);
        // The costume has to be stored before loadScene, so that the scene finds it when it
        // starts.
        game::StoredSettings settings(*e);
        settings.set(game::StoredSettings::hat, hat);
        settings.set(game::StoredSettings::cloth, cloth);
        e->loadScene("MainScene");
        e->frame();
    }
    platform::Label* label(const char* path) const {
        SceneObject* o = e->find(path);
        return o ? o->getComponent<platform::Label>() : nullptr;
    }
    // The callout on screen now, or "".
    std::string callout() const {
        // A missing label, a disabled one and an empty text all read as "", so an empty result
        // does not prove that the label exists.
        platform::Label* l = label("Canvas/Callouts/TimingText");
        return l && l->enabled() ? l->text() : "";
    }
    int popupsShown() const {
        int n = 0;
        for (int i = 0; i < game::PlayCallouts::kPopups; ++i)
            if (platform::Label* l = label(("Canvas/Callouts/PlusOne" + std::to_string(i)).c_str()); l && l->enabled())
                ++n;
        return n;
    }
    // Two "+1"s on screen printed over one another.
    bool popupsOverlap() const {
        // Holds the places of the labels already found on screen; each new one is compared with
        // those before it, so every pair is tested once. Two boxes overlap only if they are closer
        // than a box's size on both axes. The 1 taken off is slack: labels exactly one width or
        // one height apart merely touch and do not count.
        std::vector<platform::Vec2> shown;
        for (int i = 0; i < game::PlayCallouts::kPopups; ++i) {
            SceneObject* o = e->find("Canvas/Callouts/PlusOne" + std::to_string(i));
            if (!o->getComponent<platform::Label>()->enabled()) continue;
            const platform::Vec2 at = o->getComponent<platform::RectTransform>()->anchoredPosition();
            for (const platform::Vec2& q : shown)
                if (std::fabs(at.x - q.x) < game::PlayCallouts::kPopupWidth - 1 &&
                    std::fabs(at.y - q.y) < game::PlayCallouts::kPopupHeight - 1)
                    return true;
            shown.push_back(at);
        }
        return false;
    }
    game::Ball* ball() const { return e->find("Humanoid2/Sphere")->getComponent<game::Ball>(); }
};

TEST(PlayCallouts, AHomeRunIsGradedCrushesPopUpAndTheCutInSaysHomeRun) {
    City c;
    game::AutoPlayer::attach(*c.e, {.window = "sweet", .power = 1.0f});
    // A set folds repeated frames together, so the later comparison with only "PERFECT!" means
    // that no other callout appeared in any frame.
    std::set<std::string> callouts;
    bool homeRunWithBand = false, homeRunWithoutBand = false;
    int framesApart = 0;
    int mostPopups = 0, crushesWhenFirstPopup = -1;
    bool overlapped = false;
    for (int f = 0; f < 60 * 20; ++f) {  // the first ball to the end of its cut-in
        c.e->frame();
        if (!c.callout().empty()) callouts.insert(c.callout());
        const bool band = c.e->find("Canvas/ImageCutin")->getComponent<platform::Image>()->enabled();
        const bool said = c.label("Canvas/HomeRunText")->enabled();
        homeRunWithBand |= band && said;
        // The words follow the band from the next frame on (the ball moves the band after
        // the callouts' update): never apart for longer.
        framesApart = said != band ? framesApart + 1 : 0;
        // One frame of disagreement counts 1 and passes; a second in a row counts 2 and sets the
        // flag, and agreement returns the count to 0. The test is `said != band`, so a band
        // without its words is caught as well as words without their band.
        homeRunWithoutBand |= framesApart > 1;
        const int shown = c.popupsShown();
        // Taken once, at the first frame with a popup. If none ever shows it stays -1, which also
        // fails the check for more than 0.
        if (shown > 0 && crushesWhenFirstPopup < 0) crushesWhenFirstPopup = c.ball()->destroyNum;
        mostPopups = std::max(mostPopups, shown);
        overlapped |= c.popupsOverlap();
    }
    ASSERT_GE(game::GameManager::homerunNum.get(), 1) << "the bot's first ball went out";
    EXPECT_EQ(callouts, (std::set<std::string>{"PERFECT!"}));
    EXPECT_TRUE(homeRunWithBand);
    EXPECT_FALSE(homeRunWithoutBand) << "the words come and go with the cut-in";
    EXPECT_GT(mostPopups, 0);
    EXPECT_GT(crushesWhenFirstPopup, 0) << "a +1 follows a crush";
    // Two limits apply: no more popups than objects crushed, and no more than the kPopups labels
    // there are to show them.
    EXPECT_LE(mostPopups, std::min(c.ball()->destroyNum, game::PlayCallouts::kPopups));
    EXPECT_FALSE(overlapped) << "crushes close together stack their +1s";
}

TEST(PlayCallouts, ABallLetByIsAStrikeAndOneSwungAtAndMissedAMiss) {
    City c;
    game::AutoPlayer::attach(*c.e, {.window = "miss", .power = 1.0f});
    // The condition is tested before each frame and once more at the end, so one that already
    // holds runs no frame and one met by the last frame still counts. Limits are written as 60
    // frames a second: 60 * 15 is 15 seconds.
    auto runUntil = [&](auto done, int frames) {
        for (int f = 0; f < frames && !done(); ++f) c.e->frame();
        return done();
    };
    ASSERT_TRUE(runUntil([&] { return c.callout() == "STRIKE"; }, 60 * 15));
    // The stage starts with 5 balls, so a ball let by uses one up.
    EXPECT_EQ(c.e->find("GameManager")->getComponent<game::GameManager>()->ballNum, 4);
    // The next pitch: a swing as soon as it leaves the hand meets nothing.
    const Vec3 rest = c.ball()->startPos;
    // Any change from the resting place counts as the throw, so the swing below is pressed after
    // the first frame that shows the ball moving.
    ASSERT_TRUE(runUntil([&] { return c.ball()->sceneObject().transform().position() != rest; }, 60 * 10));
    c.e->find("Canvas/SwingButton")->getComponent<platform::Button>()->press();
    ASSERT_TRUE(runUntil([&] { return c.callout() == "MISS"; }, 60 * 8));
    EXPECT_EQ(game::GameManager::crushNum.get(), 0);
    // A callout goes by itself.
    EXPECT_TRUE(
        runUntil([&] { return c.callout().empty(); }, static_cast<int>(60 * game::PlayCallouts::kCalloutSeconds) + 2));
}

TEST(PlayCallouts, ASwingWithNoBallInTheAirLeavesTheNextBallLetByAStrike) {
    City c;
    // A missing button gives false instead of a null access, so ASSERT_TRUE at the call reports
    // it.
    auto press = [&](const char* path) {
        SceneObject* o = c.e->find(path);
        return o && o->getComponent<platform::Button>()->press();
    };
    auto runUntil = [&](auto done, int frames) {
        for (int f = 0; f < frames && !done(); ++f) c.e->frame();
        return done();
    };
    // The swing button is not taken to be there on the first frame; the test waits up to 300
    // frames for it before pressing.
    ASSERT_TRUE(runUntil([&] { return c.e->find("Canvas/SwingButton") != nullptr; }, 60 * 5)) << "the controls";
    // A practice swing before any pitch, and one during the pitcher's wind-up: neither meets a
    // ball, and the ball that follows is let by.
    ASSERT_TRUE(press("Canvas/SwingButton"));
    c.e->runFrames(60);
    ASSERT_TRUE(press("Canvas/GoButton"));
    c.e->runFrames(60);
    ASSERT_TRUE(press("Canvas/SwingButton"));
    // Waits for any callout, not for "STRIKE" in particular, so a wrong "MISS" shown first fails
    // the next line instead of being waited past.
    ASSERT_TRUE(runUntil([&] { return !c.callout().empty(); }, 60 * 8));
    EXPECT_EQ(c.callout(), "STRIKE");
    // Only the pitched ball is used up, 5 to 4; the two empty swings cost nothing.
    EXPECT_EQ(c.e->find("GameManager")->getComponent<game::GameManager>()->ballNum, 4);
}

TEST(PlayCallouts, TheCutInsGirlWearsTheWornCostume) {
    for (auto [hat, cloth] : {std::pair{0, 0}, {0, 1}, {4, 2}, {5, 5}}) {
        // A fresh City for each pair, because the costume is stored before the scene loads.
        City c(hat, cloth);
        const std::string picture = c.e->find("Canvas/ImageCutinChar")->getComponent<platform::Image>()->picture();
        // The expected name comes from the game's own function, so this shows only that the scene
        // uses it. The registry check shows that a picture of that name exists, and the lines
        // after the loop pin one name outright.
        EXPECT_EQ(picture, game::PlayCallouts::cutinPicture(hat, cloth));
        EXPECT_TRUE(platform::PictureRegistry::global().find(picture)) << picture;
    }
    EXPECT_EQ(game::PlayCallouts::cutinPicture(0, 0), "CutinHeroine");
    EXPECT_EQ(game::PlayCallouts::cutinPicture(9, -1), "CutinHeroine") << "an unknown code wears nothing";
}

float length(platform::Vec2 v) {
    return std::hypot(v.x, v.y);
}

// Where her face shows in the face view: (0, 0) is its middle, 1 its edges.
platform::Vec2 faceInView(const City& c) {
    SceneObject* camObj = c.e->find("Camera");
    const auto* cam = camObj->getComponent<platform::Camera>();
    const Vec3 face =
        c.e->find("Humanoid")->findDescendant("J_Bip_C_Head")->child("Face")->transform().position() + scenes::kFaceAim;
    // The face seen from the camera: the offset between them, turned back by the camera's
    // rotation, so that z is the distance ahead. The face must be in front, since the division by
    // z below flips the signs behind the camera and fails at 0.
    const Vec3 v = camObj->transform().rotation().inverse() * (face - camObj->transform().position());
    // Half the view's extent at distance 1. With a 90 degree field of view it is 1, so a face 1 to
    // the side and 2 ahead lies at 0.5, halfway to the edge, before the lens shift is taken off.
    const float half = std::tan(cam->fieldOfView * platform::kDeg2Rad / 2);
    const platform::Vec2 shift = cam->lensShiftNow();
    return {v.x / (v.z * half) - shift.x, v.y / (v.z * half) - shift.y};
}

TEST(PlayCallouts, TheFaceViewIsFramedAlikeBeforeTheFirstBallAndAfterEach) {
    City c;
    const platform::Transform& cam = c.e->find("Camera")->transform();
    // Copies, while `cam` is a reference that follows the live camera, so the opening view is
    // still at hand after the flight.
    const Vec3 startPos = cam.position();
    const platform::Quat startTurn = cam.rotation();
    EXPECT_EQ(startPos, scenes::kFaceCameraPosition);
    c.e->runFrames(2);
    EXPECT_LT(length(faceInView(c)), 0.05f) << "her face in the middle of the view";

    game::AutoPlayer::attach(*c.e, {.window = "early1", .power = 0.666f});
    auto* manager = c.e->find("GameManager")->getComponent<game::GameManager>();
    bool moved = false;
    for (int f = 0; f < 60 * 25 && manager->ballNum == 5; ++f) {
        c.e->frame();
        // Once set it stays set, so the face is checked in every later frame of the loop,
        // including any after the camera has come back.
        moved |= cam.position() != startPos;
        if (moved) {
            EXPECT_LT(length(faceInView(c)), 0.2f) << "followed in flight, frame " << f;
        }
    }
    // The loop also ends after 1500 frames; without a finished ball the comparisons with the
    // opening view would mean nothing.
    ASSERT_EQ(manager->ballNum, 4) << "one ball played to its end";
    EXPECT_TRUE(moved) << "the flight framing came between";
    EXPECT_EQ(cam.position(), startPos) << "back where the stage began";
    // The turn is compared as an angle with a small allowance, so rounding in the rotation does
    // not fail it.
    EXPECT_LT(platform::Quat::angle(cam.rotation(), startTurn), 0.01f);
    c.e->runFrames(2);
    // Measured two frames on, as at the start, and held to the same 0.05; the looser 0.2 is only
    // for the flight.
    EXPECT_LT(length(faceInView(c)), 0.05f);
}

}  // namespace
