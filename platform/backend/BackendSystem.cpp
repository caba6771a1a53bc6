#include "platform/backend/BackendSystem.h"

#include "platform/engine/Engine.h"

namespace platform {

BackendSystem::BackendSystem(Engine& engine, std::string serverUrl, std::string dataDir) : System(SystemSlot::Backend) {
    backend::ClientConfig config;
    config.serverUrl = std::move(serverUrl);
    config.dataDir = std::move(dataDir);
    // The client's developer lines arrive with the completions, on the main thread.
    Engine* e = &engine;
    config.log = [e](const std::string& line) { e->log().info("backend", line); };
    client_ = std::make_unique<backend::Client>(std::move(config));
}

BackendSystem::~BackendSystem() = default;

void BackendSystem::deliver(Engine& engine) {
    client_->deliverCompletions();
    // The game asks the application whether the network is there; the client knows.
    engine.app().setReachability(client_->networkReachable() ? NetworkReachability::ReachableViaLocalArea
                                                             : NetworkReachability::NotReachable);
}

}  // namespace platform
