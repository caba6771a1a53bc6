/*
 * Plays the ad network inside the game, answering loads after a set delay and drawing the banner
 * and the rewarded video on its own canvas. Requests only note what is wanted or post a refusal;
 * pump() does the timed work once a frame. It answers due loads, moves the video through opening,
 * reward and close, and last brings the scene objects in line with that state. A rewarded ad
 * passes from loads_ to ready_, then showRequest_, then playing_, and one video plays at a time.
 * Id 0 means no ad.
 */
#include "platform/ads/HouseAds.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace platform::ads {

namespace {

// Loads and the reward fall due within this of their time (frame times are sums of 1/60).
constexpr double kEpsilon = 1e-6;
// The banner shows its next picture this often.
constexpr double kBannerSlideSeconds = 3.0;
// A picture of the video grows this much over its time (a slow push in), and fades in over
// the first part of it.
constexpr float kPushIn = 0.05f;
constexpr double kFadeSeconds = 0.25;

// Canvas units (1080 x 1920, origin bottom left). The banner is the library's standard
// 320 x 50 at a phone's 3 units per point, at the top edge.
constexpr Vec2 kBannerSize{960, 150};
// Keeps the pictures' proportions: 1000 * 400 / 512 is 781.25.
constexpr Vec2 kFrameSize{1000, 781};  // the game's 512 x 400 pictures
constexpr float kFrameY = 1070;

constexpr Color kBannerTint{1, 1, 1, 1};
constexpr Color kBackdrop{0.03f, 0.04f, 0.08f, 1};
constexpr Color kText{1, 1, 1, 1};
constexpr Color kSoftText{0.8f, 0.85f, 0.95f, 1};
constexpr Color kGold{1.0f, 0.82f, 0.25f, 1};
constexpr Color kBarBack{1, 1, 1, 0.18f};
constexpr Color kBarFill{1.0f, 0.72f, 0.18f, 1};

// Centres are measured from the parent's bottom left corner: the banner's thumb sits at y 75, half
// of the strip's height of 150.
SceneObject* box(Engine& e, SceneObject* parent, const char* name, Vec2 center, Vec2 size) {
    SceneObject* o = e.createObject(name, parent);
    o->addComponent<RectTransform>()->place(center, size);
    return o;
}

Label* text(Engine& e, SceneObject* parent, const char* name, Vec2 center, Vec2 size, std::string s, float fontSize,
            Color colour, TextAlignment align = TextAlignment::Center) {
    auto* l = box(e, parent, name, center, size)->addComponent<Label>(std::move(s));
    l->setFontSize(fontSize);
    l->setColor(colour);
    l->setAlignment(align);
    // Labels let touches through, so they reach the strip, backdrop or button underneath.
    l->setRaycastTarget(false);
    return l;
}

}  // namespace

HouseAds::HouseAds(Engine& engine, AdsConfig config) : engine_(engine), config_(std::move(config)) {}

HouseAds::~HouseAds() = default;

double HouseAds::now() const {
    return engine_.time().time;
}

void HouseAds::initialise(const AdsConfig& config) {
    // The set-up's config is the one this network was made with; a later initialise changes
    // only the identifiers it serves.
    config_.appId = config.appId;
    config_.bannerUnitId = config.bannerUnitId;
    config_.rewardedUnitId = config.rewardedUnitId;
    // Posted at once, without the load delay. The id is 0 because the event belongs to no ad.
    post({AdEvent::Kind::Initialised, 0, {}, {}});
}

void HouseAds::loadBanner(AdId banner, const std::string& unitId, AdSize, AdPosition) {
    // A new id takes over the single banner slot and starts unloaded and hidden. A refresh under
    // the same id skips this, so the strip stays up while the load is pending.
    if (banner != banner_) {
        banner_ = banner;
        bannerLoaded_ = false;
        bannerWanted_ = false;
    }
    // With the default delay of 0.5, a load asked for at 10.0 falls due at 10.5.
    loads_.push_back({banner, true, unitId, now() + config_.loadSeconds});
}

void HouseAds::setBannerVisible(AdId banner, bool visible) {
    if (banner == banner_) bannerWanted_ = visible;
}

void HouseAds::releaseBanner(AdId banner) {
    // A late release of a replaced banner must not clear the one that has taken its place.
    if (banner != banner_) return;
    banner_ = 0;
    bannerLoaded_ = bannerWanted_ = false;
    // Pending loads of the banner go too, so no answer is posted for it later.
    std::erase_if(loads_, [&](const PendingLoad& l) { return l.banner && l.id == banner; });
}

void HouseAds::loadRewarded(AdId ad, const std::string& unitId) {
    loads_.push_back({ad, false, unitId, now() + config_.loadSeconds});
}

void HouseAds::showRewarded(AdId ad) {
    AdEvent e{AdEvent::Kind::FailedToShow, ad, {}, {}};
    // showRequest_ counts as busy as well: two shows between the same pumps would otherwise both
    // be accepted, and the second would overwrite the first. The refused ad stays in ready_ and
    // can be shown later.
    if (playing_ != 0 || showRequest_ != 0) {
        e.message = "another ad is on screen";
        post(std::move(e));
    } else if (!ready_.count(ad)) {
        e.message = "the house network has no video loaded for this ad";
        post(std::move(e));
    } else {
        // Leaving ready_ uses the load up: one load gives one showing. The video itself starts in
        // the next pump.
        ready_.erase(ad);
        showRequest_ = ad;
    }
}

void HouseAds::releaseRewarded(AdId ad) {
    ready_.erase(ad);
    std::erase_if(loads_, [&](const PendingLoad& l) { return !l.banner && l.id == ad; });
    // An accepted show that has not started yet is cancelled without an Opening event.
    if (showRequest_ == ad) showRequest_ = 0;
    // A video whose ad the game let go leaves the screen without further events.
    if (playing_ == ad) playing_ = 0;
}

void HouseAds::pump(Engine&) {
    // The order matters: drawing comes last, so a video that opens or closes in this pump appears
    // or disappears in the same frame.
    answerLoads();
    advanceVideo();
    showState();
}

void HouseAds::answerLoads() {
    const double t = now();
    std::vector<PendingLoad> due;
    for (auto it = loads_.begin(); it != loads_.end();) {
        // The tolerance covers rounding: thirty frames of 1/60 may add up to slightly less than
        // 0.5, and the load would then wait one frame more.
        if (it->due <= t + kEpsilon) {
            due.push_back(std::move(*it));
            it = loads_.erase(it);
        } else {
            ++it;
        }
    }
    for (const PendingLoad& l : due) {
        // The identifiers are compared when the load falls due, not when it was asked for, so
        // those set by an initialise in between count.
        const std::string& served = l.banner ? config_.bannerUnitId : config_.rewardedUnitId;
        AdEvent e;
        e.ad = l.id;
        if (l.unitId != served)
            e.message = "unknown ad unit '" + l.unitId + "'";
        else if (!config_.fill)
            e.message = kNoFill;
        // An empty message stands for success. A wrong unit is reported ahead of missing fill, so
        // it shows up even with fill off.
        const bool ok = e.message.empty();
        if (l.banner) {
            e.kind = ok ? AdEvent::Kind::BannerLoaded : AdEvent::Kind::BannerFailedToLoad;
            if (ok && l.id == banner_) {
                // Only the first load starts the picture clock; a refresh leaves the rotation
                // where it was.
                if (!bannerLoaded_) bannerSince_ = t;
                bannerLoaded_ = true;
            }
        } else {
            e.kind = ok ? AdEvent::Kind::Loaded : AdEvent::Kind::FailedToLoad;
            if (ok) ready_.insert(l.id);
        }
        post(std::move(e));
    }
}

void HouseAds::advanceVideo() {
    const double t = now();
    // The start time is taken here, not in showRewarded, so the video's seconds count from the
    // frame that opens it.
    if (showRequest_ != 0) {
        playing_ = showRequest_;
        showRequest_ = 0;
        startedAt_ = t;
        earned_ = false;
        closeClicked_ = false;
        post({AdEvent::Kind::Opening, playing_, {}, {}});
    }
    if (playing_ == 0) return;
    // The end is judged before a close of the same frame: a close at the last moment still
    // comes after a video that ran to its end.
    if (!earned_ && t - startedAt_ + kEpsilon >= config_.videoSeconds) {
        earned_ = true;
        post({AdEvent::Kind::EarnedReward, playing_, {}, {config_.rewardAmount, config_.rewardType}});
    }
    // A close before the end posts Closed alone, with no reward. The id goes into the event before
    // playing_ is cleared, which frees the screen for the next show.
    if (closeClicked_) {
        closeClicked_ = false;
        post({AdEvent::Kind::Closed, playing_, {}, {}});
        playing_ = 0;
    }
}

int HouseAds::secondsLeft() const {
    if (playing_ == 0 || earned_) return 0;
    const double left = config_.videoSeconds - (now() - startedAt_);
    // Rounded up and never below 1 while the reward is pending: 4.2 seconds left reads 5 and 0.3
    // reads 1. The tolerance keeps 4.0000001 from reading 5.
    return std::max(1, static_cast<int>(std::ceil(left - kEpsilon)));
}

bool HouseAds::bannerOnScreen() const {
    return bannerObject_ && bannerObject_->activeInHierarchy();
}

const HouseAdSlide* HouseAds::slide(std::size_t index) const {
    const auto& slides = config_.content.slides;
    // The index wraps round: with four slides, index 5 gives slide 1. Callers must handle null,
    // which means there are no slides.
    return slides.empty() ? nullptr : &slides[index % slides.size()];
}

void HouseAds::build() {
    if (canvas_) return;
    Engine& e = engine_;
    SceneObject* c = e.createObject(kCanvasName);
    c->addComponent<Canvas>()->setSortOrder(config_.canvasSortOrder);
    c->addComponent<RectTransform>()->fillParent();
    // One canvas for the whole run: the banner stays through scene loads.
    e.dontDestroyOnLoad(c);
    canvas_ = c;
    // Both are cleared so that buildBanner and buildVideo make their parts again under the new
    // canvas.
    bannerObject_ = nullptr;
    videoObject_ = nullptr;
}

void HouseAds::buildBanner() {
    build();
    if (bannerObject_) return;
    Engine& e = engine_;
    const HouseAdContent& content = config_.content;
    // Centred at (540, 1845), so the top edge of the 150 high strip meets the canvas top at 1920.
    SceneObject* b = box(e, canvas_.get(), "Banner",
                         {Canvas::kReferenceWidth / 2, Canvas::kReferenceHeight - kBannerSize.y / 2}, kBannerSize);
    // The strip takes its touches, as a network's banner view does; they lead nowhere.
    b->addComponent<Image>(content.bannerPicture)
        ->setColor(content.bannerPicture.empty() ? Color{0.1f, 0.2f, 0.45f, 1} : kBannerTint);
    auto* thumb = box(e, b, "Thumb", {112, 75}, {160, 125})->addComponent<Image>();
    thumb->setRaycastTarget(false);
    bannerThumb_ = thumb;
    text(e, b, "HeadlineText", {555, 97}, {690, 56}, content.headline.empty() ? "HOUSE AD" : content.headline, 38,
         kText, TextAlignment::Left);
    text(e, b, "SublineText", {555, 45}, {690, 44}, content.subline, 30, kSoftText, TextAlignment::Left);
    text(e, b, "AdTag", {925, 122}, {50, 28}, "AD", 22, kGold);
    // Built hidden; showState alone decides when it appears.
    b->setActive(false);
    bannerObject_ = b;
}

void HouseAds::buildVideo() {
    build();
    if (videoObject_) return;
    Engine& e = engine_;
    const HouseAdContent& content = config_.content;
    SceneObject* v = e.createObject("RewardedVideo", canvas_.get());
    v->addComponent<RectTransform>()->fillParent();
    // Covers the screen and takes every touch, so nothing of the game is pressed through it.
    v->addComponent<Image>()->setColor(kBackdrop);

    text(e, v, "AdTag", {150, 1835}, {220, 60}, "AD  広告", 34, kGold, TextAlignment::Left);
    text(e, v, "TitleText", {540, 1620}, {1000, 90}, content.videoTitle, 60, kText);

    SceneObject* frame = box(e, v, "Frame", {540, kFrameY}, kFrameSize);
    auto* picture = frame->addComponent<Image>();
    picture->setRaycastTarget(false);
    frame_ = picture;
    caption_ = text(e, v, "CaptionText", {540, 600}, {1000, 70}, "", 44, kSoftText);

    box(e, v, "ProgressBack", {540, 500}, {900, 22})->addComponent<Image>()->setColor(kBarBack);
    // Starts with no width at x 90, the left end of the back bar, which spans 90 to 990. showState
    // widens it.
    SceneObject* bar = box(e, v, "Progress", {90, 500}, {0, 22});
    bar->addComponent<Image>()->setColor(kBarFill);
    progress_ = bar;
    countdown_ = text(e, v, "CountdownText", {540, 400}, {1000, 70}, "", 46, kText);
    closeHint_ = text(e, v, "HintText", {540, 320}, {1000, 56}, "", 34, kSoftText);

    SceneObject* close = box(e, v, "CloseButton", {975, 1830}, {130, 130});
    close->addComponent<Image>(content.closePicture)
        ->setColor(content.closePicture.empty() ? Color{1, 1, 1, 0.25f} : Color::white());
    auto* button = close->addComponent<Button>();
    auto* x = box(e, close, "Text", {65, 65}, {130, 130})->addComponent<Label>("×");
    x->setFontSize(84);
    x->setRaycastTarget(false);
    // Noted here, acted on in the next pump: the close and its events come in the delivery step.
    button->onClick.addListener([this] {
        // The check drops clicks while no video plays, and advanceVideo clears the flag at each
        // start, so an old click cannot close the next video.
        if (playing_ != 0) closeClicked_ = true;
    });
    v->setActive(false);
    videoObject_ = v;
}

void HouseAds::showState() {
    const double t = now();
    // Being loaded and being asked for are separate, so a banner can load while hidden and appear
    // as soon as it is wanted.
    const bool bannerVisible = banner_ != 0 && bannerLoaded_ && bannerWanted_;
    if (bannerVisible) buildBanner();
    if (bannerObject_) {
        // Objects are changed only when they differ from the wanted state, since this runs every
        // frame.
        if (bannerObject_->activeSelf() != bannerVisible) bannerObject_->setActive(bannerVisible);
        if (bannerVisible) {
            // At 7.5 seconds this gives 2, the third picture. The lower bound of 0 keeps a
            // negative time out of the unsigned cast.
            const auto n = static_cast<std::size_t>(std::max(0.0, t - bannerSince_) / kBannerSlideSeconds);
            const HouseAdSlide* s = slide(n);
            if (bannerThumb_ && s && bannerThumb_->picture() != s->picture) bannerThumb_->setPicture(s->picture);
            if (bannerThumb_ && bannerThumb_->enabled() != (s != nullptr)) bannerThumb_->setEnabled(s != nullptr);
        }
    }

    if (playing_ != 0) buildVideo();
    if (!videoObject_) return;
    // Runs with playing_ at 0 as well: that is what takes a closed or released video off the
    // screen.
    if (videoObject_->activeSelf() != (playing_ != 0)) videoObject_->setActive(playing_ != 0);
    if (playing_ == 0) return;

    // Held at the video's length, so pictures and bar stand still while the player has yet to
    // close.
    const double elapsed = std::clamp(t - startedAt_, 0.0, config_.videoSeconds);
    // The floor of 0.1 keeps a slide time of zero out of the divisions below.
    const double slideSeconds = std::max(config_.slideSeconds, 0.1);
    const auto index = static_cast<std::size_t>(elapsed / slideSeconds);
    const double into = elapsed - static_cast<double>(index) * slideSeconds;
    // At the end of a 5 second video with 1.25 second slides the index is 4, which four slides
    // would wrap to the first picture. Stepping back to 3 keeps the last one.
    const HouseAdSlide* s = slide(earned_ && index > 0 ? index - 1 : index);
    if (frame_) {
        // Runs from 0.95 of the frame size to full size over one slide; halfway, at 0.625 of 1.25
        // seconds, it is 0.975.
        const float grow = 1.0f - kPushIn + kPushIn * static_cast<float>(std::min(into / slideSeconds, 1.0));
        if (s && frame_->picture() != s->picture) frame_->setPicture(s->picture);
        // Opacity starts at 0.35 and is full after about 0.16 seconds, as 0.65 * 0.25 is 0.1625.
        // Once the reward is earned the picture stays opaque.
        frame_->setColor({1, 1, 1, earned_ ? 1.0f : static_cast<float>(std::min(1.0, 0.35 + into / kFadeSeconds))});
        frame_->sceneObject().getComponent<RectTransform>()->place({540, kFrameY}, kFrameSize * grow);
    }
    if (caption_) caption_->setText(s ? s->caption : std::string());
    if (progress_) {
        // Bars are placed by their centre, so the centre moves by half the width to hold the left
        // end at 90: halfway, w is 450 and the centre 315. A video of zero length shows a full bar
        // and avoids the division.
        const float w = 900.0f * static_cast<float>(config_.videoSeconds > 0 ? elapsed / config_.videoSeconds : 1.0);
        progress_->getComponent<RectTransform>()->place({90 + w / 2, 500}, {w, 22});
    }
    if (countdown_) {
        if (earned_) {
            countdown_->setText("REWARD EARNED!  /  報酬を獲得しました");
            countdown_->setColor(kGold);
        } else {
            const std::string n = std::to_string(secondsLeft());
            countdown_->setText("REWARD IN " + n + " s  /  報酬まであと " + n + " 秒");
            countdown_->setColor(kText);
        }
    }
    if (closeHint_)
        closeHint_->setText(earned_ ? "Close to go on  /  ×で閉じる"
                                    : "Closing now gives no reward  /  今閉じると報酬なし");
}

}  // namespace platform::ads
