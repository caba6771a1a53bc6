#include "game/progress/ResultBackImage.h"

#include <array>

#include "game/progress/StageSelectManager.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"

namespace game {

const std::string& ResultBackImage::Picture(int k) const {
    static const std::string none;
    const std::array<const std::string*, 8> pics{&image, &image2, &image3, &image4, &image5, &image6, &image7, &image8};
    return (k >= 1 && k <= 8) ? *pics[static_cast<std::size_t>(k - 1)] : none;
}

void ResultBackImage::start() {
    auto& e = engine();
    auto* picture = sceneObject().getComponent<platform::Image>();
    if (StoredSettings(e).get(StoredSettings::stage(8)) <= 0) {
        const int k = StageSelectManager::stageNum;
        if (picture && k >= 1 && k <= 6) picture->setPicture(Picture(k));
        return;
    }
    // The range leaves out its upper end: 1..8.
    const int k = e.random().range(1, 9);
    if (picture) picture->setPicture(Picture(k));
}

}  // namespace game
