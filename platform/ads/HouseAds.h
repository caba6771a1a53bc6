#pragma once
// The built-in ad network: house ads of the game itself, served on this machine with nothing
// sent anywhere. Its banner is a strip at the top of the screen with the game's pictures and a
// line of text; its rewarded "video" plays the game's pictures for a few seconds under a
// visible countdown, with a close button. The reward is earned only when the countdown has
// run to its end; closing it earlier closes without a reward.
//
// Both are scene objects of its own canvas "HouseAds" (drawn over every scene's, surviving
// scene loads), made when first needed:
//   HouseAds/Banner                    the banner (its picture, Thumb, HeadlineText, SublineText, AdTag)
//   HouseAds/RewardedVideo             the video, covering the screen and taking every touch:
//     .../Frame                        the picture playing
//     .../CountdownText                "REWARD IN 5 s  /  報酬まであと 5 秒", then the reward line
//     .../CloseButton                  closes the video (with its reward only at the end)
// A scripted player closes it with `click HouseAds/RewardedVideo/CloseButton`.
//
// Timing is game time: a load answers config.loadSeconds after it was asked, a video earns
// its reward config.videoSeconds after it opened, so headless runs are exactly reproducible.
// With config.fill false every load fails with "no fill". Only the configured unit
// identifiers are served. All scene work happens in pump (the delivery step): the requests
// only note what is wanted.
#include <set>
#include <string>
#include <vector>

#include "platform/ads/AdNetwork.h"
#include "platform/engine/Object.h"

namespace platform {
class Button;
class Image;
class Label;
class SceneObject;
}  // namespace platform

namespace platform::ads {

class HouseAds : public AdNetwork {
public:
    static constexpr const char* kCanvasName = "HouseAds";
    static constexpr const char* kBannerPath = "HouseAds/Banner";
    static constexpr const char* kVideoPath = "HouseAds/RewardedVideo";
    static constexpr const char* kCloseButtonPath = "HouseAds/RewardedVideo/CloseButton";
    static constexpr const char* kCountdownPath = "HouseAds/RewardedVideo/CountdownText";
    static constexpr const char* kNoFill = "no fill: the house network has no ad to serve";

    HouseAds(Engine& engine, AdsConfig config);
    ~HouseAds() override;

    std::string name() const override { return "house ads"; }
    void initialise(const AdsConfig& config) override;
    void loadBanner(AdId banner, const std::string& unitId, AdSize size, AdPosition position) override;
    void setBannerVisible(AdId banner, bool visible) override;
    void releaseBanner(AdId banner) override;
    void loadRewarded(AdId ad, const std::string& unitId) override;
    void showRewarded(AdId ad) override;
    void releaseRewarded(AdId ad) override;
    void pump(Engine& engine) override;

    // What is on screen, for tests and tools.
    bool bannerOnScreen() const;
    AdId playing() const { return playing_; }
    // Whole seconds of the video left (0 once its reward is earned); 0 when none plays.
    int secondsLeft() const;

private:
    struct PendingLoad {
        AdId id;
        bool banner;
        std::string unitId;
        double due;
    };
    double now() const;
    void answerLoads();
    void advanceVideo();
    void build();
    void buildBanner();
    void buildVideo();
    void showState();
    const HouseAdSlide* slide(std::size_t index) const;

    Engine& engine_;
    AdsConfig config_;
    std::vector<PendingLoad> loads_;
    std::set<AdId> ready_;  // rewarded videos loaded and not yet shown

    AdId banner_ = 0;
    bool bannerLoaded_ = false;
    bool bannerWanted_ = false;
    double bannerSince_ = 0;

    AdId showRequest_ = 0;
    AdId playing_ = 0;
    double startedAt_ = 0;
    bool earned_ = false;
    bool closeClicked_ = false;

    Handle<SceneObject> canvas_;
    Handle<SceneObject> bannerObject_;
    Handle<Image> bannerThumb_;
    Handle<SceneObject> videoObject_;
    Handle<Image> frame_;
    Handle<Label> caption_;
    Handle<Label> countdown_;
    Handle<Label> closeHint_;
    Handle<SceneObject> progress_;
};

}  // namespace platform::ads
