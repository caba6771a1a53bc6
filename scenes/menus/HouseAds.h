#pragma once
// The game's own house ads: the advertising layer's configuration with the pictures and words
// the house network shows (its banner strip, the rewarded video's pictures and captions, the
// close button), drawn in HouseAds.cpp. The unit identifiers and timings are the layer's
// defaults (platform/ads/AdsConfig.h).
#include "platform/ads/AdsConfig.h"

namespace scenes {

platform::ads::AdsConfig houseAdsConfig();

}  // namespace scenes
