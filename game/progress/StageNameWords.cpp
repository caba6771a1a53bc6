/*
 * Copies the chosen stage's Japanese name to its own object's label, checking every frame.
 */
#include "game/progress/StageNameWords.h"

#include "game/state/StageChoice.h"
#include "game/state/StageTable.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Label.h"

namespace game {

std::string_view StageNameWords::Japanese(int32_t stageNum) {
    return StageTable::row(stageNum).japaneseName;
}

void StageNameWords::update() {
    if (auto* label = sceneObject().getComponent<platform::Label>()) {
        const std::string_view name = Japanese(StageChoice::stageNum);
        // Compared first, so a string is built and the label written only when the name differs.
        if (label->text() != name) label->setText(std::string(name));
    }
}

}  // namespace game
