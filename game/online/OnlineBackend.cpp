/*
 * Looks up the engine's backend system at each call; callers must test the returned pointer for
 * null.
 */
#include "game/online/OnlineBackend.h"

#include "platform/backend/BackendSystem.h"
#include "platform/engine/Engine.h"

namespace game {

platform::backend::Client* OnlineBackend::Of(const platform::Engine& engine) {
    auto* system = engine.system<platform::BackendSystem>();
    return system ? &system->client() : nullptr;
}

}  // namespace game
