/*
 * Draws the pitch's timing rings by polling the ball, not by being told of a throw. start looks up
 * the images, camera and balls, then launches follow, which calls refresh once a frame. Each
 * refresh works everything out afresh from the ball's clock and velocity, and either hides both
 * rings or sets the phase, place, size and colour together.
 */
#include "game/stage/TimingCue.h"

#include <algorithm>

#include "game/stage/BallBase.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace game {

using platform::Color;
using platform::SceneObject;

namespace {

constexpr Color kWaiting{1, 1, 1, 0.75f};
constexpr Color kLit{1.0f, 0.85f, 0.2f, 1};
constexpr Color kClosing{1.0f, 0.95f, 0.7f, 0.8f};

platform::Handle<platform::Image> imageAt(SceneObject* o) {
    return platform::Handle<platform::Image>(o ? o->getComponent<platform::Image>() : nullptr);
}

void place(platform::Image& img, platform::Vec2 at, float size) {
    if (auto* rt = img.sceneObject().getComponent<platform::RectTransform>()) {
        rt->setAnchoredPosition(at);
        rt->setSizeDelta({size, size});
    }
}

}  // namespace

void TimingCue::start() {
    platform::Engine& e = engine();
    ring_ = imageAt(sceneObject().child("Ring"));
    closing_ = imageAt(sceneObject().child("Closing"));
    if (SceneObject* cam = e.find("Main Camera"))
        view_ = platform::Handle<platform::Camera>(cam->getComponent<platform::Camera>());
    // The order matters: ballInAir returns the first match, so the pitcher's ball wins over the
    // robot's. A stage without one of these objects just watches fewer balls.
    for (const char* path : {"Humanoid2/Sphere", "Robot/Sphere"})
        if (SceneObject* o = e.find(path))
            if (auto* ball = o->getComponent<BallBase>()) balls_.emplace_back(ball);
    // Both images start out disabled, whatever state the scene gave them.
    hide();
    startSequence(follow());
}

platform::Sequence TimingCue::follow() {
    for (;;) {
        refresh();
        co_await platform::nextFrame();
    }
}

BallBase* TimingCue::ballInAir() const {
    for (const auto& b : balls_)
        if (b && b->pitchInAir()) return b.get();
    return nullptr;
}

void TimingCue::hide() {
    phase_ = Phase::Hidden;
    if (ring_) ring_->setEnabled(false);
    if (closing_) closing_->setEnabled(false);
}

void TimingCue::refresh() {
    BallBase* ball = ballInAir();
    auto* body = ball ? ball->sceneObject().getComponent<platform::Rigidbody>() : nullptr;
    if (!ball || !body || !ring_ || !closing_ || !view_ || !view_->isActiveAndEnabled()) return hide();
    const BallBase::Window w = ball->straightWindow();
    const float t = ball->time;
    // With a window of 2.5 s to 2.7 s, the cue shows from 1.5 s to 3.05 s on the ball's clock.
    if (t < w.from - kLeadSeconds || t > w.to + kFadeSeconds) return hide();

    // Where the ball will be in the middle of the window: a pitch flies straight and steady.
    const float middle = (w.from + w.to) / 2;
    // For that window the middle is 2.6 s: at 1.6 s this looks one second ahead, at 2.8 s it looks
    // 0.2 s back, so the ring stays put while the ball flies through it.
    const platform::Vec3 there = ball->sceneObject().transform().position() + body->velocity() * (middle - t);
    const auto v = view_->worldToViewport(there);
    if (!v || body->velocity() == platform::Vec3{}) return hide();  // not on its way yet, or out of view
    // The stage's cameras keep the canvas's 9 : 16 view, so the viewport is the canvas.
    const platform::Vec2 at{v->x * platform::Canvas::kReferenceWidth, v->y * platform::Canvas::kReferenceHeight};

    phase_ = t <= w.from ? Phase::Coming : t <= w.to ? Phase::Lit : Phase::Past;
    ring_->setEnabled(true);
    place(*ring_, at, kRingSize);
    if (phase_ == Phase::Lit) {
        ring_->setPicture(kLitPicture);
        ring_->setColor(kLit);
    } else {
        ring_->setPicture(kRingPicture);
        Color c = phase_ == Phase::Past ? kLit : kWaiting;
        // Fades in as the closing ring sets off, and out once the window is past.
        const float in = std::clamp((t - (w.from - kLeadSeconds)) / 0.3f, 0.0f, 1.0f);
        const float out = phase_ == Phase::Past ? 1 - (t - w.to) / kFadeSeconds : 1.0f;
        // c is a copy, so the fade scales the base alpha without wearing down the constant from
        // frame to frame.
        c.a *= std::clamp(std::min(in, out), 0.0f, 1.0f);
        ring_->setColor(c);
    }

    closing_->setEnabled(phase_ == Phase::Coming);
    if (phase_ == Phase::Coming) {
        const float left = std::clamp((w.from - t) / kLeadSeconds, 0.0f, 1.0f);  // 1 far off, 0 at the window
        // The size shrinks from 190 x 2.8 = 532 through 361 halfway to 190, meeting the ring
        // exactly as the window opens.
        place(*closing_, at, kRingSize * (1 + (kClosingScale - 1) * left));
        Color c = kClosing;
        // Fades in over the first 0.3 of the lead, which matches the ring's 0.3 s only while
        // kLeadSeconds is 1.
        c.a *= std::clamp((1 - left) / 0.3f, 0.0f, 1.0f);
        closing_->setColor(c);
    }
}

}  // namespace game
