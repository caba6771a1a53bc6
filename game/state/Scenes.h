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
    static constexpr std::string_view Main = "MainScene";
    static constexpr std::string_view Main2 = "MainScene2";
    static constexpr std::string_view Main3 = "MainScene3";
    static constexpr std::string_view Main4 = "MainScene4";  // the robot stage
    static constexpr std::string_view Main5 = "MainScene5";
    static constexpr std::string_view Main6 = "MainScene6";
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

    // The scene of stage number 1..8; empty for any other number (nothing is loaded then).
    // Both read the stage table (StageTable.h).
    static std::string_view stageScene(int32_t stageNum);
    // The stage number of a numbered stage scene ("MainScene" .. "MainSceneExtra"); 0 otherwise.
    static int32_t stageNumber(std::string_view scene);
};

}  // namespace game
