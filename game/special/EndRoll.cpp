/*
 * Plays the short credits in one pass of update: captions, then the scrolling panel, then the
 * music fade and the way home. Later steps are held back by early returns until their condition is
 * met, so the order of the checks is the order of the show.
 */
#include "game/special/EndRoll.h"

#include <cmath>
#include <string>

#include "game/state/BackKey.h"
#include "game/state/Music.h"
#include "game/state/SceneGate.h"
#include "game/state/Scenes.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"

namespace game {

void EndRoll::start() {
    auto& e = engine();
    captions.Find(e);
    rect = e.findComponent<platform::RectTransform>("Canvas/Panel");
    if (!rect) e.log().warning(className(), "no credits panel \"Canvas/Panel\": only the return button leaves");
    ad = nullptr;
    if (StoredSettings(e).get(StoredSettings::bgm) == 1)
        if (platform::SceneObject* music = Music::Find(e)) ad = music->getComponent<platform::AudioSource>();
    num = 0;
    time = 0;
    // Below the first step, so that y 0 is logged too.
    logged_ = -1;
}

void EndRoll::update() {
    auto& e = engine();
    if (BackKey::Pressed(e)) {
        e.app().quit();
        return;
    }
    const float dt = e.deltaTime();
    time += dt;
    captions.Step(time, dt, kThirdPairRate, num);
    // gone_ ends the work here once the load is asked for, so it is asked for once.
    if (time <= kScrollAfter || !rect || gone_) return;
    platform::Transform& panel = rect->transform();
    panel.translate({0, kScrollPerSecond * dt, 0}, platform::Space::Self);
    const float y = panel.position().y;
    if (const float step = std::floor(y / kLogEvery); step > logged_) {
        logged_ = step;
        e.log().info(className(), "credits panel at y " + std::to_string(static_cast<int>(step * kLogEvery)));
    }
    if (y < kPanelEnd) return;
    // The panel scrolls on during the fade, which takes 2 s from volume 1. Without a music source
    // the load follows at once.
    if (StoredSettings(e).get(StoredSettings::bgm) == 1 && ad) {
        if (ad->volume() > 0) {
            ad->setVolume(ad->volume() - kMusicRate * dt);
            return;
        }
        // The music that faded, which survives loads: it must not follow the player home.
        e.destroy(&ad->sceneObject());
    }
    gone_ = true;
    SceneGate::Load(e, Scenes::Starting, className());
}

}  // namespace game
