/*
 * Supplies a camera's derived values (aspect, sky colours, fog density), each worked out on
 * request from its fields, and enters the camera in the RenderRegistry on enable and takes it out
 * on disable, which is the list allCameras() sorts.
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
    // A zero or negative side gives 1, so nothing is divided by zero; a 1 x 0.5 viewport on a 1000
    // x 500 screen gives 1000 / 250 = 4.
    return h > 0 && w > 0 ? w / h : 1.0f;
}

// NaN, infinite and non-positive values become 0, which aspect() reads as no override.
void Camera::setAspect(float aspect) { aspectOverride_ = std::isfinite(aspect) && aspect > 0 ? aspect : 0; }

void Camera::resetAspect() { aspectOverride_ = 0; }

Camera::Sky Camera::skyColors() const {
    if (sky) return *sky;
    const Color cc = clearColor;
    return {{cc.r * 0.8f, cc.g * 0.82f, cc.b * 0.9f, 1},
            {std::min(cc.r * 1.1f + 0.06f, 1.0f), std::min(cc.g * 1.1f + 0.06f, 1.0f),
             std::min(cc.b * 1.05f + 0.06f, 1.0f), 1}};
}

float Camera::fogPerUnit() const { return fogDensity >= 0 ? fogDensity : 1.2f / std::max(farClip, 1.0f); }

void Camera::onEnable() {
    if (auto* model = engine().system<RenderRegistry>()) model->add(*this);
}

void Camera::onDisable() {
    if (auto* model = engine().system<RenderRegistry>()) model->remove(*this);
}

std::vector<Camera*> Camera::allCameras(const Engine& engine) {
    auto* model = engine.system<RenderRegistry>();
    if (!model) return {};
    std::vector<Camera*> out = model->cameras();
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

} // namespace platform
