#pragma once
// Names of the game's scenes. Behaviours compare the active scene's name with these to switch
// stage-specific rules, so the scene builders register exactly these names.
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
    static constexpr std::string_view stageScene(int32_t stageNum) {
        switch (stageNum) {
        case 1: return Main;
        case 2: return Main2;
        case 3: return Main3;
        case 4: return Main4;
        case 5: return Main5;
        case 6: return Main6;
        case 7: return Last;
        case 8: return Extra;
        default: return {};
        }
    }
    // The stage number of a numbered stage scene ("MainScene" .. "MainSceneExtra"); 0 otherwise.
    static constexpr int32_t stageNumber(std::string_view scene) {
        for (int32_t n = 1; n <= 8; ++n)
            if (stageScene(n) == scene) return n;
        return 0;
    }
};

} // namespace game
