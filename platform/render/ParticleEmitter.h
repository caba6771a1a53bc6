#pragma once
// A particle effect described by a few numbers: `count` particles of `size` leave the
// object's position at `speed` in random directions and fade out over `lifetime` seconds.
// An effect starts when its object becomes active (or on `play`); the drawing comes later,
// from this description and the game time it started. Live, it is in the engine's
// RenderRegistry.
#include <cstddef>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace platform {

class ParticleEmitter : public Component {
public:
    Color color = Color::white();
    int count = 30;
    float lifetime = 1.0f;  // seconds each particle lives
    float speed = 5.0f;     // units per second
    float size = 0.5f;      // units
    // Emits again every `lifetime` while active.
    bool looping = false;
    bool playOnAwake = true;

    void play();
    void stop() { playing_ = false; }
    // Emitting, or particles still in flight.
    bool isPlaying() const;
    // Game seconds since the effect started; 0 when it never did.
    double elapsed() const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class RenderRegistry;
    double startedAt_ = 0;
    bool playing_ = false;
    std::size_t registryIndex_ = static_cast<std::size_t>(-1);
};

} // namespace platform
