#include "platform/backend/BackendSystem.h"

#include "platform/engine/Engine.h"

namespace platform {

BackendSystem::BackendSystem(Engine& engine, std::string serverUrl, std::string dataDir, bool fixed)
    : System(SystemSlot::Backend),
      engine_(engine),
      dataDir_(std::move(dataDir)),
      serverUrl_(std::move(serverUrl)),
      nextUrl_(serverUrl_),
      fixed_(fixed) {
    client_ = std::make_unique<backend::Client>(config(serverUrl_, dataDir_));
}

BackendSystem::~BackendSystem() = default;

backend::ClientConfig BackendSystem::config(const std::string& url, const std::string& dataDir) const {
    backend::ClientConfig c;
    c.serverUrl = url;
    c.dataDir = dataDir;
    // The client's developer lines arrive with the completions, on the main thread.
    Engine* e = &engine_;
    c.log = [e](const std::string& line) { e->log().info("backend", line); };
    return c;
}

bool BackendSystem::useServer(std::string url) {
    if (fixed_) return false;
    nextUrl_ = std::move(url);
    return true;
}

void BackendSystem::checkServer(const std::string& url, std::function<void(const backend::ServerCheck&)> done) {
    if (checker_) retired_.push_back(std::move(checker_));
    backend::ClientConfig c = config(url, "");  // no identity: it only asks what the server is
    c.probeAtStart = false;
    checker_ = std::make_unique<backend::Client>(std::move(c));
    checker_->checkServer(std::move(done));
}

void BackendSystem::waitUntilIdle() {
    client_->waitUntilIdle();
    if (checker_) checker_->waitUntilIdle();
}

void BackendSystem::deliver(Engine& engine) {
    client_->deliverCompletions();
    if (checker_) checker_->deliverCompletions();
    retired_.clear();
    // The game asks the application whether the network is there; the client knows.
    engine.app().setReachability(client_->networkReachable() ? NetworkReachability::ReachableViaLocalArea
                                                             : NetworkReachability::NotReachable);
}

void BackendSystem::sceneUnloaded(Engine& engine) {
    // A check's answer was for the screen that asked.
    if (checker_) retired_.push_back(std::move(checker_));
    retired_.clear();
    if (nextUrl_ == serverUrl_) return;
    engine.log().info("backend", "the ranking now comes from " +
                                     (nextUrl_.empty() ? std::string("this device") : nextUrl_) + " (it came from " +
                                     (serverUrl_.empty() ? std::string("this device") : serverUrl_) + ")");
    // The old client first: its requests in flight are abandoned, its local work finished.
    client_.reset();
    serverUrl_ = nextUrl_;
    client_ = std::make_unique<backend::Client>(config(serverUrl_, dataDir_));
    engine.app().setReachability(NetworkReachability::ReachableViaLocalArea);
}

}  // namespace platform
