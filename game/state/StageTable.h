#pragma once
// The eight stages as the stage select shows them, and the unlock rule of the whole game:
// a stage opens once the stage before it has been played to its end.
#include <cstdint>
#include <string_view>

namespace platform {
class Engine;
class Image;
class Label;
} // namespace platform

namespace game {

class StoredSettings;

class StageTable {
public:
    static constexpr int32_t kStages = 8;

    static bool Valid(int32_t stageNum) { return stageNum >= 1 && stageNum <= kStages; }
    // "STAGE 1" .. "STAGE 7", "EXTRA STAGE"; empty outside 1..8.
    static std::string_view NumberText(int32_t stageNum);
    // "CITY" .. "MOTHERSHIP", "STARGATE"; empty outside 1..8.
    static std::string_view NameText(int32_t stageNum);
    // Stage 1 always; stage k once stored "stage(k-1)" is above 0; never outside 1..8.
    static bool Unlocked(const StoredSettings& settings, int32_t stageNum);

    // The picture and labels of one stage row (any of them may be missing).
    static void Show(int32_t stageNum, std::string_view picture, platform::Image* image, platform::Label* number,
                     platform::Label* name);
};

} // namespace game
