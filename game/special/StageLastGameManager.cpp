/*
 * Runs the closing scene from two clocks: a timer summed every frame that decides when to leave,
 * and named invokes queued once by the first update that set off the later blasts. start() must
 * already have looked up the ship and the audio source by then, since the first blast uses them at
 * once. Sounds and effects go through helpers that quietly skip what is missing, so an incomplete
 * scene still reaches leave() and gets its count.
 */
#include "game/special/StageLastGameManager.h"

#include "game/state/BackKey.h"
#include "game/state/SceneGate.h"
#include "game/state/Scenes.h"
#include "game/state/StageChoice.h"
#include "game/state/StageTable.h"
#include "game/state/StoredSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"

namespace game {

using platform::Vec3;

StageLastGameManager::StageLastGameManager() {
    BB_EXPOSE(Explosion);
    BB_EXPOSE(End);
    BB_EXPOSE(BigExplosion);
}

bool StageLastGameManager::seOn() const {
    return StoredSettings(engine()).soundOn();
}

void StageLastGameManager::playOnce(const std::shared_ptr<platform::AudioClip>& clip) {
    if (clip && audioSource && seOn()) audioSource->playOneShot(clip);
}

void StageLastGameManager::spawn(const std::string& resource, Vec3 at) {
    if (!resource.empty()) engine().instantiate(resource, at);
}

void StageLastGameManager::awake() {
    // Loaded directly, the closing scene still closes stage 7 (it moves the choice on from it).
    StageChoice::FollowScene(engine());
}

void StageLastGameManager::start() {
    auto& e = engine();
    // The stage it closes left a whole city behind: free what nothing uses any more.
    e.app().collectGarbage();
    e.app().unloadUnusedResources();
    explosionFlag = true;
    cube = e.find("Sky_Cruiser");
    explosionPos = e.find("Sky_Cruiser/Body7 (4)");
    auto load = [&](const char* name) {
        // A missing prefab is logged here once and becomes an empty name, which spawn() later
        // skips without another message.
        if (e.hasPrefab(name)) return std::string(name);
        e.log().error(className(), std::string("resource '") + name + "' is missing");
        return std::string();
    };
    superExplosion = load("SuperExplosion");
    planetExplosion = load("Planet_Explode_FX4");
    audioSource = sceneObject().getComponent<platform::AudioSource>();
    time = 0;
    left_ = false;
}

void StageLastGameManager::update() {
    auto& e = engine();
    if (BackKey::Pressed(e)) {
        e.app().quit();  // nothing is counted
        return;
    }
    time += e.deltaTime();
    if (time > kLeaveAfter) leave();

    if (explosionFlag) {
        playOnce(sound);
        if (cube && explosionPos) {
            // The x comes from the hull part, the height and z from the ship itself. With the part
            // at x 5, r1 = -4 and the ship at height 100, the blast lands at x 1, height 120.
            const float r1 = e.random().range(-kSpread, kSpread);
            const float r2 = e.random().range(-kSpread, kSpread);
            const Vec3 ship = cube->transform().position();
            spawn(superExplosion, {explosionPos->transform().position().x + r1, ship.y + kAbove, ship.z + r2});
        }
        // Counted from the first update, blasts fall at 0, 0.5, 1.0 and 1.5 s, and End at 2.0 s,
        // after the last of them, because it hides the ship they are placed around.
        invoke("Explosion", 0.5f);
        invoke("Explosion", 1.0f);
        invoke("Explosion", 1.5f);
        invoke("End", kEndAt);
        explosionFlag = false;
    }
}

void StageLastGameManager::leave() {
    // Counted once: a next scene the build lacks leaves the player here, not the stage counted
    // again every frame.
    if (left_) return;
    left_ = true;
    StoredSettings settings(engine());
    const auto plays = StageTable::forScene(Scenes::Last).playsKey();
    // The count from before this win picks the next scene, so it is read before the write: 0 is
    // stored as 1 and leads to GoExtraStage, 3 is stored as 4 and leads to StageSelect.
    const int before = settings.get(plays);
    settings.set(plays, static_cast<int>(static_cast<unsigned>(before) + 1u));  // wraps
    StageChoice::stageNum = StageChoice::stageNum + 1;
    SceneGate::Load(engine(), before == 0 ? Scenes::GoExtraStage : Scenes::StageSelect, className());
}

void StageLastGameManager::Explosion() {
    playOnce(sound);
    if (!cube || !explosionPos) return;
    const float r1 = engine().random().range(-kSpread, kSpread);
    const float r2 = engine().random().range(-kSpread, kSpread);
    // The height is the driver's own here, the mothership's in the first explosion.
    spawn(superExplosion, {explosionPos->transform().position().x + r1, transform().position().y + kAbove,
                           cube->transform().position().z + r2});
}

void StageLastGameManager::End() {
    // The sound setting is read again by playOnce, so switching it off during the short delay
    // still silences the second blast.
    if (seOn()) {
        playOnce(sound);
        invoke("BigExplosion", kSecondBlastDelay);
    }
    if (explosionPos) {
        const Vec3 at = explosionPos->transform().position();
        spawn(superExplosion, at);
        spawn(planetExplosion, at);
    }
    if (cube) cube->setActive(false);
}

void StageLastGameManager::BigExplosion() {
    playOnce(sound2);
}

}  // namespace game
