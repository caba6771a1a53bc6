// The scenes a release holds: this test links the scenes as the release executable does
// (bb_scenes without the developer's room), so what it registers is what a player's build
// can list and load.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/setup/EngineSetup.h"
#include "scenes/kit/SceneRegistry.h"

namespace {

TEST(GameScenes, AreTheGameAndNothingOfTheDevelopersRoom) {
    auto engine = platform::EngineSetup::headless().with(platform::Systems::None).build();
    scenes::registerAll(*engine);
    const std::vector<std::string> names = engine->sceneNames();
    const std::set<std::string> listed(names.begin(), names.end());
    for (const char* dev : {"Smoke", "AdsPreview", "FaceGallery"}) EXPECT_FALSE(listed.count(dev)) << dev;
    // The road of a play, and every stage, are there.
    for (const char* scene : {"LogoScene", "TitleScene", "StartingScene", "StageSelectScene", "MainScene", "MainScene2",
                              "MainScene3", "MainScene4", "MainScene5", "MainScene6", "MainSceneLast", "MainSceneExtra",
                              "ResultScene", "RankingScene", "FittingScene", "EndRoll"})
        EXPECT_TRUE(listed.count(scene)) << scene;
    EXPECT_EQ(listed.count(scenes::firstScene()), 1u);
}

}  // namespace
