#pragma once
// The backend client as an engine system: completions of backend operations are delivered in
// the frame's delivery step, on the main thread, and the game reaches the client with
// `engine().system<platform::BackendSystem>()->client()`.
#include <memory>
#include <string>

#include "platform/backend/Client.h"
#include "platform/engine/System.h"

namespace platform {

class Engine;

class BackendSystem : public System {
public:
    // serverUrl empty: the embedded backend in dataDir (the default, works offline).
    BackendSystem(Engine& engine, std::string serverUrl, std::string dataDir);
    ~BackendSystem() override;

    backend::Client& client() { return *client_; }

    void deliver(Engine& engine) override;

private:
    std::unique_ptr<backend::Client> client_;
};

}  // namespace platform
