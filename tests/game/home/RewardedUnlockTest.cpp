// The rewarded unlock of the costume room's locked uniform slots on a small room of the named
// objects, with the house ads behind it: a video watched to its end, one closed early, no
// video at all (no fill, or no advertising layer), a show that fails, and the banner.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/home/ButtonGetCostume.h"
#include "game/home/ButtonLock.h"
#include "game/home/GoogleAdmobBanner.h"
#include "game/home/GoogleAdmobReward.h"
#include "game/home/VideoErrorButton.h"
#include "game/state/FittingValues.h"
#include "platform/ads/AdsSystem.h"
#include "platform/ads/HouseAds.h"
#include "platform/engine/StaticFields.h"
#include "platform/settings/SettingsStore.h"
#include "platform/ui/Canvas.h"
#include "tests/game/settings/SettingsFixture.h"

namespace {

using platform::Engine;
using platform::EngineSetup;
using platform::SceneObject;
using platform::Systems;
using platform::ads::HouseAds;

// Ends in a slash so a slot's object name can follow. One side of the + has to be a std::string,
// since two plain character pointers can't be added.
constexpr const char* kContent = "Canvas/Scroll View/Viewport/Content/";
constexpr const char* kClose = HouseAds::kCloseButtonPath;

// The room's unlock objects: three locked slots, the question and error panels (inactive
// when the scene loads), "Reward", and a banner.
void buildRoom(Engine& e) {
    SceneObject* canvas = e.createObject("Canvas");
    canvas->addComponent<platform::Canvas>();
    // The innermost call runs first: the scroll view is made under the canvas, the viewport under
    // it, and the content last, which gives the path in kContent.
    SceneObject* content = e.createObject("Content", e.createObject("Viewport", e.createObject("Scroll View", canvas)));
    // Each slot has its own number in three places: slots 8, 9 and 11 are asked for as buttonNum
    // 2, 3 and 5, and opened by the marks "watch2", "watch3" and "watch5".
    for (int n : {8, 9, 11}) {
        const std::string k = std::to_string(n);
        settings_test::button(e, content, ("Button" + k).c_str());
        e.createObject("LockImage" + k, content)->addComponent<platform::Image>("Lock");
        bbtest::wire<game::ButtonLock>(settings_test::button(e, content, ("LockButton" + k).c_str()));
    }
    SceneObject* lockPanel = e.createObject("LockPanel", canvas);
    bbtest::wire<game::ButtonGetCostume>(settings_test::button(e, lockPanel, "YesButton"));
    bbtest::wire<game::ButtonGetCostume>(settings_test::button(e, lockPanel, "NoButton"));
    SceneObject* errorPanel = e.createObject("ErrorPanel", canvas);
    bbtest::wire<game::VideoErrorButton>(settings_test::button(e, errorPanel, "Button"));
    lockPanel->setActive(false);
    errorPanel->setActive(false);
    // The tests look up "Reward" and "Banner" by these names, so a renamed object has to be
    // renamed there as well.
    e.createObject("Reward")->addComponent<game::GoogleAdmobReward>();
    e.createObject("Banner")->addComponent<game::GoogleAdmobBanner>();
}

// A room already loaded and run for one frame. `fill` decides whether the house ads have anything
// to give, and `systems` lets a test leave the advertising layer out altogether.
struct Room : bbtest::GameFixture {
    explicit Room(bool fill = true, Systems systems = Systems::Input | Systems::Ui | Systems::Settings | Systems::Ads)
        : GameFixture(EngineSetup::headless().with(systems).adFill(fill)) {
        // The scene has to be registered before load() asks for it, and the stages stored before
        // the load, so that the room finds them played when it starts.
        engine.registerScene("FittingScene", buildRoom);
        // Stage 3, 4 and 6 played once: the three slots are there, locked.
        for (int s : {3, 4, 6}) settings->setInt("stage" + std::to_string(s), 1);
        load();
    }

    // Serves as a later visit too: the room is built again from buildRoom, while the engine and
    // the stored settings stay, so only what was stored carries over.
    void load() {
        engine.loadScene("FittingScene");
        engine.frame();
    }
    // True while the slot is locked. If only one of the two objects is shown, the check inside
    // fails the test even where the caller expects false.
    bool lockShown(int n) const {
        const std::string k = std::to_string(n);
        const bool image = shown(kContent + ("LockImage" + k)), button = shown(kContent + ("LockButton" + k));
        EXPECT_EQ(image, button) << "a slot's lock picture and lock button go together";
        return image && button;
    }
    // 1 once the slot has been opened for good. A mark never stored reads as 0, the same as a
    // locked slot.
    int mark(int n) const { return settings->getInt("watch" + std::to_string(n), 0); }
    // Ask again after load(), which builds a new object: a reference from before belongs to the
    // earlier visit.
    game::GoogleAdmobReward& reward() const { return *engine.findComponent<game::GoogleAdmobReward>("Reward"); }
    // A part of the message is enough here, while loggedCount() below wants the whole message to
    // be equal. Counting with a shortened text would give 0.
    bool logged(const std::string& line) const { return engine.log().contains(line, "GoogleAdmobReward"); }
    int loggedCount(const std::string& line) const {
        int n = 0;
        // The two comparisons are joined before the addition, so each entry adds 1 when both hold
        // and 0 otherwise.
        for (auto& l : engine.log().entries()) n += l.subsystem == "GoogleAdmobReward" && l.message == line;
        return n;
    }
    // Only for rooms with the Ads system, since it goes through that system to its network. The
    // cast to a reference throws if the network is not the house ads.
    HouseAds& house() const { return dynamic_cast<HouseAds&>(engine.system<platform::ads::AdsSystem>()->network()); }
    // Hides the fixture's own runUntil: the limit here is a number of frames, not seconds. The
    // condition is tested before each frame, so one that already holds runs none, and the last
    // call tells success from a spent limit.
    bool runUntil(const std::function<bool()>& done, int limit = 1200) {
        for (int i = 0; i < limit && !done(); ++i) engine.frame();
        return done();
    }
    bool videoReady() {
        // Looks the video object up anew in each pass, so it follows the replacement made after a
        // close. The null check comes first because without the advertising layer there is no
        // object to ask.
        return runUntil([&] { return reward().rewardedAd && reward().rewardedAd->isLoaded(); });
    }
};

TEST(RewardedUnlock, AVideoWatchedToItsEndOpensTheSlotForGoodAndTheNextVideoLoads) {
    Room r;
    ASSERT_TRUE(r.videoReady());
    EXPECT_EQ(r.loggedCount("HandleRewardedAdLoaded event received"), 1);
    ASSERT_TRUE(r.click(kContent + std::string("LockButton8")));
    EXPECT_TRUE(r.shown("Canvas/LockPanel"));
    // Slot 8 is asked for under number 2, and that number picks the mark to store when the reward
    // arrives.
    EXPECT_EQ(game::FittingValues::buttonNum, 2);

    ASSERT_TRUE(r.click("Canvas/LockPanel/YesButton"));
    EXPECT_TRUE(r.shown(HouseAds::kVideoPath));
    EXPECT_TRUE(r.logged("HandleRewardedAdOpening event received"));
    EXPECT_TRUE(r.lockShown(8)) << "nothing opens while the video plays";

    // The reward comes at the video's end while it is still on the screen; the close button is
    // clicked only further down. The slot must not wait for the close.
    ASSERT_TRUE(r.runUntil([&] { return r.mark(2) == 1; }));
    EXPECT_TRUE(r.logged("HandleRewardedAdRewarded event received for 1 Reward"));
    EXPECT_FALSE(r.lockShown(8));
    EXPECT_FALSE(r.shown("Canvas/LockPanel"));
    EXPECT_TRUE(r.lockShown(9) && r.lockShown(11)) << "only the slot asked for";
    // The marks of slots 9 and 11. The sum is 0 only while both are.
    EXPECT_EQ(r.mark(3) + r.mark(5), 0);

    // Taken before the close, because closing puts a new video object in its place and the old one
    // is needed for the comparison.
    auto watched = r.reward().rewardedAd;
    ASSERT_TRUE(r.click(kClose));
    EXPECT_TRUE(r.logged("HandleRewardedAdClosed event received"));
    EXPECT_FALSE(r.shown(HouseAds::kVideoPath));
    EXPECT_NE(r.reward().rewardedAd, watched) << "a new video object replaces the one shown";
    ASSERT_TRUE(r.videoReady());
    // The count goes from 1 to 2, so the replacement reports its loading just as the first object
    // did.
    EXPECT_EQ(r.loggedCount("HandleRewardedAdLoaded event received"), 2);

    r.load();
    EXPECT_EQ(r.mark(2), 1) << "the mark is stored, not taken back by a new visit";
}

// Calls the handler directly, with no video played, to separate its two halves: the handler raises
// isRewarded, and the next frame's update stores the mark, opens the slot and lowers the flag.
TEST(RewardedUnlock, AnEarnedRewardOnlySetsAFlagThatTheNextUpdateCarriesOut) {
    Room r;
    ASSERT_TRUE(r.click(kContent + std::string("LockButton11")));
    ASSERT_EQ(game::FittingValues::buttonNum, 5);
    game::GoogleAdmobReward& reward = r.reward();
    reward.HandleUserEarnedReward({1, "Reward"});
    // A second reward within the same frame changes nothing more: the flag is already up, and one
    // update settles both.
    reward.HandleUserEarnedReward({1, "Reward"});
    EXPECT_TRUE(reward.isRewarded);
    EXPECT_EQ(r.mark(5), 0) << "the handler itself opens nothing";
    EXPECT_TRUE(r.lockShown(11));
    r.engine.frame();
    EXPECT_FALSE(reward.isRewarded);
    EXPECT_EQ(r.mark(5), 1);
    EXPECT_FALSE(r.lockShown(11));
    EXPECT_FALSE(r.shown("Canvas/LockPanel"));

    // A reward with no slot asked for closes the question and stores nothing.
    game::FittingValues::buttonNum = 0;
    // Opened by hand, since a click on a lock button would set buttonNum again. It is reached
    // through the canvas because the panel is closed at this point.
    r.engine.find("Canvas")->child("LockPanel")->setActive(true);
    reward.HandleUserEarnedReward({1, "Reward"});
    r.engine.frame();
    EXPECT_FALSE(r.shown("Canvas/LockPanel"));
    // Mark 5 is left out of the sum: the first half of this test has already set it to 1.
    EXPECT_EQ(r.mark(2) + r.mark(3) + r.mark(4), 0);
}

TEST(RewardedUnlock, AVideoClosedEarlyKeepsTheLockAndTheQuestionOpen) {
    Room r;
    ASSERT_TRUE(r.videoReady());
    ASSERT_TRUE(r.click(kContent + std::string("LockButton9")));
    ASSERT_TRUE(r.click("Canvas/LockPanel/YesButton"));
    // Long enough for the video to be playing and too short for it to end, so the close that
    // follows earns no reward.
    r.engine.runSeconds(2.0);
    ASSERT_TRUE(r.click(kClose));
    EXPECT_TRUE(r.logged("HandleRewardedAdClosed event received"));
    EXPECT_FALSE(r.logged("HandleRewardedAdRewarded"));
    EXPECT_EQ(r.mark(3), 0);
    EXPECT_TRUE(r.lockShown(9));
    EXPECT_TRUE(r.shown("Canvas/LockPanel")) << "back to the question";

    // Before the next video has loaded, Yes finds none.
    ASSERT_TRUE(r.click("Canvas/LockPanel/YesButton"));
    EXPECT_TRUE(r.shown("Canvas/ErrorPanel"));
    // Closed by hand on purpose: this panel's own button would open the slot, and the rest of the
    // test needs it locked.
    r.engine.find("Canvas/ErrorPanel")->setActive(false);

    // Once it has, Yes plays it, and this time it runs to its end.
    ASSERT_TRUE(r.videoReady());
    // No second click on the lock button is needed. The question stayed open and slot 9 is still
    // the one asked for, so the reward goes to mark 3.
    ASSERT_TRUE(r.click("Canvas/LockPanel/YesButton"));
    EXPECT_NE(r.house().playing(), 0u);
    // The one entry is from the first video. The second is playing now and has added none.
    EXPECT_EQ(r.loggedCount("HandleRewardedAdOpening event received"), 1) << "the new object has no opening handler";
    ASSERT_TRUE(r.runUntil([&] { return r.mark(3) == 1; }));
    EXPECT_FALSE(r.lockShown(9));
}

// When no video can be had, the player isn't left with a locked slot: Yes leads to the error
// panel, and its button stores the same mark a watched video would.
TEST(RewardedUnlock, WithoutAVideoTheErrorPanelsButtonOpensTheSlotForGood) {
    Room r(false);
    // Gives the load request time to come back with its failure before the log is read.
    r.engine.runSeconds(1.0);
    EXPECT_TRUE(
        r.logged(std::string("HandleRewardedAdFailedToLoad event received with message: ") + HouseAds::kNoFill));
    EXPECT_FALSE(r.house().bannerOnScreen()) << "no fill, no banner";

    // No first: the question closes and Yes is gone with it.
    ASSERT_TRUE(r.click(kContent + std::string("LockButton8")));
    ASSERT_TRUE(r.click("Canvas/LockPanel/NoButton"));
    EXPECT_FALSE(r.shown("Canvas/LockPanel"));
    // click() answers false for a button that isn't shown, so this proves that Yes closed along
    // with its panel.
    EXPECT_FALSE(r.click("Canvas/LockPanel/YesButton"));

    ASSERT_TRUE(r.click(kContent + std::string("LockButton9")));
    ASSERT_TRUE(r.click("Canvas/LockPanel/YesButton"));
    EXPECT_TRUE(r.shown("Canvas/ErrorPanel"));
    EXPECT_TRUE(r.shown("Canvas/LockPanel")) << "the error panel shows over the question";
    EXPECT_FALSE(r.shown(HouseAds::kVideoPath));
    ASSERT_TRUE(r.click("Canvas/ErrorPanel/Button"));
    EXPECT_FALSE(r.shown("Canvas/ErrorPanel"));
    EXPECT_FALSE(r.shown("Canvas/LockPanel"));
    EXPECT_EQ(r.mark(3), 1);
    EXPECT_FALSE(r.lockShown(9));
    // Slot 8 was asked for first and then refused with No. Only the last slot asked for is opened,
    // so its lock and its mark stay as they were.
    EXPECT_TRUE(r.lockShown(8));
    EXPECT_EQ(r.mark(2), 0);
}

TEST(RewardedUnlock, AShowThatFailsLeavesTheQuestionOpen) {
    Room r;
    // Opens the question without waiting for videoReady(), so the video object exists but has not
    // loaded yet.
    ASSERT_TRUE(r.click(kContent + std::string("LockButton8")));
    // Shown before it has loaded (the Yes button checks first; the library answers anyway).
    r.reward().rewardedAd->show();
    r.engine.frame();
    EXPECT_TRUE(r.logged("HandleRewardedAdFailedToShow event received with message: the ad is not loaded"));
    EXPECT_TRUE(r.shown("Canvas/LockPanel"));
    EXPECT_FALSE(r.shown(HouseAds::kVideoPath));
    // A failed show earns nothing, and the question stays open so that Yes can be tried again once
    // the video has loaded.
    EXPECT_EQ(r.mark(2), 0);
    // The same object still loads and can be shown.
    ASSERT_TRUE(r.videoReady());
    ASSERT_TRUE(r.click("Canvas/LockPanel/YesButton"));
    EXPECT_TRUE(r.shown(HouseAds::kVideoPath));
}

// The Ads system is left out, so `fill` has no effect and is given only to reach the second
// argument. house() can't be used in this room.
TEST(RewardedUnlock, WithoutTheAdvertisingLayerYesShowsTheErrorPanel) {
    Room r(true, Systems::Input | Systems::Ui | Systems::Settings);
    r.engine.runSeconds(1.0);
    // There is no video object at all, which the Yes button has to treat like one that isn't
    // loaded.
    EXPECT_EQ(r.reward().rewardedAd, nullptr);
    ASSERT_TRUE(r.click(kContent + std::string("LockButton11")));
    ASSERT_TRUE(r.click("Canvas/LockPanel/YesButton"));
    ASSERT_TRUE(r.click("Canvas/ErrorPanel/Button"));
    // The same way round as with no fill: the error panel's button stores the mark for slot 11.
    EXPECT_EQ(r.mark(5), 1);
    EXPECT_FALSE(r.lockShown(11));
}

TEST(RewardedUnlock, TheBannerIsShownOnceLoadedAndIsTheSameInEveryScene) {
    Room r;
    ASSERT_TRUE(r.runUntil([&] { return r.house().bannerOnScreen(); }));
    // Kept across the visits below. Each load builds a new "Banner" object, and all of them must
    // end up with this one view.
    auto banner = r.engine.findComponent<game::GoogleAdmobBanner>("Banner")->bannerView;
    ASSERT_NE(banner, nullptr);
    // The unit comes from the default configuration, since the room sets none of its own.
    EXPECT_EQ(banner->unitId(), platform::ads::AdsConfig{}.bannerUnitId);
    for (int visit = 0; visit < 3; ++visit) {
        r.load();
        EXPECT_TRUE(r.house().bannerOnScreen());
        EXPECT_EQ(r.engine.findComponent<game::GoogleAdmobBanner>("Banner")->bannerView, banner);
    }
    // Counts every object at the banner's path. A lookup by path gives a single object, so it
    // couldn't show that a second banner had been left over from an earlier visit.
    int banners = 0;
    r.engine.forEachObject([&](SceneObject* o) { banners += o->path() == HouseAds::kBannerPath; });
    EXPECT_EQ(banners, 1);
}

}  // namespace
