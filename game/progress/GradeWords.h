#pragma once
// The words under the result screen's medal, in Japanese and English: which medal the play's
// points earned and where its band starts, or, for bronze, where silver starts ("銀メダル
// SILVER" and "10000点以上 / 10,000 points or more"). Presentation only: it reads the grade as
// `ResultFrontImage` chooses it and writes its own two labels, "Medal" and "Band", children
// of its object; for a stage without grades it leaves them empty.
#include <cstdint>
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class GradeWords : public platform::Behaviour {
public:
    std::string className() const override { return "GradeWords"; }
    void start() override;

    // The two lines for a play of `stageNum` with `point` points.
    static std::string MedalText(int32_t stageNum, int32_t point);
    static std::string BandText(int32_t stageNum, int32_t point);
};

}  // namespace game
