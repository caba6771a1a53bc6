/*
 * Plays a short series of explosions, each a sound plus an effect near the goal. The start looks
 * up the goal, the effect and the audio source; the first update fires one burst and schedules the
 * rest by name, and explosionFlag keeps later frames from doing it again. If the goal or the
 * effect is absent, a warning is logged and the sounds still play.
 */
#include "game/special/StageEndGameManager.h"

#include "game/state/BackKey.h"
#include "game/state/Music.h"
#include "game/state/Scenes.h"
#include "game/state/StageTable.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"

namespace game {

namespace {
constexpr const char* kGoal = "Cube";
constexpr const char* kEffect = "SuperExplosion";
}  // namespace

StageEndGameManager::StageEndGameManager() {
    // The invoke call in update names this method as a string, so a rename has to reach both
    // places.
    BB_EXPOSE(Explosion);
}

void StageEndGameManager::start() {
    auto& e = engine();
    // The extra stage's scene is gone: free what it left before the ending plays.
    e.app().collectGarbage();
    e.app().unloadUnusedResources();
    Music::ApplySwitch(e);
    const StoredSettings settings(e);
    // The ending is counted as the extra stage's play, in its stored plays ("stage8").
    const auto endings = StageTable::forScene(Scenes::Extra).playsKey();
    settings.set(endings, settings.get(endings) + 1);
    explosionFlag = true;
    cube = e.find(kGoal);
    if (!cube) e.log().warning(className(), "no goal \"Cube\" in the scene: nothing to burst around");
    // An empty name marks the effect as unavailable, and burst then does nothing.
    superExplosion = e.hasPrefab(kEffect) ? kEffect : "";
    if (superExplosion.empty()) e.log().warning(className(), "no resource \"SuperExplosion\" in this build");
    audioSource = sceneObject().getComponent<platform::AudioSource>();
}

void StageEndGameManager::update() {
    auto& e = engine();
    if (BackKey::Pressed(e)) {
        e.app().quit();
        return;
    }
    if (!explosionFlag) return;
    explosionFlag = false;
    playSound();
    if (cube) {
        // Separate statements fix the order of the draws, x before z. With the goal at (5, 2, 8),
        // draws of 3 and -4 put the burst at (8, 2, 4).
        const float r1 = e.random().range(-kScatter, kScatter);
        const float r2 = e.random().range(-kScatter, kScatter);
        burst(cube->transform().position() + platform::Vec3{r1, 0, r2});
    }
    // All delays count from this frame, not from one another.
    for (float delay : kBurstDelays) invoke("Explosion", delay);
}

void StageEndGameManager::Explosion() {
    auto& e = engine();
    playSound();
    if (!cube) return;
    const platform::Vec3 goal = cube->transform().position();
    const float r1 = e.random().range(-kScatter, kScatter);
    const float r2 = e.random().range(-kScatter, kScatter);
    // The later bursts happen at the driver's own height.
    burst({goal.x + r1, sceneObject().transform().position().y, goal.z + r2});
}

void StageEndGameManager::playSound() {
    if (audioSource && sound && StoredSettings(engine()).soundOn()) audioSource->playOneShot(sound);
}

void StageEndGameManager::burst(platform::Vec3 at) {
    if (!superExplosion.empty()) engine().instantiate(superExplosion, at);
}

}  // namespace game
