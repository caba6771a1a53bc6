#pragma once
// Result screen of a numbered stage: reveals the play's statistics one after another, counts
// the play (which unlocks the next stage and new uniforms), keeps the stage's best points and
// hands a new best to the online ranking.
#include <cstdint>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace platform {
class Label;
}  // namespace platform

namespace game {

class ResultGameManager : public platform::Behaviour {
public:
    // When each statistic appears, in seconds after the first frame.
    static constexpr float kDistanceDelay = 0.5f;
    static constexpr float kHomerunDelay = 1.0f;
    static constexpr float kCrushDelay = 1.5f;
    static constexpr float kCrushRateDelay = 2.0f;
    static constexpr float kPointsDelay = 3.0f;
    static constexpr float kHighScoreDelay = 4.0f;

    ResultGameManager();

    std::string className() const override { return "ResultGameManager"; }
    void start() override;
    void update() override;

    // --- Reveal steps (deferred calls) -------------------------------------------------------
    void SetDistance();
    void SetHomerun();
    void SetCrush();
    void SetCrushRate();
    void SetPoints();
    void SetHighScore();

    // crushNum / targetNum x 100 as a whole number ("43" for 3 of 7); "0" with no targets.
    static std::string CrushRateText(int32_t crushNum, int32_t targetNum);

    // --- Fields ------------------------------------------------------------------------------
    platform::Handle<platform::Label> distanceTMP;
    platform::Handle<platform::Label> homerunTMP;
    platform::Handle<platform::Label> crushTMP;
    platform::Handle<platform::Label> pointsTMP;
    platform::Handle<platform::Label> highscoreTMP;
    platform::Handle<platform::Label> crushRateTMP;
    platform::ObjectRef perTMP;
    bool flag = false;

private:
    void submitRanking();

    // Hidden at scene start, so found before: a path lookup finds active objects only.
    platform::ObjectRef startButton_, stageButton_, titleButton_, titleButton2_, newImage_, rankinImage_;
    // The ranking client's line of where the new best stands ("Canvas/RankText"), shown with the
    // high score.
    platform::ObjectRef rankText_;
};

}  // namespace game
