#include "game/progress/StageView.h"

#include <array>

#include "game/state/StageTable.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Label.h"

namespace game {

const std::string& StageView::Picture(int k) const {
    static const std::string none;
    const std::array<const std::string*, 8> pics{&image, &image2, &image3, &image4, &image5, &image6, &image7, &image8};
    return StageTable::Valid(k) ? *pics[static_cast<std::size_t>(k - 1)] : none;
}

void StageView::FindLabels() {
    stage = engine().findComponent<platform::Label>("Canvas/StageTMP");
    stageName = engine().findComponent<platform::Label>("Canvas/StageNameTMP");
}

}  // namespace game
