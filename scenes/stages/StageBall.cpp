// The stage ball's scene data: its sounds (from the sound bank), the "Ball" layer that keeps
// debris blocks out of its way, and its audio source.
#include "scenes/stages/StageBall.h"

#include "game/stage/Ball.h"
#include "platform/audio/AudioSource.h"
#include "scenes/sounds/SoundBank.h"
#include "scenes/stages/StageLayers.h"

namespace scenes {

void attachStageBall(platform::Engine&, platform::SceneObject* sphere) {
    if (!sphere) return;
    sphere->setLayer(StageLayers::kBall);
    auto* source = sphere->getComponent<platform::AudioSource>();
    if (!source) source = sphere->addComponent<platform::AudioSource>();
    source->playOnAwake = false;
    auto* ball = sphere->getComponent<game::Ball>();
    if (!ball) ball = sphere->addComponent<game::Ball>();
    // The bank's sounds under the names the ball's plays are known by.
    ball->sound1 = SoundBank::clip("landing", "Landing");
    ball->sound2 = SoundBank::clip("crush", "Crush");
    ball->sound3 = SoundBank::clip("batHit", "BatHit");
    ball->sound4 = SoundBank::clip("cameraStart", "BallCamera");
    ball->sound6 = SoundBank::clip("homerunHit", "Homerun");
    ball->fireworksSound = SoundBank::clip("fireworks", "Fireworks");
}

}  // namespace scenes
