/*
 * Sets the button's RectTransform to a smaller size on press and back to its rest size on release
 * or when the pointer leaves.
 */
#include "game/stage/DownBUtton.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace game {

void DownBUtton::setSize(platform::Vec2 size) {
    if (auto* rect = sceneObject().getComponent<platform::RectTransform>()) rect->setSizeDelta(size);
}

void DownBUtton::OnPushDown() {
    setSize(kPressedSize);
}
void DownBUtton::OnPushUp() {
    setSize(kRestSize);
}
void DownBUtton::OnPointerExit() {
    setSize(kRestSize);
}

}  // namespace game
