#pragma once
// Where the ranking client and the account screens reach the backend: the engine's backend
// system (platform/backend), whose completions run in the frame's delivery step, on the main
// thread. An engine built without it (a small test scene) has none, and the screens say so
// instead of failing.
#include <string_view>

namespace platform {
class Engine;
namespace backend {
class Client;
}  // namespace backend
}  // namespace platform

namespace game {

class OnlineBackend {
public:
    // The engine's backend client, or null when the engine has no backend system.
    static platform::backend::Client* Of(const platform::Engine& engine);
    // The message shown and logged in place of a backend's answer when there is no backend.
    static constexpr std::string_view kMissing = "this build runs without a backend";
};

}  // namespace game
