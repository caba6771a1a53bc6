#pragma once
// The backend client as an engine system: completions of backend operations are delivered in
// the frame's delivery step, on the main thread, and the game reaches the client with
// `engine().system<platform::BackendSystem>()->client()`.
//
// Which backend: the embedded one or a ranking server, as the run was set up; the player may
// choose another (useServer), which the client talks to from the next scene on, unless the run
// was given its server (the command line's --backend, the browser page's own server).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/Client.h"
#include "platform/engine/System.h"

namespace platform {

class Engine;

class BackendSystem : public System {
public:
    // serverUrl empty: the embedded backend in dataDir (the default, works offline). `fixed`:
    // the run keeps this backend whatever the player chooses.
    BackendSystem(Engine& engine, std::string serverUrl, std::string dataDir, bool fixed = false);
    ~BackendSystem() override;

    // The client of the backend in use. Another one takes its place when the scene changes
    // after useServer, so keep it no longer than a scene.
    backend::Client& client() { return *client_; }

    // The server in use; empty: the embedded backend.
    const std::string& serverUrl() const { return serverUrl_; }
    // The server the next scene uses.
    const std::string& nextServerUrl() const { return nextUrl_; }
    // The run was given its backend: useServer changes nothing.
    bool serverFixed() const { return fixed_; }
    // From the next scene on (the next scene load), the backend at `url`; empty: the embedded
    // one. The client in use goes then, and a request it has in flight is abandoned (see
    // ~Client). False, and nothing changes, while the server is fixed.
    bool useServer(std::string url);

    // Asks the server at `url` what it is, without using it; `done` runs in a later frame's
    // delivery step. A new check, or a scene change, abandons the check under way, whose `done`
    // then never runs.
    void checkServer(const std::string& url, std::function<void(const backend::ServerCheck&)> done);

    // Until the client, and the check under way, have done what they were asked (headless runs
    // settle on this before each frame's delivery).
    void waitUntilIdle();

    void deliver(Engine& engine) override;
    void sceneUnloaded(Engine& engine) override;

private:
    backend::ClientConfig config(const std::string& url, const std::string& dataDir) const;

    Engine& engine_;
    std::string dataDir_;
    std::string serverUrl_;
    std::string nextUrl_;
    bool fixed_ = false;
    std::unique_ptr<backend::Client> client_;
    // The check of an address under way, and checks replaced meanwhile, which go after the
    // next delivery (one may be delivering the completion that replaced it).
    std::unique_ptr<backend::Client> checker_;
    std::vector<std::unique_ptr<backend::Client>> retired_;
};

}  // namespace platform
