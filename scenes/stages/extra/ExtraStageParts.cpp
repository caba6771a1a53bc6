/*
 * Equips the driver and the ball handed in by the caller with their game components and sound
 * clips, and leaves a null object alone.
 */
#include "scenes/stages/extra/ExtraStageParts.h"

#include "game/special/BallExtra.h"
#include "game/special/StageExtraGameManager.h"
#include "platform/audio/AudioSource.h"
#include "scenes/sounds/SoundBank.h"
#include "scenes/stages/StageLayers.h"

namespace scenes {

void attachExtraDriver(platform::Engine&, platform::SceneObject* driver) {
    if (!driver) return;
    // One throw sound serves both pitchers.
    driver->addComponent<game::StageExtraGameManager>()->sound1 = SoundBank::clip("throw");
}

void attachExtraBall(platform::Engine&, platform::SceneObject* sphere) {
    if (!sphere) return;
    sphere->setLayer(StageLayers::kBall);
    auto* source = sphere->getComponent<platform::AudioSource>();
    // A source already on the sphere is reused rather than doubled, and playOnAwake is cleared on
    // either.
    if (!source) source = sphere->addComponent<platform::AudioSource>();
    source->playOnAwake = false;
    auto* ball = sphere->addComponent<game::BallExtra>();
    // The clips are filled in after addComponent returns, so the constructor of BallExtra cannot
    // use them.
    ball->sound1 = SoundBank::clip("landing", "Landing");
    ball->sound2 = SoundBank::clip("crush", "Crush");
    ball->sound3 = SoundBank::clip("batHit", "BatHit");
    ball->sound4 = SoundBank::clip("cameraStart", "BallCamera");
}

}  // namespace scenes
