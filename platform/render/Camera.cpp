/*
 * Does a camera's view arithmetic: aspect, projection of world points, lens shift, and the sky and
 * fog values derived from other fields. Projection subtracts the lens shift in force at that
 * moment, so it follows a target set by keepCentred. Enabling and disabling add and remove the
 * camera in the RenderRegistry, from which allCameras builds its list.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/Screen.h"

namespace platform {

float Camera::aspect() const {
    if (aspectOverride_ > 0) return aspectOverride_;
    const float w = viewport.width * static_cast<float>(Screen::width());
    const float h = viewport.height * static_cast<float>(Screen::height());
    // A viewport or screen without area gives 1, so callers can divide by the result.
    return h > 0 && w > 0 ? w / h : 1.0f;
}

std::optional<Vec3> Camera::worldToViewport(Vec3 world) const {
    const Transform& t = transform();
    const Vec3 v = t.rotation().inverse() * (world - t.position());
    // The second test matters when nearClip is zero or negative, since v.z is a divisor below.
    if (v.z < nearClip || v.z <= 0) return std::nullopt;
    const float half = std::tan(std::clamp(fieldOfView, 0.1f, 179.0f) * kDeg2Rad * 0.5f);
    const float x = v.x / (v.z * half * aspect()), y = v.y / (v.z * half);
    const Vec2 shift = lensShiftNow();
    // From -1..1 to 0..1. With a 90 degree view, aspect 1 and no shift, camera-space (1, 0, 2)
    // gives x = 0.5 and so (0.75, 0.5, 2).
    return Vec3{(x - shift.x) * 0.5f + 0.5f, (y - shift.y) * 0.5f + 0.5f, v.z};
}

void Camera::keepCentred(const SceneObject* target, Vec3 offset) {
    centred_ = ObjectRef(const_cast<SceneObject*>(target));
    centredOffset_ = offset;
}

Vec2 Camera::lensShiftNow() const {
    const SceneObject* target = centred_.get();
    if (!target) return lensShift;
    const Transform& t = transform();
    const Vec3 v = t.rotation().inverse() * (target->transform().position() + centredOffset_ - t.position());
    // A target behind the camera or almost level with it has no usable projection, so the set
    // shift applies.
    if (v.z <= 1e-3f) return lensShift;
    const float half = std::tan(std::clamp(fieldOfView, 0.1f, 179.0f) * kDeg2Rad * 0.5f);
    // A camera drawing into a texture shows its viewport's own shape; one on the screen, its
    // aspect.
    const float a = targetTexture.empty() ? aspect() : (viewport.height > 0 ? viewport.width / viewport.height : 1.0f);
    return {std::clamp(v.x / (v.z * half * a), -2.0f, 2.0f), std::clamp(v.y / (v.z * half), -2.0f, 2.0f)};
}

void Camera::setAspect(float aspect) {
    // Zero means no override, so a zero, negative or non-finite value acts like resetAspect.
    aspectOverride_ = std::isfinite(aspect) && aspect > 0 ? aspect : 0;
}

void Camera::resetAspect() {
    aspectOverride_ = 0;
}

Camera::Sky Camera::skyColors() const {
    if (sky) return *sky;
    const Color cc = clearColor;
    return {{cc.r * 0.8f, cc.g * 0.82f, cc.b * 0.9f, 1},
            {std::min(cc.r * 1.1f + 0.06f, 1.0f), std::min(cc.g * 1.1f + 0.06f, 1.0f),
             std::min(cc.b * 1.05f + 0.06f, 1.0f), 1}};
}

float Camera::fogPerUnit() const {
    // Zero is a valid density, no fog; only a negative one is derived, such as 0.0012 for farClip
    // 1000.
    return fogDensity >= 0 ? fogDensity : 1.2f / std::max(farClip, 1.0f);
}

void Camera::onEnable() {
    if (auto* model = engine().system<RenderRegistry>()) model->add(*this);
}

void Camera::onDisable() {
    if (auto* model = engine().system<RenderRegistry>()) model->remove(*this);
}

std::vector<Camera*> Camera::allCameras(const Engine& engine) {
    auto* model = engine.system<RenderRegistry>();
    if (!model) return {};
    // A copy is sorted, so the registry's own list keeps its order.
    std::vector<Camera*> out = model->cameras();
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

}  // namespace platform
