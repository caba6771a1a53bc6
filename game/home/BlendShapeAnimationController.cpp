/*
 * start() fills the mesh and `shapes` in one loop, so entry i of the list always names channel i
 * of the renderer, and update() depends on that match. Each frame the weights travel one way, from
 * the renderer to the proxy. Until start() has run, or when either handle reads null, update()
 * does nothing.
 */
#include "game/home/BlendShapeAnimationController.h"

#include "platform/anim/Animator.h"
#include "platform/avatar/BlendShapeMesh.h"
#include "platform/avatar/LipSync.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace game {

void BlendShapeAnimationController::start() {
    platform::SceneObject& self = sceneObject();
    proxy = self.getComponent<platform::ExpressionProxy>();

    auto mesh = platform::BlendShapeMesh::make();
    // Emptied first so that a second start() cannot leave old names ahead of the new mesh's
    // channels.
    shapes.clear();
    if (platform::ExpressionProxy* p = proxy.get())
        for (const platform::ExpressionClip& clip : p->clips()) {
            mesh->addBlendShapeFrame(clip.name, 1);
            shapes.push_back(clip.name);
        }
    smr = self.addComponent<platform::SkinnedMeshRenderer>(mesh);

    if (lipSyncTarget) SetLipSyncTarget();

    // The animator bound to the object's channels before this renderer was there.
    if (auto* anim = self.getComponent<platform::Animator>(); anim && anim->controller()) {
        // Kept in a local because the next call takes the controller off the animator.
        platform::AnimatorControllerPtr controller = anim->controller();
        anim->setController(nullptr);
        anim->setController(controller);
    }
}

void BlendShapeAnimationController::SetLipSyncTarget() {
    if (platform::LipSyncMorphTarget* lips = platform::LipSyncMorphTarget::findFirst(engine())) {
        lips->setSkinnedMeshRenderer(smr.get());
        lips->setEnabled(true);
    }
}

void BlendShapeAnimationController::update() {
    if (!isActive) return;
    platform::ExpressionProxy* p = proxy.get();
    platform::SkinnedMeshRenderer* r = smr.get();
    if (!p || !r) return;
    // A channel at 50 sets its expression to 0.5.
    for (std::size_t i = 0; i < shapes.size(); ++i)
        p->setValue(shapes[i], r->getBlendShapeWeight(static_cast<int>(i)) / 100);
}

}  // namespace game
