/*
 * Runs the full credits on two clocks: time from the start, and time3 from when the panel has
 * reached its end. One opacity, num, is shared by the captions, the thank-you, the warning and the
 * picture, so their time windows must not overlap and a fade must leave it where the next one
 * begins. Leaving goes its own way, through endFlag, num3 and leave.
 */
#include "game/special/EndRoll2.h"

#include <cmath>
#include <string>

#include "game/state/BackKey.h"
#include "game/state/Music.h"
#include "game/state/SceneGate.h"
#include "game/state/Scenes.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"

namespace game {

void EndRoll2::start() {
    auto& e = engine();
    endFlag = false;
    ad = nullptr;
    platform::SceneObject* music = Music::Find(e);
    if (StoredSettings(e).musicOn()) {
        if (music) ad = music->getComponent<platform::AudioSource>();
    } else if (music) {
        music->setActive(false);
    }
    time = time3 = 0;
    num = 0;
    num3 = 0;
    captions.Find(e);
    rect = e.findComponent<platform::RectTransform>("Canvas/Panel");
    thankyouText = e.findComponent<platform::Label>("Canvas/ThankYouText");
    warningjpText = e.findComponent<platform::Label>("Canvas/WarningJPText");
    warningText = e.findComponent<platform::Label>("Canvas/WarningText");
    charaImage = e.findComponent<platform::Image>("Canvas/CharaImage");
    logged_ = -1;
}

void EndRoll2::update() {
    auto& e = engine();
    if (BackKey::Pressed(e)) {
        e.app().quit();
        return;
    }
    const float dt = e.deltaTime();
    // The picture's present opacity is read afresh, so a request made before it has appeared, or
    // without a picture, leaves at once; from 1 the fade takes 2 s.
    if (endFlag && !gone_) {
        num3 = charaImage ? charaImage->color().a : 0;
        if (num3 > 0) {
            num3 -= kRate * dt;
            charaImage->setColor({1, 1, 1, num3});
        } else {
            leave();
        }
    }
    time += dt;
    captions.Step(time, dt, kThirdPairRate, num);
    if (time > kScrollAfter && rect) {
        platform::Transform& panel = rect->transform();
        if (panel.position().y < kPanelEnd) {
            panel.translate({0, kScrollPerSecond * dt, 0}, platform::Space::Self);
            if (const float step = std::floor(panel.position().y / kLogEvery); step > logged_) {
                logged_ = step;
                e.log().info(className(), "credits panel at y " + std::to_string(static_cast<int>(step * kLogEvery)));
            }
        } else {
            time3 += dt;
            // At 0.5 a second a 2 s window is just enough to take num from 0 to 1 or back, so the
            // windows and kRate must change together.
            if (time3 < kThanksInEnd) {
                if (thankyouText) thankyouText->setColor({1, 1, 1, num});
                if (num < 1) num += kRate * dt;
            } else if (time3 >= kThanksOutFrom && time3 < kThanksOutEnd) {
                if (thankyouText) thankyouText->setColor({1, 1, 1, num});
                if (num > 0) num -= kRate * dt;
            } else if (time3 > kWarningInFrom && time3 < kWarningInEnd) {
                warnings(num);
                if (num < 1) num += kRate * dt;
            }
        }
    }
    if (time >= kWarningOutFrom && time < kWarningOutEnd) {
        warnings(num);
        if (num > 0) num -= kRate * dt;
    }
    // num has to be back near 0 from the warning's fade, or the picture would start partly
    // visible.
    if (time >= kPictureFrom && time < kPictureEnd && num < 1) {
        if (charaImage) charaImage->setColor({1, 1, 1, num});
        num += kRate * dt;
    }
}

void EndRoll2::warnings(float opacity) {
    if (warningjpText) warningjpText->setColor({1, 1, 1, opacity});
    if (warningText) warningText->setColor({kRed.r, kRed.g, kRed.b, opacity});
}

// gone_ keeps update from calling this again. The music is removed only once the home scene is
// known to exist.
void EndRoll2::leave() {
    auto& e = engine();
    gone_ = true;
    // Without a home screen in the build this is said once, and the player stays, music and all.
    if (!e.hasScene(Scenes::Starting)) {
        SceneGate::Load(e, Scenes::Starting, className());
        return;
    }
    if (platform::SceneObject* music = Music::Find(e)) e.destroy(music);
    e.loadScene(Scenes::Starting);
}

}  // namespace game
