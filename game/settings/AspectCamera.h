#pragma once
// Keeps its camera's view at a fixed aspect ratio (9 : 16 by default) on any screen: the view
// is centred and the rest of the screen shows bars of `backgroundColor`, drawn by one shared
// background camera ("Background Color Camera") that the first AspectCamera of a scene makes.
// The viewport follows the screen when its shape changes (a resized window).
//
// Scene: on each camera's object that draws to the screen.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"

namespace game {

class AspectCamera : public platform::Behaviour {
public:
    struct Aspect {
        float width = 9, height = 16;
    };
    static constexpr const char* kBackgroundName = "Background Color Camera";

    std::string className() const override { return "AspectCamera"; }
    void start() override;
    void update() override;

    // The normalised viewport of a view of height/width ratio `t` on a screen of
    // height/width ratio `s`: bars left and right when the screen is wider, else above and below.
    static platform::ViewportRect Viewport(float t, float s);

    Aspect aspect;
    platform::Color backgroundColor{0, 0, 0, 1};
    float aspectRate = 0;
    platform::Handle<platform::Camera> _camera;
    // Shared by the scene's AspectCameras; gone with its scene, then the next one makes anew.
    static platform::Handle<platform::Camera> _backgroundCamera;

private:
    void createBackgroundCamera();
    void updateViewport();
};

}  // namespace game
