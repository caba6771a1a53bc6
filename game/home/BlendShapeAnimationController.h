#pragma once
// Joins the heroine's animations and lip sync to her face. Animations and the lip sync drive
// blend-shape channels (weights 0 to 100); the avatar's expression proxy takes expressions
// (weights 0 to 1). When the scene starts this makes an invisible stand-by renderer with one
// empty channel per expression of the avatar, named like it and in the avatar's order, points
// the lip sync at it when `lipSyncTarget` is set, and has the animator bind afresh so its clips
// reach the new channels; then every frame, while `isActive`, it copies channel i ÷ 100 into
// the expression `shapes[i]`.
//
// Scene: on the heroine "Humanoid", with her ExpressionProxy and Animator.
#include <string>
#include <vector>

#include "platform/avatar/ExpressionProxy.h"
#include "platform/avatar/SkinnedMeshRenderer.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

namespace game {

class BlendShapeAnimationController : public platform::Behaviour {
public:
    std::string className() const override { return "BlendShapeAnimationController"; }
    void start() override;
    void update() override;

    // Points the scene's first lip sync at `smr` and switches it on.
    void SetLipSyncTarget();

    bool isActive = true;
    bool lipSyncTarget = false;
    platform::Handle<platform::ExpressionProxy> proxy;
    platform::Handle<platform::SkinnedMeshRenderer> smr;
    std::vector<std::string> shapes;
};

}  // namespace game
