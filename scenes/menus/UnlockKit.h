#pragma once
// The pieces of the rewarded unlock, with their behaviours attached, for the costume room (and
// the advertising preview) to place:
//
//   SceneObject* canvas = kit::canvas(e);
//   ...the scroll view's "Content" with the uniform buttons "Button7".."Button11"...
//   unlock::lock(e, content, 8, {x, y}, {w, h});   // "LockImage8" and "LockButton8" (ButtonLock) over Button8
//   unlock::panels(e, canvas);                      // "Canvas/LockPanel" (YesButton, NoButton: ButtonGetCostume)
//                                                   // and "Canvas/ErrorPanel" (Button: VideoErrorButton), inactive
//   unlock::reward(e);                              // "Reward" with GoogleAdmobReward
//
// Build the panels after everything else of the canvas, so they are drawn over it.
#include "platform/engine/Engine.h"
#include "platform/ui/Vec2.h"

namespace scenes::unlock {

// "LockImageN" (the "UniformLock" picture, taking no touches) and "LockButtonN" (ButtonLock)
// covering the rectangle of slot N (8 to 11) under `content`.
void lock(platform::Engine& e, platform::SceneObject* content, int slot, platform::Vec2 center, platform::Vec2 size);

// "LockPanel" and "ErrorPanel" under the canvas, both inactive. The error panel lies over the
// question panel.
void panels(platform::Engine& e, platform::SceneObject* canvas);

// The root "Reward" carrying GoogleAdmobReward.
platform::SceneObject* reward(platform::Engine& e);

}  // namespace scenes::unlock
