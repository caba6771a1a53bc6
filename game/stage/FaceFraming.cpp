/*
 * Turns the face's position in camera space into a lens shift that centres it, leaving the shift
 * unchanged when the camera or face is missing.
 */
#include "game/stage/FaceFraming.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"

namespace game {

void FaceFraming::start() {
    if (platform::SceneObject* heroine = engine().find("Humanoid"))
        if (platform::SceneObject* head = heroine->findDescendant("J_Bip_C_Head")) face_ = head->child("Face");
}

void FaceFraming::update() {
    auto* cam = sceneObject().getComponent<platform::Camera>();
    platform::SceneObject* face = face_.get();
    if (!cam || !face) return;
    const platform::Transform& t = transform();
    const platform::Vec3 aim = face->transform().position() + platform::Vec3{0, kAboveFace, 0};
    const platform::Vec3 v = t.rotation().inverse() * (aim - t.position());
    // A point behind the lens or almost on it has no usable projection, and the division below
    // would blow up; the last shift stays.
    if (v.z <= 0.01f) return;
    const float half = std::tan(cam->fieldOfView * platform::kDeg2Rad * 0.5f);
    // A camera drawing into a texture shows its viewport's own shape.
    const float aspect = cam->viewport.height > 0 ? cam->viewport.width / cam->viewport.height : 1.0f;
    // A shift of 1 is half the view's extent. With a 60 degree field of view half is about 0.577,
    // so v.y = 0.2 at v.z = 2 gives about 0.17.
    cam->lensShift = {std::clamp(v.x / (v.z * half * aspect), -2.0f, 2.0f), std::clamp(v.y / (v.z * half), -2.0f, 2.0f)};
}

} // namespace game
