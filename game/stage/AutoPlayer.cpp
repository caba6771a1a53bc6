#include "game/stage/AutoPlayer.h"

#include <cmath>

#include "game/stage/ExtraStageDriver.h"
#include "game/stage/GameManager.h"
#include "game/stage/PitchedBall.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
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

bool activeObject(SceneObject* o) {
    return o && o->activeInHierarchy();
}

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

}  // namespace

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
    bot->aimAtGoal = options.aimAtGoal;
    if (options.window == kGoalWindow) {
        // Aims at the goal; where a pitch offers no way into it, it plays the sweet spot.
        bot->aimAtGoal = true;
        bot->window = "sweet";
    } else if (options.window != "miss" && !findWindow(options.window)) {
        engine.log().warning("autoplay", "unknown timing window '" + options.window + "', playing 'sweet'");
        bot->window = "sweet";
    }
    bot->power = options.power;
    return bot;
}

StagePlay::BotHooks AutoPlayer::PlayHooks() {
    StagePlay::BotHooks hooks;
    hooks.current = [](platform::Engine& e) -> std::optional<StagePlay::Bot> {
        SceneObject* o = e.find("AutoPlayer");
        AutoPlayer* bot = o ? o->getComponent<AutoPlayer>() : nullptr;
        if (!bot || !bot->enabled()) return std::nullopt;
        return StagePlay::Bot{bot->aimAtGoal ? std::string(kGoalWindow) : bot->window, bot->power};
    };
    hooks.set = [](platform::Engine& e, const std::optional<StagePlay::Bot>& bot) {
        if (bot) {
            attach(e, {.window = bot->window, .power = bot->power})->setEnabled(true);
            return;
        }
        if (SceneObject* o = e.find("AutoPlayer"))
            if (AutoPlayer* existing = o->getComponent<AutoPlayer>()) existing->setEnabled(false);
    };
    return hooks;
}

bool AutoPlayer::playOver() const {
    if (stage_) return !stage_->saveFlag;
    if (extra_) return !extra_->saveFlag;
    return true;
}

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
        auto* ball = b->getComponent<PitchedBall>();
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
    auto* ball = ballObj.getComponent<PitchedBall>();
    if (!capsule || !ballBody || !ball) return std::nullopt;

    // The bat as the sweep will turn it: about the vertical through its own origin.
    const Vec3 pivot = batObj->transform().position();
    Vec3 a, b;
    capsule->worldSegment(a, b);
    const float nearR = std::hypot(a.x - pivot.x, a.z - pivot.z);
    const float farR = std::hypot(b.x - pivot.x, b.z - pivot.z);
    const Vec3 fwd = batObj->transform().forward();
    const float restHeading = std::atan2(fwd.x, fwd.z) / platform::kDeg2Rad;
    const float reach =
        capsule->worldRadius() + (ballShape ? ballShape->radius() * ballObj.transform().lossyScale().x : 0);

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

std::optional<AutoPlayer::Aim> AutoPlayer::aimAtGoalFor(SceneObject& ballObj) const {
    auto& e = engine();
    SceneObject* goal = e.find("Cube");
    auto* goalShape = goal ? goal->getComponent<platform::Collider>() : nullptr;
    auto* ball = ballObj.getComponent<PitchedBall>();
    auto* body = ballObj.getComponent<platform::Rigidbody>();
    if (!goalShape || !ball || !body || body->mass() <= 0 || !ball->steadyHitForce(0, 0)) return std::nullopt;

    // The goal as the ball's centre must reach it: grown by the ball's radius.
    platform::Bounds box = goalShape->bounds();
    if (auto* shape = ballObj.getComponent<platform::SphereCollider>())
        box.extents = box.extents + Vec3{1, 1, 1} * (shape->radius() * ballObj.transform().lossyScale().x);
    const auto* physics = e.system<platform::PhysicsWorld>();
    const Vec3 g = physics ? physics->gravity() : Vec3{0, -tuning::kGravity, 0};
    const Vec3 p = ballObj.transform().position();
    const Vec3 v = body->velocity();
    const float now = ball->time;

    // The pitch flies straight until the meeting; the hit's push is added in one physics step,
    // and the ball then flies under gravity alone.
    auto through = [&](float meet, float slider) {
        const Vec3 at = p + v * (meet - now);
        const Vec3 vel = v + *ball->steadyHitForce(meet, slider) * (tuning::kPhysicsStep / body->mass());
        constexpr float kStep = 1.0f / 120.0f;
        for (float tau = 0; tau < 12.0f; tau += kStep) {
            const Vec3 q = at + vel * tau + g * (0.5f * tau * tau);
            if (box.contains(q)) return true;
            if (q.y < box.min().y && vel.y + g.y * tau < 0) return false;  // below it and falling
        }
        return false;
    };

    // For each power step, the longest stretch of meeting times that all go through; the
    // middle of the longest stretch leaves the swing the most room for its timing.
    std::optional<Aim> best;
    float bestRun = 0;
    constexpr float kMeetStep = 0.01f;
    const float from = kWindows.front().from, to = kWindows.back().to;
    for (float slider : {1.0f, 0.666f, 0.333f, 0.0f}) {
        float runStart = -1;
        for (float meet = from + kMeetStep / 2; meet <= to + kMeetStep; meet += kMeetStep) {
            const bool ok = meet <= to && through(meet, slider);
            if (ok && runStart < 0) runStart = meet;
            if (ok || runStart < 0) continue;
            const float run = meet - runStart;
            const float middle = runStart + (run - kMeetStep) / 2;
            if (run > bestRun && swingStartFor(middle, ballObj)) {
                bestRun = run;
                best = Aim{middle, slider};
            }
            runStart = -1;
        }
    }
    return best;
}

void AutoPlayer::noteHit(const PitchedBall* ball) {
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
    ExtraStageDriver* extra = gmObj && !gm ? gmObj->getComponent<ExtraStageDriver>() : nullptr;
    if (gm != stage_.get() || extra != extra_.get()) {
        stage_ = gm;
        extra_ = extra;
        restart();
    }
    if ((!gm && !extra) || phase_ == Phase::Done) return;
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
        if (window == "miss" && !aimAtGoal) {
            phase_ = Phase::WaitReset;
            return;
        }
        auto w = findWindow(window);
        float meet = w ? (w->from + w->to) / 2 : 2.6f;
        if (aimAtGoal)
            if (auto aim = aimAtGoalFor(*b)) {
                meet = aim->meet;
                if (SceneObject* sliderObj = e.find("Canvas/Slider"))
                    if (auto* slider = sliderObj->getComponent<platform::Slider>()) slider->setValue(aim->power);
            }
        auto start = swingStartFor(meet, *b);
        swingAt_ = start ? *start : meet - 0.3f;
        phase_ = Phase::WaitSwing;
        return;
    }
    case Phase::WaitSwing: {
        auto* ball = ball_ ? ball_->getComponent<PitchedBall>() : nullptr;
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
        auto* ball = ball_ ? ball_->getComponent<PitchedBall>() : nullptr;
        noteHit(ball);
        // The ball is back at rest when the Go button shows again.
        if (liveButton(e, "Canvas/GoButton") && (!ball || !ball->hitFlag)) {
            phase_ = Phase::WaitControls;
            waitFrames_ = 0;
        }
        return;
    }
    case Phase::Done:
        return;
    }
}

}  // namespace game
