/*
 * Runs a closing scene as a chain of phases, at most one of them at work in a frame. start() finds
 * the pictures and the music and measures the tilt; update() then turns the camera, fades the
 * pictures in, darkens the screen, lowers the music and loads the next scene. Each phase is held
 * by the value it changes, so its successor waits until that value reaches its limit.
 */
#include "game/special/MainCameraCredit.h"

#include <algorithm>
#include <cmath>

#include "game/state/BackKey.h"
#include "game/state/Music.h"
#include "game/state/SceneGate.h"
#include "game/state/Scenes.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"

namespace game {

float MainCameraCredit::TiltFor(float startEulerX) {
    // The pitch as a signed angle, looking up negative: 350 is 10 degrees up.
    float pitch = std::fmod(startEulerX, 360.0f);
    if (pitch < 0) pitch += 360;
    if (pitch >= 180) pitch -= 360;
    const float end = kEndAngle - 360;
    // Both angles are negative above the horizon, so a start at 300 is -60 and gives -5 - (-60) =
    // 55 degrees of tilt. A start at 0 gives -5, which the clamp turns into no tilt.
    return std::clamp(end - pitch, 0.0f, kMaxTiltDegrees);
}

void MainCameraCredit::start() {
    auto& e = engine();
    platform::SceneObject* music = Music::Find(e);
    if (StoredSettings(e).musicOn()) {
        if (music && music->activeInHierarchy()) ad = music->getComponent<platform::AudioSource>();
    } else if (music) {
        music->setActive(false);
    }
    batter = e.findComponent<platform::Image>("Canvas/Image");
    pitcher = e.findComponent<platform::Image>("Canvas/Image2");
    blackBoard = e.findComponent<platform::Image>("Canvas/Black");
    touka = 0;
    touka2 = 0;
    time = 0;
    // The pitch of its view, as an Euler x: forward's, whatever the roll and however the angles
    // are read back.
    const platform::Vec3 forward = sceneObject().transform().forward();
    const float down = std::asin(std::clamp(-forward.y, -1.0f, 1.0f)) * 180 / platform::kPi;
    tiltLeft_ = TiltFor(down < 0 ? down + 360 : down);
}

void MainCameraCredit::update() {
    auto& e = engine();
    if (BackKey::Pressed(e)) {
        e.app().quit();
        return;
    }
    const float dt = e.deltaTime();
    if (tiltLeft_ > 0) {
        const float step = std::min(kTiltDegreesPerSecond * dt, tiltLeft_);
        sceneObject().transform().rotate(platform::Vec3::right(), step, platform::Space::Self);
        tiltLeft_ -= step;
        if (tiltLeft_ < 1e-4f) tiltLeft_ = 0;
        // Returning here keeps time at 0 until the tilt is over, which is why kDarkenAfter counts
        // from its end.
        return;
    }
    time += dt;
    if (touka < kPictureOpacity) {
        for (auto* picture : {batter.get(), pitcher.get()})
            if (picture) picture->setColor({1, 1, 1, touka});
        touka += kPictureRate * dt;
    } else if (time > kDarkenAfter) {
        platform::SceneObject* music = Music::Find(e);
        if (touka2 < 1) {
            if (blackBoard) blackBoard->setColor({0, 0, 0, touka2});
            touka2 += kBlackRate * dt;
        } else if (music && music->activeInHierarchy() && ad && ad->volume() > 0) {
            ad->setVolume(ad->volume() - kMusicRate * dt);
        } else if (!gone_) {
            // Set before the load so that later frames of this scene don't ask for it again.
            gone_ = true;
            SceneGate::Load(e, Scenes::EndRoll2, className());
        }
    }
}

}  // namespace game
