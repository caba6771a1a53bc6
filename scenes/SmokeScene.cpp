// "Smoke": a small scene that exercises the engine end to end for quick checks of the
// executable and its report.
#include "platform/engine/Engine.h"
#include "scenes/SceneRegistry.h"

namespace {

class SmokeTicker : public platform::Behaviour {
public:
    SmokeTicker() { BB_EXPOSE(Tick); }
    void start() override { invoke("Tick", 1.0f); }
    void Tick() {
        ++ticks;
        engine().log().info("smoke", "tick " + std::to_string(ticks));
        invoke("Tick", 1.0f);
    }
    int ticks = 0;
};

void buildSmoke(platform::Engine& engine) {
    auto* root = engine.createObject("SmokeRoot");
    root->addComponent<SmokeTicker>();
}

// Constructing this object is what puts the scene in the registry, so buildSmoke() can stay
// private to its file.
scenes::SceneRegistration reg("Smoke", buildSmoke);

} // namespace
