#pragma once
// The real result and stage select scenes on an engine with stored settings in memory and an
// input source that presses keys on demand. Stand-in scenes are registered for the screens
// the buttons lead to, so a test can see where a click went.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/progress/StageSelectManager.h"
#include "game/stage/GameManager.h"
#include "game/state/RankingSubmitter.h"
#include "scenes/kit/SceneRegistry.h"
#include "tests/support/GameFixture.h"

namespace progresstest {

// A ranking client that keeps what it was handed.
class RecordingRanking : public platform::Behaviour, public game::RankingSubmitter {
public:
    struct Call {
        std::string name;
        int score;
    };
    void SaveRanking(const std::string& name, int score, std::function<void()> callback) override {
        calls.push_back({name, score});
        if (callback) callback();
    }
    std::vector<Call> calls;
};

struct PlayRecord {
    int highDistance = 0, homerunNum = 0, crushNum = 0, targetNum = 0, point = 0, stageNum = 1;
    void apply() const {
        game::GameManager::highDistance = highDistance;
        game::GameManager::homerunNum = homerunNum;
        game::GameManager::crushNum = crushNum;
        game::GameManager::targetNum = targetNum;
        game::GameManager::point = point;
        game::StageSelectManager::stageNum = stageNum;
    }
};

struct Game : bbtest::GameFixture {
    // `withScenes`: stand-ins for every scene the buttons can lead to (home and stages 1..8).
    // `more`: systems beyond the stored settings and the input. `leaveOut`: real scenes this
    // build lacks. `dataDir`: where the stored settings live; empty: in memory.
    explicit Game(bool withScenes = true, platform::Systems more = platform::Systems::None,
                  const std::vector<std::string>& leaveOut = {}, const std::filesystem::path& dataDir = {})
        : GameFixture(platform::EngineSetup::headless()
                          .with(platform::Systems::Settings | platform::Systems::Input | more)
                          .dataDir(dataDir)) {
        scenes::registerAllBut(engine, leaveOut);
        if (withScenes) {
            for (const char* s : {"StartingScene", "MainScene", "MainScene2", "MainScene3", "MainScene4", "MainScene5",
                                  "MainScene6", "MainSceneLast", "MainSceneExtra"})
                standIn(s);
        }
    }

    // A ranking client that outlives loads, so the result scene finds it when it starts.
    RecordingRanking* addRanking() {
        auto* o = engine.createObject("QuickRanking");
        engine.dontDestroyOnLoad(o);
        return o->addComponent<RecordingRanking>();
    }
};

}  // namespace progresstest
