#include "platform/render/ParticleEmitter.h"

#include "platform/engine/Engine.h"
#include "platform/render/RenderRegistry.h"

namespace platform {

void ParticleEmitter::play() {
    startedAt_ = engine().time().time;
    playing_ = true;
}

double ParticleEmitter::elapsed() const { return playing_ ? engine().time().time - startedAt_ : 0.0; }

bool ParticleEmitter::isPlaying() const {
    if (!playing_ || !isActiveAndEnabled()) return false;
    return looping || elapsed() < static_cast<double>(lifetime);
}

void ParticleEmitter::onEnable() {
    if (playOnAwake) play();
    if (auto* model = engine().system<RenderRegistry>()) model->add(*this);
}

void ParticleEmitter::onDisable() {
    stop();
    if (auto* model = engine().system<RenderRegistry>()) model->remove(*this);
}

} // namespace platform
