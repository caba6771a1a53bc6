#pragma once
// A camera of the scene: what the game switches on and off and moves. The camera looks along
// its object's +z. Cameras draw in order of depth (lowest first) into their normalized
// viewport of the screen, or into a named render target such as "FaceView" that a UI image
// shows. Live cameras are in the engine's RenderRegistry, which is where the renderer finds
// them.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Vec2.h"

namespace platform {

class Engine;

// Normalized: (0, 0) is the bottom left of the screen, (1, 1) the top right.
struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
    constexpr bool operator==(const ViewportRect&) const = default;
};

class Camera : public Component {
public:
    float depth = 0;
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    Color clearColor{0.19f, 0.30f, 0.47f, 1};
    // The look of the world around what the camera draws: the sky from the top of its view to
    // the foot, and the fog that distant meshes fade into. Unset, both follow `clearColor`:
    // the sky a little deeper at the top and lighter at the foot, fog of the clear colour
    // reaching 1.2 / farClip per unit.
    // The sky may carry clouds (a day) or stars (a night or space) over its gradient.
    enum class SkyDetail { None, Clouds, Stars };
    struct Sky {
        Color top, bottom;
        SkyDetail detail = SkyDetail::None;
    };
    std::optional<Sky> sky;
    std::optional<Color> fogColor;
    float fogDensity = -1;  // per unit; negative: 1.2 / farClip
    // How far from the camera the sun's shadows are drawn (the shadow map is fitted round
    // that part of the view); 0: no shadows in this camera's picture.
    float shadowDistance = 45;
    ViewportRect viewport;
    // Moves the picture within the view without turning the camera, as a fraction of the
    // view's half width and half height (an off-centre lens): (0, 0.5) shows what lies a
    // quarter of the view higher.
    Vec2 lensShift{};
    // Keeps a point of an object (its position plus `offset`, world axes) in the middle of
    // the picture by the lens alone, wherever the camera is put or the object goes: the lens
    // shift is worked out as the frame is drawn. The face view keeps her face centred so.
    // None (the default) leaves `lensShift` as set.
    void keepCentred(const SceneObject* target, Vec3 offset = {});
    // The lens shift the picture is drawn with now.
    Vec2 lensShiftNow() const;
    // Clears its viewport to `clearColor` and draws no objects: the backdrop behind the other
    // cameras (the bars around a fixed-aspect view).
    bool backgroundOnly = false;
    // Layers drawn, one bit per layer.
    unsigned cullingMask = ~0u;
    // Empty: the screen; otherwise the name of the render target drawn into ("FaceView").
    std::string targetTexture;

    // Width over height of what the camera shows: its viewport on the screen (or a fixed
    // value once set, until reset).
    float aspect() const;
    void setAspect(float aspect);
    void resetAspect();
    // What the renderer draws: the sky's two colours, the fog colour and its density.
    Sky skyColors() const;
    Color fog() const { return fogColor.value_or(clearColor); }
    float fogPerUnit() const;
    // Where a world point shows in the camera's viewport: x and y from 0 to 1 across it
    // (bottom left at 0, 0; outside that range off the edges), z its distance ahead of the
    // camera. None for a point behind the camera or nearer than its near clip.
    std::optional<Vec3> worldToViewport(Vec3 world) const;
    bool drawsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }

    // Enabled cameras of active objects, by depth; equal depths keep hierarchy order. The
    // engine knows them through its RenderRegistry: without one it has no cameras to draw.
    static std::vector<Camera*> allCameras(const Engine& engine);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class RenderRegistry;
    float aspectOverride_ = 0;
    ObjectRef centred_;
    Vec3 centredOffset_{};
    std::size_t registryIndex_ = static_cast<std::size_t>(-1);
};

}  // namespace platform
