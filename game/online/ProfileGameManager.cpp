/*
 * start() prepares the page's arrow, music and play button; update() then advances the pulse each
 * frame unless the back key quits. The pulse keeps its state in the caller's `num` and `flag`, so
 * each page has its own.
 */
#include "game/online/ProfileGameManager.h"

#include "game/state/BackKey.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"

namespace game {

// Draws `num` before changing it, so the opacity can pass a bound by one frame's step. With frames
// of 0.1 s it falls by 0.06: 1, 0.94, down to 0.52, then 0.46; the next frame clears `flag`, draws
// 0.46 and already starts to rise.
void ArrowPulse::Step(platform::Image* arrow, float& num, bool& flag, float deltaTime) {
    float a = num;
    if (a > kLow && flag) {
        if (arrow) arrow->setColor({1, 1, 1, a});
        num -= kSpeed * deltaTime;
    } else {
        flag = false;
    }
    a = num;
    if (a < 1 && !flag) {
        if (arrow) arrow->setColor({1, 1, 1, a});
        num += kSpeed * deltaTime;
    } else {
        flag = true;
    }
}

void ArrowPulse::HidePlayButtonUnlessFirstVisit(platform::Engine& engine) {
    if (StoredSettings(engine).get(StoredSettings::watch) == 1) return;
    if (auto* button = engine.find("Canvas/Button2")) button->setActive(false);
}

void ProfileGameManager::start() {
    auto& e = engine();
    rightArrow = e.findComponent<platform::Image>("Canvas/RightButton");
    flag = true;
    num = 1;
    // The copy outlives the move to the second page, so coming back starts no second one.
    if (!e.find(std::string(kMusicPrefab) + "(Clone)") && StoredSettings(e).get(StoredSettings::bgm) == 1) {
        if (e.hasPrefab(kMusicPrefab))
            e.instantiate(kMusicPrefab, {0, 0, 0});
        else
            e.log().warning(className(),
                            std::string("no resource \"") + kMusicPrefab + "\"; the profile plays no music");
    }
    ArrowPulse::HidePlayButtonUnlessFirstVisit(e);
}

void ProfileGameManager::update() {
    auto& e = engine();
    if (BackKey::Pressed(e)) {
        e.app().quit();
        return;
    }
    ArrowPulse::Step(rightArrow.get(), num, flag, e.deltaTime());
}

}  // namespace game
