#pragma once
// The grade picture of the result screen: low, middle or high by the points the stage row's
// medals start at.
#include <cstdint>
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class ResultFrontImage : public platform::Behaviour {
public:
    std::string className() const override { return "ResultFrontImage"; }
    void start() override;

    // 1 low, 2 middle, 3 high for a ranked stage; 0 for any other stage number.
    static int Grade(int32_t stageNum, int32_t point);
    // The lowest points of grade 2 or 3 in a ranked stage; 0 for anything else.
    static int32_t GradeFloor(int32_t stageNum, int grade);

    // --- Fields (scene data) -----------------------------------------------------------------
    std::string image;   // low band
    std::string image2;  // middle band
    std::string image3;  // high band
};

}  // namespace game
