/*
 * Shows the stored phrase picture, or draws and stores a new pair first when the visit count has
 * reached a multiple of four.
 */
#include "game/home/WordBatter.h"

#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"

namespace game {

void WordBatter::ShowWord(platform::SceneObject& on, const std::array<std::string, kWords>& pictures, int k) {
    // Word numbers start at 1, so word 20 is index 19; the check keeps any other stored number
    // from reading outside the array.
    if (k < 1 || k > kWords) return;
    if (auto* image = on.getComponent<platform::Image>()) image->setPicture(pictures[static_cast<std::size_t>(k - 1)]);
}

void WordBatter::start() {
    auto& e = engine();
    const StoredSettings settings(e);
    const int w = settings.get(StoredSettings::watch);
    // Zero is tested apart because 0 % 4 is also 0: without it a count just reset would draw again
    // at the next start.
    if (w == 0 || w % 4 != 0) {
        ShowWord(sceneObject(), images, settings.get(StoredSettings::batterword));
        return;
    }
    // The count starts again only with the new pair: both or neither.
    const StoredSettings::Batch newPair(settings);
    settings.set(StoredSettings::watch, 0);
    const int b = e.random().range(1, kWords + 1);
    const int p = e.random().range(1, kWords + 1);
    settings.set(StoredSettings::batterword, b);
    settings.set(StoredSettings::pitcherword, p);
    ShowWord(sceneObject(), images, b);
}

}  // namespace game
