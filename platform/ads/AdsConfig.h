#pragma once
// What the advertising layer is set up with: the publisher's identifiers, whether the house
// network fills requests, its timings, and the house ads' pictures and words.
//
// The two ad unit identifiers are settings of the set-up, not stored settings: they name the
// publisher's ad slots for a build, they are no player's data, and a player must not be able
// to change them. The values here are the house network's test units; a build for a real
// network sets that network's identifiers through EngineSetup::ads (docs/ads.md).
#include <string>
#include <vector>

namespace platform::ads {

// A picture of the game and the line shown with it, in a banner or a rewarded video.
struct HouseAdSlide {
    std::string picture;  // a name in the PictureRegistry; empty or unknown: a plain panel
    std::string caption;
};

// The house ads' look. Picture names come from the game (platform/ knows none of them).
struct HouseAdContent {
    std::string bannerPicture;  // the banner strip's background
    std::string headline;       // the banner's line of text
    std::string subline;        // the banner's second, smaller line
    std::string videoTitle;     // shown above the pictures of a rewarded video
    std::string closePicture;   // the close button's picture
    std::vector<HouseAdSlide> slides;
};

struct AdsConfig {
    // The application's identifier with the network, passed to its initialisation.
    std::string appId = "house-app-test";
    // The banner and the rewarded ad unit identifiers (test values of the house network).
    std::string bannerUnitId = "house-banner-test";
    std::string rewardedUnitId = "house-rewarded-test";

    // House network: false makes every load fail with "no fill", so the no-ad paths of the
    // game can be played and tested (--ads nofill, EngineSetup::adFill).
    bool fill = true;
    // Game seconds a load takes to answer, as a network's round trip would.
    double loadSeconds = 0.5;
    // Game seconds a rewarded video plays before the reward is earned.
    double videoSeconds = 5.0;
    // Game seconds each picture of a video (and of the banner) stays.
    double slideSeconds = 1.25;
    // What an earned reward reports.
    double rewardAmount = 1.0;
    std::string rewardType = "Reward";
    // The house ads' canvas is drawn over every scene's.
    int canvasSortOrder = 1000;

    HouseAdContent content;
};

}  // namespace platform::ads
