#include "game/progress/PanelHighscore.h"

#include <array>

#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Label.h"

namespace game {

void PanelHighscore::start() {
    auto& e = engine();
    const std::array<platform::Handle<platform::Label>*, 6> labels{&stage1Score, &stage2Score, &stage3Score,
                                                                   &stage4Score, &stage5Score, &stage6Score};
    StoredSettings settings(e);
    for (int n = 1; n <= 6; ++n) {
        auto& label = *labels[static_cast<std::size_t>(n - 1)];
        auto* o = e.find("Canvas/Panel/Stage" + std::to_string(n) + "Text");
        label = o ? o->getComponent<platform::Label>() : nullptr;
        if (label) label->setText(std::to_string(settings.get(StoredSettings::highscore(n))) + " score");
    }
}

}  // namespace game
