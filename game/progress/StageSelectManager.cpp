#include "game/progress/StageSelectManager.h"

#include <array>

#include "game/progress/StageTable.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace game {

platform::StaticField<int> StageSelectManager::stageNum{"StageSelectManager", "stageNum", 1};

namespace {
template <class T>
T* componentAt(platform::Engine& e, const char* path) {
    auto* o = e.find(path);
    return o ? o->getComponent<T>() : nullptr;
}
} // namespace

const std::string& StageSelectManager::Picture(int k) const {
    static const std::string none;
    const std::array<const std::string*, 8> pics{&image, &image2, &image3, &image4, &image5, &image6, &image7, &image8};
    return StageTable::Valid(k) ? *pics[static_cast<std::size_t>(k - 1)] : none;
}

void StageSelectManager::start() {
    auto& e = engine();
    auto* stageImage = componentAt<platform::Image>(e, "Canvas/StageImage");
    if (stageImage) stageImage->setPicture(image);

    if (StoredSettings(e).get(StoredSettings::bgm) == 0)
        if (auto* bgm = e.find("BGM")) bgm->setActive(false);

    stage = componentAt<platform::Label>(e, "Canvas/StageTMP");
    stageName = componentAt<platform::Label>(e, "Canvas/StageNameTMP");

    // Any other number keeps stage 1's picture and the labels as the scene has them.
    StageTable::Show(stageNum, Picture(stageNum), stageImage, stage, stageName);
}

void StageSelectManager::update() {
    auto& e = engine();
    if (!e.app().isAndroid()) return;
    auto* input = e.system<platform::InputSystem>();
    if (input && input->backPressed()) e.app().quit();
}

} // namespace game
