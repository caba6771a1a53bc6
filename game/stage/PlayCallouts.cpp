/*
 * Turns the balls' events into short-lived labels. start() finds the labels and hooks the
 * callbacks of each ball; those callbacks only record text, place and start time, and update()
 * then does the fading, placing and hiding from the engine clock. The swing state kept by
 * noteSwing() decides whether a ball that passes reads as a miss or a strike.
 */
#include "game/stage/PlayCallouts.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/stage/BallBase.h"
#include "game/stage/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace game {

using platform::Color;
using platform::SceneObject;

namespace {

constexpr Color kPerfect{1.0f, 0.85f, 0.15f, 1};
constexpr Color kGood{0.55f, 0.95f, 0.45f, 1};
constexpr Color kOff{0.6f, 0.85f, 1.0f, 1};
constexpr Color kMiss{1.0f, 0.45f, 0.4f, 1};

template <class T>
platform::Handle<T> componentAt(platform::Engine& e, const std::string& path) {
    // A missing object or component gives an empty handle, which the users of these handles test,
    // so a scene may lack some of the labels.
    SceneObject* o = e.find(path);
    return platform::Handle<T>(o ? o->getComponent<T>() : nullptr);
}

}  // namespace

// A code outside 0 to 5 falls back to 0 on its own, leaving the other as it is: hat 7 with cloth 2
// gives "CutinHeroine_0_2". The pair 0 and 0 has the name without a suffix.
std::string PlayCallouts::cutinPicture(int hat, int cloth) {
    if (hat < 0 || hat > 5) hat = 0;
    if (cloth < 0 || cloth > 5) cloth = 0;
    if (hat == 0 && cloth == 0) return "CutinHeroine";
    return "CutinHeroine_" + std::to_string(hat) + "_" + std::to_string(cloth);
}

void PlayCallouts::start() {
    platform::Engine& e = engine();
    // The driver has dressed her by now (it starts first).
    if (auto* girl = e.find("Canvas/ImageCutinChar"))
        if (auto* img = girl->getComponent<platform::Image>())
            img->setPicture(cutinPicture(GameManager::hat, GameManager::cloth));
    timing_ = componentAt<platform::Label>(e, "Canvas/Callouts/TimingText");
    homeRun_ = componentAt<platform::Label>(e, "Canvas/HomeRunText");
    cutinBand_ = componentAt<platform::Image>(e, "Canvas/ImageCutin");
    mainCamera_ = componentAt<platform::Camera>(e, "Main Camera");
    if (SceneObject* cam = e.find("Ball Camera"))
        ballCamera_ = platform::Handle<platform::Camera>(cam->getComponent<platform::Camera>());
    batter_ = e.find("Humanoid");
    for (int i = 0; i < kPopups; ++i) {
        popups_[static_cast<std::size_t>(i)].label =
            componentAt<platform::Label>(e, "Canvas/Callouts/PlusOne" + std::to_string(i));
        if (auto& l = popups_[static_cast<std::size_t>(i)].label) l->setEnabled(false);
    }
    if (timing_) timing_->setEnabled(false);
    if (homeRun_) homeRun_->setEnabled(false);
    // The pitcher's ball and, where there is one, the robot's.
    for (const char* path : {"Humanoid2/Sphere", "Robot/Sphere"})
        if (SceneObject* o = e.find(path))
            if (auto* ball = o->getComponent<BallBase>()) listen(*ball);
}

void PlayCallouts::listen(BallBase& ball) {
    balls_.emplace_back(&ball);
    // The callbacks are stored in the ball, which may outlast this object, so they hold a handle
    // and test it instead of capturing a bare this.
    platform::Handle<PlayCallouts> self(this);
    ball.onHitTiming = [self](BallBase::Timing t, bool homerun) {
        if (!self) return;
        // A hit uses up the swing; left set, it would turn the next ball let by into a "MISS".
        self->swung_ = false;
        const Color c = t == BallBase::Timing::Perfect ? kPerfect : t == BallBase::Timing::Good ? kGood : kOff;
        (void)homerun;  // the cut-in says it, over the landing
        self->callout(BallBase::timingText(t), c);
    };
    ball.onPassed = [self] {
        if (!self) return;
        // The swing has to be read before it is cleared on the next line.
        self->callout(self->swung_ ? "MISS" : "STRIKE", kMiss);
        self->swung_ = false;
    };
    ball.onCrushed = [self](platform::Vec3 at) {
        if (self) self->popup(at);
    };
}

// There is one timing label, so a new callout replaces the one showing and restarts its clock.
void PlayCallouts::callout(const char* text, Color colour) {
    if (!timing_) return;
    timing_->setText(text);
    timing_->setColor(colour);
    timing_->setEnabled(true);
    calloutAt_ = engine().time().time;
}

void PlayCallouts::popup(platform::Vec3 at) {
    Popup& p = popups_[nextPopup_];
    // The slots are reused in a ring: with 12 of them, the 13th popup takes slot 0 again, even if
    // its "+1" is still showing.
    nextPopup_ = (nextPopup_ + 1) % popups_.size();
    if (!p.label) return;
    p.at = at;
    p.shownAt = engine().time().time;
    p.label->setEnabled(false);  // placed and shown by the next update, where it can be seen
}

// The ball camera wins when both are on. With neither on there is no view, and update() hides the
// popups.
const platform::Camera* PlayCallouts::viewCamera() const {
    if (ballCamera_ && ballCamera_->isActiveAndEnabled()) return ballCamera_.get();
    if (mainCamera_ && mainCamera_->isActiveAndEnabled()) return mainCamera_.get();
    return nullptr;
}

std::optional<platform::Vec2> PlayCallouts::onCanvas(platform::Vec3 world) const {
    const platform::Camera* cam = viewCamera();
    if (!cam) return std::nullopt;
    const auto v = cam->worldToViewport(world);
    // The edges 0 and 1 still count as in sight. A point the camera cannot project, or one beyond
    // an edge, gives none.
    if (!v || v->x < 0 || v->x > 1 || v->y < 0 || v->y > 1) return std::nullopt;
    // The stage's cameras keep the canvas's 9 : 16 view, so the viewport is the canvas.
    return platform::Vec2{v->x * platform::Canvas::kReferenceWidth, v->y * platform::Canvas::kReferenceHeight};
}

void PlayCallouts::noteSwing() {
    auto* anim = batter_ ? batter_->getComponent<platform::Animator>() : nullptr;
    const bool swinging = anim && anim->getBool("Swing");
    // Only the frame where the swing begins counts, so one long swing is noted once, and a swing
    // already on when the pitch is released is not charged to that pitch.
    if (swinging && !swinging_ &&
        std::any_of(balls_.begin(), balls_.end(), [](const auto& b) { return b && b->pitchInAir(); }))
        swung_ = true;
    swinging_ = swinging;
}

void PlayCallouts::update() {
    const double now = engine().time().time;
    noteSwing();

    if (timing_ && timing_->enabled()) {
        // The subtraction is done in double and only the small difference is narrowed, which keeps
        // the fade smooth however long the engine has run.
        const float t = static_cast<float>(now - calloutAt_);
        if (t >= kCalloutSeconds) {
            timing_->setEnabled(false);
        } else {
            Color c = timing_->color();
            // Opaque up to 0.9 s, then a linear fade over the last 0.3 s: at 1.05 s alpha is 0.15
            // / 0.3 = 0.5.
            c.a = t > kCalloutSeconds - 0.3f ? (kCalloutSeconds - t) / 0.3f : 1.0f;
            timing_->setColor(c);
        }
    }

    // "HOME RUN!" with the cut-in, for as long as its band shows.
    if (homeRun_) homeRun_->setEnabled(cutinBand_ && cutinBand_->isActiveAndEnabled());

    // Oldest first, so a "+1" keeps its place and a newer one near it stacks above it.
    std::array<Popup*, kPopups> byAge{};
    for (std::size_t i = 0; i < popups_.size(); ++i) byAge[i] = &popups_[i];
    // Idle slots hold -1 and so sort to the front, where the loop skips them; popups started at
    // the same time keep their slot order.
    std::stable_sort(byAge.begin(), byAge.end(),
                     [](const Popup* a, const Popup* b) { return a->shownAt < b->shownAt; });
    std::vector<platform::Vec2> placed;
    for (Popup* pp : byAge) {
        Popup& p = *pp;
        if (!p.label || p.shownAt < 0) continue;
        const float t = static_cast<float>(now - p.shownAt);
        const auto at = t < kPopupSeconds ? onCanvas(p.at) : std::nullopt;
        if (!at) {
            p.label->setEnabled(false);
            // Only age frees a slot. A popup that is merely out of sight keeps its start time, so
            // it can appear again if the camera brings its place back into view within the second.
            if (t >= kPopupSeconds) p.shownAt = -1;
            continue;
        }
        // The rise is worked out from the age each frame, not added up: at 0.5 s it is 160 * 0.5 =
        // 80 units above the projected point.
        platform::Vec2 where{at->x, at->y + kPopupRise * t / kPopupSeconds};
        // Each step only raises it (half a unit of slack against rounding), so this ends.
        for (bool moved = true; moved;) {
            moved = false;
            for (const platform::Vec2& q : placed)
                if (std::fabs(where.x - q.x) < kPopupWidth && std::fabs(where.y - q.y) < kPopupHeight - 0.5f) {
                    where.y = q.y + kPopupHeight;
                    // Having been raised, the label may now overlap one checked earlier, so the
                    // whole list is gone through again. Two popups at height 100 end at 100 and
                    // 180; a gap of 80 is not below 79.5, so the second pass changes nothing.
                    moved = true;
                }
        }
        placed.push_back(where);
        if (auto* rt = p.label->sceneObject().getComponent<platform::RectTransform>()) rt->setAnchoredPosition(where);
        Color c = p.label->color();
        // Opaque for the first 0.6 s, then down to nothing at 1 s: at 0.8 s alpha is 0.2 / 0.4 =
        // 0.5.
        c.a = t > kPopupSeconds * 0.6f ? (kPopupSeconds - t) / (kPopupSeconds * 0.4f) : 1.0f;
        p.label->setColor(c);
        p.label->setEnabled(true);
    }
}

}  // namespace game
