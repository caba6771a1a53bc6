#include "game/progress/StageNameWords.h"

#include <array>

#include "game/state/StageChoice.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Label.h"

namespace game {

std::string_view StageNameWords::Japanese(int32_t stageNum) {
    // CITY, BAYAREA, DESERT, ZOMBIE, FREET (the fleet), INVADER, MOTHERSHIP, STARGATE.
    static constexpr std::array<std::string_view, 8> kNames{"ビルの街", "湾岸エリア", "砂漠の町", "ゾンビの町",
                                                            "艦隊決戦", "月面基地",   "母艦",     "スターゲート"};
    return stageNum >= 1 && stageNum <= 8 ? kNames[static_cast<std::size_t>(stageNum - 1)] : std::string_view{};
}

void StageNameWords::update() {
    if (auto* label = sceneObject().getComponent<platform::Label>()) {
        const std::string_view name = Japanese(StageChoice::stageNum);
        if (label->text() != name) label->setText(std::string(name));
    }
}

}  // namespace game
