#pragma once
// Draws the user interface: every active canvas after the 3D cameras, lower sort orders
// first, each in hierarchy order. Canvas units (1080 x 1920, origin bottom-left) map onto
// `canvasRect`, the 9 : 16 part of the framebuffer the window lays out.
//
// An image shows the picture of its name from a `PictureRegistry` (uploaded as a texture on
// first use, tinted by the image colour), or a camera's render target of that name
// ("FaceView"); a name with neither is a rectangle in the image colour. Labels, input fields
// and drop-downs show their text (a label with its outline and shadow); a pressed button draws
// darker; sliders get their fill and handle, joysticks their base and stick.
//
// Quads are batched while the texture stays the same, so plain panels cost one draw call
// between two texts.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/GlProgram.h"
#include "platform/ui/Rect.h"

namespace platform {

class Engine;
class PictureRegistry;
struct Overlay;
class SceneObject;
class TextRenderer;

class UiPainter {
public:
    // Texture of a render target by name, or 0.
    using TargetLookup = std::function<unsigned(const std::string&)>;

    // Pictures come from `pictures` (the global registry by default), which must outlive the
    // painter.
    UiPainter();
    explicit UiPainter(PictureRegistry& pictures);
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    bool create(const char* shaderHeader, std::string& error);
    void destroy();

    // Sets up drawing into a viewport of `width` x `height` pixels (quad coordinates are
    // pixels of that viewport, origin bottom-left).
    void begin(int width, int height);
    // A quad with a vertical colour gradient; texture 0 is plain white.
    void quad(Rect px, Color top, Color bottom, unsigned texture = 0, Rect uv = {0, 0, 1, 1});
    // Draws what is batched; returns the draw calls made.
    int flush();

    // All active canvases; returns the draw calls made.
    int paint(const Engine& engine, Rect canvasRect, TextRenderer& text, const TargetLookup& targets);

    // An overlay over the whole viewport set by begin(), its canvas units on `canvasRect`;
    // returns the draw calls made.
    int paintOverlay(const Overlay& overlay, Rect canvasRect, TextRenderer& text);

    // The texture of a registered picture, uploaded on first use; 0 for an unknown name.
    unsigned pictureTexture(const std::string& picture);

private:
    void paintObject(const SceneObject& obj, bool isCanvasRoot);
    Rect toPixels(Rect canvas) const;
    void text(const std::string& s, Rect px, float fontPixels, int align, Color c, Color outline = Color::clear(),
              float outlineWidth = 0);

    PictureRegistry* pictures_;
    std::map<std::string, unsigned, std::less<>> pictureTextures_;  // 0: not a registered picture
    GlProgram program_;
    unsigned vao_ = 0, vbo_ = 0, white_ = 0, circle_ = 0;
    int screenLoc_ = -1;
    int width_ = 1, height_ = 1;
    std::vector<float> vertices_;
    unsigned batchTexture_ = 0;
    int drawCalls_ = 0;
    // Set during paint().
    Rect canvasRect_{};
    float scale_ = 1;
    TextRenderer* textRenderer_ = nullptr;
    const TargetLookup* targets_ = nullptr;
};

}  // namespace platform
