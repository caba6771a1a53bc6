#pragma once
// Names of the game's scenes, which the scene builders register exactly. What differs between
// the stage scenes is in the stage table (StageTable.h), which the behaviours read instead of
// comparing names.
#include <cstdint>
#include <string_view>

namespace game {

struct Scenes {
    static constexpr std::string_view Title = "TitleScene";
    static constexpr std::string_view Starting = "StartingScene";
    static constexpr std::string_view StageSelect = "StageSelectScene";
    // The stages' scenes are their rows' (StageTable.cpp); these three are also named by what
    // leads to them or follows them: the profile's first play and the music that stops for stage
    // 1, the closing scenes of stage 7, the developer's shortcut into the extra stage.
    static constexpr std::string_view Main = "MainScene";
    static constexpr std::string_view Last = "MainSceneLast";
    static constexpr std::string_view Last2 = "MainSceneLast2";
    static constexpr std::string_view Last3 = "MainSceneLast3";
    static constexpr std::string_view GoExtraStage = "GoExtraStage";
    static constexpr std::string_view Extra = "MainSceneExtra";
    static constexpr std::string_view End = "MainSceneEnd";
    static constexpr std::string_view End2 = "MainSceneEnd2";
    static constexpr std::string_view EndRoll = "EndRoll";
    static constexpr std::string_view EndRoll2 = "EndRoll2";
    static constexpr std::string_view Result = "ResultScene";
    static constexpr std::string_view Ranking = "RankingScene";
    static constexpr std::string_view Profile = "ProfileScene";
    static constexpr std::string_view Profile2 = "ProfileScene2";
    static constexpr std::string_view Fitting = "FittingScene";
    static constexpr std::string_view Privacy = "PrivacyScene";
    static constexpr std::string_view Loginsignin = "Loginsignin";
    static constexpr std::string_view LogOut = "LogOut";

    // The scene of a stage number; empty for a number no stage has (nothing is loaded then).
    // Both read the stage table (StageTable.h).
    static std::string_view stageScene(int32_t stageNum);
    // The stage number of a stage's scene ("MainScene" .. "MainSceneExtra"); 0 otherwise.
    static int32_t stageNumber(std::string_view scene);
};

}  // namespace game
