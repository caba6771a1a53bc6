// The stage ball's scene data: its sounds (made here, the game has no sound files), the
// "Ball" layer that keeps debris blocks out of its way, and its audio source.
#include "scenes/StageBall.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "game/stage/Ball.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "scenes/StageLayers.h"

namespace scenes {

namespace {

using platform::AudioClip;

// Repeatable noise, so a sound is the same in every run.
float noise(double t) {
    std::uint32_t x = static_cast<std::uint32_t>(t * AudioClip::kSampleRate) * 2654435761u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    return static_cast<float>(x & 0xffff) / 32767.5f - 1.0f;
}

float decay(double t, double rate) { return static_cast<float>(std::exp(-t * rate)); }

std::shared_ptr<AudioClip> boom(const char* name, double seconds, double pitch) {
    return AudioClip::generate(name, seconds, [=](double t) {
        const float rumble = static_cast<float>(std::sin(2 * M_PI * pitch * t * (1.0 - 0.4 * t)));
        return 0.6f * decay(t, 4.0 / seconds) * (0.55f * noise(t) + 0.45f * rumble);
    });
}

std::shared_ptr<AudioClip> crack() {
    return AudioClip::generate("BatHit", 0.25, [](double t) {
        return 0.8f * decay(t, 30) * (0.6f * noise(t) + 0.4f * static_cast<float>(std::sin(2 * M_PI * 1800 * t)));
    });
}

std::shared_ptr<AudioClip> whoosh() {
    return AudioClip::generate("BallCamera", 0.6, [](double t) {
        const float env = static_cast<float>(std::sin(M_PI * t / 0.6));
        return 0.35f * env * noise(t);
    });
}

std::shared_ptr<AudioClip> fanfare() {
    return AudioClip::generate("Homerun", 0.9, [](double t) {
        const double f = t < 0.3 ? 523.25 : t < 0.6 ? 659.25 : 783.99;
        return 0.4f * decay(std::fmod(t, 0.3), 4) * static_cast<float>(std::sin(2 * M_PI * f * t));
    });
}

std::shared_ptr<AudioClip> pop() {
    return AudioClip::generate("Fireworks", 0.5, [](double t) {
        return 0.5f * decay(t, 9) * noise(t) + 0.2f * decay(t, 3) * static_cast<float>(std::sin(2 * M_PI * 900 * t));
    });
}

} // namespace

void attachStageBall(platform::Engine&, platform::SceneObject* sphere) {
    if (!sphere) return;
    // Clips are made once and shared by every stage that loads.
    static const auto landing = boom("Landing", 1.2, 55);
    static const auto crush = boom("Crush", 0.8, 90);
    static const auto hit = crack();
    static const auto camera = whoosh();
    static const auto homerun = fanfare();
    static const auto fireworks = pop();

    sphere->setLayer(StageLayers::kBall);
    auto* source = sphere->getComponent<platform::AudioSource>();
    if (!source) source = sphere->addComponent<platform::AudioSource>();
    source->playOnAwake = false;
    auto* ball = sphere->getComponent<game::Ball>();
    if (!ball) ball = sphere->addComponent<game::Ball>();
    ball->sound1 = landing;
    ball->sound2 = crush;
    ball->sound3 = hit;
    ball->sound4 = camera;
    ball->sound6 = homerun;
    ball->fireworksSound = fireworks;
}

} // namespace scenes
