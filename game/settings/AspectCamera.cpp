/*
 * Fits a camera's view into the screen at a fixed shape. When it starts it takes the camera on its
 * own object, makes the shared background camera unless one is alive, and sets the viewport; after
 * that, update recomputes only when the camera's aspect drifts from the target.
 */
#include "game/settings/AspectCamera.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/render/Screen.h"

namespace game {

platform::Handle<platform::Camera> AspectCamera::_backgroundCamera;

namespace {
// Screen sizes are whole pixels, so a viewport's aspect can miss the target by a rounding.
constexpr float kAspectTolerance = 1e-4f;
}  // namespace

platform::ViewportRect AspectCamera::Viewport(float t, float s) {
    // A 9 : 16 view has t = 1.778; on a 16 : 9 screen s = 0.5625, so w = 0.316 and the view begins
    // at x = 0.342.
    if (t > s) {
        const float w = s / t;
        return {(1 - w) * 0.5f, 0, w, 1};
    }
    const float h = t / s;
    return {0, (1 - h) * 0.5f, 1, h};
}

void AspectCamera::start() {
    // Width over height, to compare with the camera's aspect(); updateViewport works with the
    // inverse ratio.
    aspectRate = aspect.width / aspect.height;
    _camera = sceneObject().getComponent<platform::Camera>();
    if (!_backgroundCamera) createBackgroundCamera();
    updateViewport();
}

void AspectCamera::createBackgroundCamera() {
    platform::SceneObject* o = engine().createObject(kBackgroundName);
    auto* cam = o->addComponent<platform::Camera>();
    cam->depth = -99;
    cam->backgroundOnly = true;
    cam->clearColor = backgroundColor;
    cam->cullingMask = 0;
    cam->nearClip = 1;
    cam->farClip = 1.1f;
    cam->fieldOfView = 1;
    _backgroundCamera = cam;
}

void AspectCamera::updateViewport() {
    if (!_camera) return;
    const float t = aspect.height / aspect.width;
    const float s = static_cast<float>(platform::Screen::height()) / static_cast<float>(platform::Screen::width());
    _camera->viewport = Viewport(t, s);
    _camera->resetAspect();
}

void AspectCamera::update() {
    if (_camera && std::fabs(_camera->aspect() - aspectRate) > kAspectTolerance) updateViewport();
}

}  // namespace game
