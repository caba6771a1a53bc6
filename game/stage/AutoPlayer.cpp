#include "game/stage/AutoPlayer.h"

#include <cmath>

#include "game/stage/Ball.h"
#include "game/stage/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

namespace game {

using platform::SceneObject;
using platform::Vec3;

namespace {

// A pitch is missed for good once it is this long past its release.
constexpr float kLongestPitch = 5.0f;

bool activeObject(SceneObject* o) { return o && o->activeInHierarchy(); }

platform::Button* liveButton(platform::Engine& e, const char* path) {
    SceneObject* o = e.find(path);
    auto* b = o ? o->getComponent<platform::Button>() : nullptr;
    return (b && b->isActiveAndEnabled()) ? b : nullptr;
}

// Distance from p to the segment a-b, in the horizontal plane.
float flatDistanceToSegment(float px, float pz, float ax, float az, float bx, float bz) {
    float dx = bx - ax, dz = bz - az;
    float len2 = dx * dx + dz * dz;
    float t = len2 > 0 ? ((px - ax) * dx + (pz - az) * dz) / len2 : 0;
    t = std::fmax(0.0f, std::fmin(1.0f, t));
    float cx = ax + t * dx - px, cz = az + t * dz - pz;
    return std::sqrt(cx * cx + cz * cz);
}

} // namespace

std::optional<AutoPlayer::Window> AutoPlayer::findWindow(std::string_view name) {
    for (const Window& w : kWindows)
        if (w.name == name) return w;
    return std::nullopt;
}

AutoPlayer* AutoPlayer::attach(platform::Engine& engine, const Options& options) {
    AutoPlayer* bot = nullptr;
    if (SceneObject* existing = engine.find("AutoPlayer")) bot = existing->getComponent<AutoPlayer>();
    if (!bot) {
        SceneObject* o = engine.createObject("AutoPlayer");
        engine.dontDestroyOnLoad(o);
        bot = o->addComponent<AutoPlayer>();
    }
    bot->window = options.window;
    if (options.window != "miss" && !findWindow(options.window)) {
        engine.log().warning("autoplay", "unknown timing window '" + options.window + "', playing 'sweet'");
        bot->window = "sweet";
    }
    bot->power = options.power;
    return bot;
}

bool AutoPlayer::playOver() const { return !stage_ || !stage_->saveFlag; }

void AutoPlayer::restart() {
    phase_ = Phase::WaitControls;
    ball_ = nullptr;
    waitFrames_ = 0;
    hitNoted_ = true;
}

SceneObject* AutoPlayer::releasedBall() const {
    // The pitcher's ball, or in the robot stage the robot's: the one flying at the batter.
    for (const char* path : {"Humanoid2/Sphere", "Robot/Sphere"}) {
        SceneObject* b = engine().find(path);
        if (!b) continue;
        auto* body = b->getComponent<platform::Rigidbody>();
        auto* ball = b->getComponent<Ball>();
        if (body && ball && !ball->hitFlag && body->velocity().z < -0.1f) return b;
    }
    return nullptr;
}

std::optional<float> AutoPlayer::swingStartFor(float meet, SceneObject& ballObj) const {
    SceneObject* batter = engine().find("Humanoid");
    SceneObject* batObj = batter ? batter->findDescendant("Bat") : nullptr;
    if (!batObj) return std::nullopt;
    auto* capsule = batObj->getComponent<platform::CapsuleCollider>();
    auto* ballBody = ballObj.getComponent<platform::Rigidbody>();
    auto* ballShape = ballObj.getComponent<platform::SphereCollider>();
    auto* ball = ballObj.getComponent<Ball>();
    if (!capsule || !ballBody || !ball) return std::nullopt;

    // The bat as the sweep will turn it: about the vertical through its own origin.
    const Vec3 pivot = batObj->transform().position();
    Vec3 a, b;
    capsule->worldSegment(a, b);
    const float nearR = std::hypot(a.x - pivot.x, a.z - pivot.z);
    const float farR = std::hypot(b.x - pivot.x, b.z - pivot.z);
    const Vec3 fwd = batObj->transform().forward();
    const float restHeading = std::atan2(fwd.x, fwd.z) / platform::kDeg2Rad;
    const float reach = capsule->worldRadius() + (ballShape ? ballShape->radius() * ballObj.transform().lossyScale().x : 0);

    const Vec3 p = ballObj.transform().position();
    const Vec3 v = ballBody->velocity();
    const float now = ball->time;

    // First moment (in ball time) a swing clicked at `click` touches the ball.
    auto firstTouch = [&](float click) -> std::optional<float> {
        const float step = tuning::kPhysicsStep;
        for (float tau = 0; tau <= sweepDegrees / sweepDegreesPerSecond + 0.1f; tau += step) {
            float heading = restHeading - std::fmin(sweepDegrees, sweepDegreesPerSecond * tau);
            float h = heading * platform::kDeg2Rad;
            float ax = pivot.x + nearR * std::sin(h), az = pivot.z + nearR * std::cos(h);
            float bx = pivot.x + farR * std::sin(h), bz = pivot.z + farR * std::cos(h);
            float t = click + latency + tau;
            float bzBall = p.z + v.z * (t - now);
            float bxBall = p.x + v.x * (t - now);
            if (flatDistanceToSegment(bxBall, bzBall, ax, az, bx, bz) <= reach) return t;
        }
        return std::nullopt;
    };

    std::optional<float> best;
    float bestError = 1e9f;
    for (float click = now; click < now + kLongestPitch; click += 1.0f / 240.0f) {
        auto touch = firstTouch(click);
        if (!touch) continue;
        float err = std::fabs(*touch - meet);
        if (err < bestError) {
            bestError = err;
            best = click;
        }
    }
    if (bestError > 0.05f) return std::nullopt;
    return best;
}

void AutoPlayer::noteHit(const Ball* ball) {
    if (hitNoted_ || !ball || !ball->hitFlag) return;
    // The ball's clock ran on once in this frame's update since the physics step of the hit.
    meetTimes.push_back(ball->time - engine().deltaTime());
    hitNoted_ = true;
}

void AutoPlayer::update() {
    auto& e = engine();
    // A new stage (or none): start over with its driver.
    SceneObject* gmObj = e.find("GameManager");
    GameManager* gm = gmObj ? gmObj->getComponent<GameManager>() : nullptr;
    if (gm != stage_.get()) {
        stage_ = gm;
        restart();
    }
    if (!gm || phase_ == Phase::Done) return;
    if (playOver()) {
        phase_ = Phase::Done;
        return;
    }

    switch (phase_) {
    case Phase::WaitControls: {
        platform::Button* go = liveButton(e, "Canvas/GoButton");
        if (!go || !liveButton(e, "Canvas/SwingButton")) return;
        // Give a freshly shown control one frame to start.
        if (++waitFrames_ < 2) return;
        waitFrames_ = 0;
        if (SceneObject* sliderObj = e.find("Canvas/Slider"))
            if (auto* slider = sliderObj->getComponent<platform::Slider>()) slider->setValue(power);
        go->press();
        ++pitchesRequested;
        phase_ = Phase::WaitRelease;
        return;
    }
    case Phase::WaitRelease: {
        SceneObject* b = releasedBall();
        if (!b) {
            // A click the driver ignored (the ball camera was still on): ask again.
            if (activeObject(e.find("Canvas/GoButton"))) phase_ = Phase::WaitControls;
            return;
        }
        ball_ = b;
        hitNoted_ = false;
        if (window == "miss") {
            phase_ = Phase::WaitReset;
            return;
        }
        auto w = findWindow(window);
        float meet = w ? (w->from + w->to) / 2 : 2.6f;
        auto start = swingStartFor(meet, *b);
        swingAt_ = start ? *start : meet - 0.3f;
        phase_ = Phase::WaitSwing;
        return;
    }
    case Phase::WaitSwing: {
        auto* ball = ball_ ? ball_->getComponent<Ball>() : nullptr;
        if (!ball || ball->hitFlag) {
            noteHit(ball);
            phase_ = Phase::WaitReset;
            return;
        }
        // The click lands this frame; the swing's pose reaches physics in the next one.
        if (ball->time + e.deltaTime() < swingAt_) return;
        if (platform::Button* swing = liveButton(e, "Canvas/SwingButton")) {
            swing->press();
            ++swings;
        }
        phase_ = Phase::WaitReset;
        return;
    }
    case Phase::WaitReset: {
        auto* ball = ball_ ? ball_->getComponent<Ball>() : nullptr;
        noteHit(ball);
        // The ball is back at rest when the Go button shows again.
        if (liveButton(e, "Canvas/GoButton") && (!ball || !ball->hitFlag)) {
            phase_ = Phase::WaitControls;
            waitFrames_ = 0;
        }
        return;
    }
    case Phase::Done: return;
    }
}

} // namespace game
