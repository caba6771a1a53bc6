#pragma once
// A batting stage's real scene, loaded and started on the fixture's engine: its ball in play
// and its driver at hand, the objects found by part of their names, and a batted home run.
// The stage scenario tests build their own stage on it with the helpers their stage needs.
//
//   struct Bay : bbtest::StageScene {
//       explicit Bay(unsigned seed = 1) : StageScene("MainScene2", platform::Systems::Game, seed) {}
//   };
#include <string>
#include <vector>

#include "game/stage/Ball.h"
#include "game/stage/GameManager.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/ui/Slider.h"
#include "scenes/kit/SceneRegistry.h"
#include "tests/support/GameFixture.h"

namespace bbtest {

// Whether an object's name holds `part`, as the ball's rows match names.
inline bool has(const std::string& name, const char* part) {
    return name.find(part) != std::string::npos;
}

struct StageScene : GameFixture {
    StageScene(const char* scene, platform::Systems systems, unsigned seed)
        : GameFixture(platform::EngineSetup::headless().with(systems).seed(seed)) {
        scenes::registerAll(engine);
        engine.loadScene(scene);
        engine.frame();
        ball = engine.findComponent<game::Ball>("Humanoid2/Sphere");
        manager = engine.findComponent<game::GameManager>("GameManager");
    }

    // The objects whose names hold `part`, in hierarchy order; with `activeOnly` only those
    // active in the hierarchy.
    std::vector<platform::SceneObject*> objectsNamed(const char* part, bool activeOnly) const {
        std::vector<platform::SceneObject*> out;
        engine.forEachObject([&](platform::SceneObject* o) {
            if (has(o->name(), part) && (!activeOnly || o->activeInHierarchy())) out.push_back(o);
        });
        return out;
    }
    // A batted home run, as the bat sends it (the slider at the top, a sweet spot's timing);
    // the caller may then steer it.
    void homeRun() {
        platform::SceneObject* bat = engine.find("Humanoid")->findDescendant("Bat");
        manager->hitSlider->setValueWithoutNotify(1);
        ball->sceneObject().transform().setPosition({0.8f, 0.6f, 0.8f});
        ball->time = 2.6f;
        ball->onTriggerEnter(*bat->getComponent<platform::CapsuleCollider>());
        engine.frame();
    }

    game::Ball* ball = nullptr;
    game::GameManager* manager = nullptr;
};

}  // namespace bbtest
