/*
 * Turns canvases and overlays into textured, coloured triangles and draws them with one shader
 * program. Callers run create() once with the GL context current, then begin() for each frame,
 * then paint() and paintOverlay(). Both store the canvas-to-pixel mapping in members, which
 * toPixels(), text() and paintObject() read, and everything visible ends up in quad(). quad()
 * gathers vertices for a single texture and calls flush() when the texture changes, so the order
 * of calls is the order of layers: later quads cover earlier ones.
 */
#include "platform/render/UiPainter.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/render/Overlay.h"
#include "platform/render/PictureRegistry.h"
#include "platform/render/TextRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"

namespace platform {

namespace {

// Maps pixels to clip space without a flip, since both have their origin at the bottom left. In a
// viewport 540 wide, x 0 becomes -1, 135 becomes -0.5 and 540 becomes 1.
const char* kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The product lets one shader serve everything: the white texel leaves the vertex colour as it is,
// and white glyphs take on the text colour.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// Position (2), uv (2) and colour (4). The attribute offsets in create(), the values quad()
// appends and the vertex count in flush() must all change together with this.
constexpr int kFloatsPerVertex = 8;
constexpr int kCircleSize = 64;

// Expects w * h * 4 bytes in rgba, first row first, and leaves the new texture bound. The caller
// owns the returned name.
unsigned makeTexture(int w, int h, const std::vector<std::uint8_t>& rgba) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // No mipmaps are uploaded, and GL's default minifying filter needs them: without this line the
    // texture would be incomplete and not sample its pixels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps linear filtering from blending the opposite edge into the border of a
    // picture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

Color scaled(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

}  // namespace

UiPainter::UiPainter() : UiPainter(PictureRegistry::global()) {}
UiPainter::UiPainter(PictureRegistry& pictures) : pictures_(&pictures) {}

UiPainter::~UiPainter() {
    destroy();
}

bool UiPainter::create(const char* shaderHeader, std::string& error) {
    // vao_ doubles as the "created" flag. It is set only after the shader has built, so a failed
    // create() leaves no buffers or textures behind and can be called again.
    if (vao_) return true;
    if (!program_.build(shaderHeader, kVertex, kFragment, error)) {
        error = "UI shader: " + error;
        return false;
    }
    screenLoc_ = program_.uniform("uScreen");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    // The buffer must be bound before the attribute pointers are set, because each pointer records
    // the buffer bound at that moment in the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): GL takes a buffer offset as a pointer
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): GL takes a buffer offset as a pointer
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    white_ = makeTexture(1, 1, {255, 255, 255, 255});
    // A soft-edged disc for slider handles and joysticks.
    std::vector<std::uint8_t> disc(kCircleSize * kCircleSize * 4, 255);
    for (int y = 0; y < kCircleSize; ++y)
        for (int x = 0; x < kCircleSize; ++x) {
            float dx = (static_cast<float>(x) + 0.5f) / kCircleSize * 2 - 1;
            float dy = (static_cast<float>(y) + 0.5f) / kCircleSize * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            // (1 - d) * 32 is the distance to the rim in texels, so alpha falls from 1 to 0 over
            // the outermost texel. At x 63, y 32, d is about 0.984 and alpha about 0.5; in the
            // corners d exceeds 1 and the clamp gives 0.
            float a = std::clamp((1.0f - d) * kCircleSize * 0.5f, 0.0f, 1.0f);
            disc[(y * kCircleSize + x) * 4 + 3] = static_cast<std::uint8_t>(a * 255);
        }
    circle_ = makeTexture(kCircleSize, kCircleSize, disc);
    return true;
}

void UiPainter::destroy() {
    // Nothing created means no GL call, so the destructor may run after an explicit destroy() even
    // when the context is gone. Otherwise the context must still be current here.
    if (!vao_) return;
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &circle_);
    for (auto& [name, texture] : pictureTextures_)
        if (texture) glDeleteTextures(1, &texture);
    pictureTextures_.clear();
    // Zeroed names let create() start afresh, and pictures are then uploaded again when next asked
    // for.
    vao_ = vbo_ = white_ = circle_ = 0;
}

void UiPainter::begin(int width, int height) {
    // At least 1, because the vertex shader divides by this size.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    vertices_.clear();
    batchTexture_ = white_;
    // The count runs on through paint() and paintOverlay() until the next begin(), so their return
    // values are totals for the frame so far, not for the one call.
    drawCalls_ = 0;
}

void UiPainter::quad(Rect px, Color top, Color bottom, unsigned texture, Rect uv) {
    if (texture == 0) texture = white_;
    // The old batch has to be drawn before the switch, since flush() binds batchTexture_ for all
    // gathered vertices. With nothing gathered, flush() draws nothing and only the texture
    // changes.
    if (texture != batchTexture_) {
        flush();
        batchTexture_ = texture;
    }
    const float x0 = px.x, y0 = px.y, x1 = px.xMax(), y1 = px.yMax();
    const float u0 = uv.x, v0 = uv.y, u1 = uv.xMax(), v1 = uv.yMax();
    auto v = [&](float x, float y, float u, float w, Color c) {
        vertices_.insert(vertices_.end(), {x, y, u, w, c.r, c.g, c.b, c.a});
    };
    // uv (u0, v0) is the bottom-left corner of the quad.
    v(x0, y0, u0, v0, bottom);
    // Two triangles share the diagonal from bottom left to top right. With uv {0, 1, 1, -1}, v0 is
    // 1 and v1 is 0, so the first row of the texture lands at the top edge.
    v(x1, y0, u1, v0, bottom);
    v(x1, y1, u1, v1, top);
    v(x0, y0, u0, v0, bottom);
    v(x1, y1, u1, v1, top);
    v(x0, y1, u0, v1, top);
}

// Sets no blending, depth or viewport state itself: translucent colours, glyph edges and the disc
// rely on the caller having blending switched on.
int UiPainter::flush() {
    if (vertices_.empty()) return drawCalls_;
    program_.use();
    glUniform2f(screenLoc_, static_cast<float>(width_), static_cast<float>(height_));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, batchTexture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size() / kFloatsPerVertex));
    glBindVertexArray(0);
    vertices_.clear();
    return ++drawCalls_;
}

unsigned UiPainter::pictureTexture(const std::string& picture) {
    if (picture.empty()) return 0;
    auto it = pictureTextures_.find(picture);
    if (it != pictureTextures_.end()) return it->second;
    const Picture* p = pictures_->find(picture);
    const unsigned texture = p ? makeTexture(p->width, p->height, p->rgba) : 0;
    // A miss is stored as 0 too, so the registry is asked once for each name until destroy()
    // empties the map.
    pictureTextures_.emplace(picture, texture);
    return texture;
}

// One scale serves both axes. With canvasRect_.x at 100 and a scale of 0.5, canvas x 40 lands on
// pixel 120.
Rect UiPainter::toPixels(Rect c) const {
    return {canvasRect_.x + c.x * scale_, canvasRect_.y + c.y * scale_, c.width * scale_, c.height * scale_};
}

void UiPainter::text(const std::string& s, Rect px, float fontPixels, int align, Color c, Color outline,
                     float outlineWidth) {
    if (s.empty() || c.a <= 0 || !textRenderer_) return;
    // align: 0..8 in the order of TextAlignment (top row first).
    const int col = align % 3, row = align / 3;
    auto lineAlign = col == 0   ? TextRenderer::LineAlign::Left
                     : col == 1 ? TextRenderer::LineAlign::Center
                                : TextRenderer::LineAlign::Right;
    // The wrap width is kept at 1 or more because 0 would mean no wrapping. The line alignment
    // places lines within the texture; the texture as a whole is placed in the rectangle below.
    const TextRenderer::Text* t = textRenderer_->get(s, static_cast<int>(std::lround(fontPixels)),
                                                     static_cast<int>(std::max(px.width, 1.0f)), lineAlign);
    if (!t) return;
    const float w = static_cast<float>(t->width), h = static_cast<float>(t->height);
    float x = col == 0 ? px.x : col == 1 ? px.x + (px.width - w) * 0.5f : px.xMax() - w;
    float y = row == 0 ? px.yMax() - h : row == 1 ? px.y + (px.height - h) * 0.5f : px.y;
    // Whole pixels keep the glyphs sharp. The texture's first row is the top of the text.
    x = std::round(x);
    y = std::round(y);
    if (outline.a > 0 && outlineWidth > 0) {
        // The glyphs again in the outline colour, set off all round and once more below as a
        // shadow: one texture, a few more quads.
        Color o = outline;
        // The outline fades together with the text it surrounds.
        o.a *= c.a;
        // An outline width of 3 gives 3 pixels sideways and 2 on the diagonals, with the shadow 2
        // right and 6 down. Whole pixel steps keep the copies as sharp as the text.
        const float d = std::max(1.0f, std::round(outlineWidth));
        const float diag = std::max(1.0f, std::round(outlineWidth * 0.7f));
        const float offsets[][2] = {{-d, 0},        {d, 0},        {0, -d},       {0, d},
                                    {-diag, -diag}, {diag, -diag}, {-diag, diag}, {diag, diag}};
        quad({x + diag, y - 2 * d, w, h}, o, o, t->texture, {0, 1, 1, -1});
        for (const auto& off : offsets) quad({x + off[0], y + off[1], w, h}, o, o, t->texture, {0, 1, 1, -1});
    }
    quad({x, y, w, h}, c, c, t->texture, {0, 1, 1, -1});
}

// Paints the object's own components first and its children after them, so children lie on top. An
// inactive object hides its whole subtree.
void UiPainter::paintObject(const SceneObject& obj, bool isCanvasRoot) {
    if (!obj.activeInHierarchy()) return;
    // A nested canvas is painted in its own turn.
    if (!isCanvasRoot && obj.getComponent<Canvas>()) return;
    auto* rt = obj.getComponent<RectTransform>();
    // Without a RectTransform the object covers the whole canvas area.
    const Rect r = rt ? toPixels(rt->worldRect()) : canvasRect_;
    auto* button = obj.getComponent<Button>();
    auto* slider = obj.getComponent<Slider>();
    auto* joystick = obj.getComponent<Joystick>();

    for (Image* img : obj.getComponents<Image>()) {
        if (!img->isActiveAndEnabled()) continue;
        Color c = img->color();
        // Both factors can apply, giving 0.525 of the colour; alpha is left alone.
        if (button && button->pressed()) c = scaled(c, 0.7f);
        if (button && !button->interactable()) c = scaled(c, 0.75f);
        if (c.a <= 0) continue;
        // A render target wins over a picture of the same name. Its first row is the bottom one,
        // as GL draws it, so its uv is not flipped.
        unsigned target = (*targets_)(img->picture());
        if (target) {
            quad(r, c, c, target, {0, 0, 1, 1});
        } else if (unsigned texture = pictureTexture(img->picture())) {
            // The picture's first row is its top.
            quad(r, c, c, texture, {0, 1, 1, -1});
        } else {
            quad(r, c, c);
        }
    }
    if (joystick && joystick->isActiveAndEnabled()) {
        const float side = std::min(r.width, r.height);
        if (!obj.getComponent<Image>()) {
            const Rect base{r.center().x - side * 0.5f, r.center().y - side * 0.5f, side, side};
            quad(base, {1, 1, 1, 0.25f}, {1, 1, 1, 0.25f}, circle_);
        }
        // With a side of 200 and a handle range of 1, full deflection moves the centre of the 90
        // pixel stick 100 pixels, onto the edge of the base.
        const float reach = side * 0.5f * joystick->handleRange();
        const float knob = side * 0.45f;
        const Vec2 at = r.center() + Vec2{joystick->horizontal(), joystick->vertical()} * reach;
        const Color k = joystick->held() ? Color{0.85f, 0.85f, 0.9f, 0.95f} : Color{1, 1, 1, 0.85f};
        quad({at.x - knob * 0.5f, at.y - knob * 0.5f, knob, knob}, k, k, circle_);
    }
    if (slider && slider->isActiveAndEnabled()) {
        const float t = slider->normalizedValue();
        const bool vertical = slider->direction() == Slider::Direction::BottomToTop;
        if (!obj.getComponent<Image>()) quad(r, {0.2f, 0.2f, 0.25f, 0.8f}, {0.2f, 0.2f, 0.25f, 0.8f});
        const float inset = std::min(r.width, r.height) * 0.2f;
        // On a 400 x 40 slider the inset is 8, so at t 0.5 the fill is 192 wide and ends 200 from
        // the left. The handle is centred on that end, which is why the rectangle is worked out
        // even when t is 0 and no fill is drawn.
        Rect fill = vertical ? Rect{r.x + inset, r.y + inset, r.width - 2 * inset, (r.height - 2 * inset) * t}
                             : Rect{r.x + inset, r.y + inset, (r.width - 2 * inset) * t, r.height - 2 * inset};
        if (t > 0) quad(fill, {1, 0.75f, 0.2f, 1}, {0.95f, 0.35f, 0.1f, 1});
        const float knob = std::min(r.width, r.height) * 1.1f;
        const Vec2 at = vertical ? Vec2{r.center().x, fill.yMax()} : Vec2{fill.xMax(), r.center().y};
        const Color k = slider->interactable() ? Color{1, 1, 1, 1} : Color{0.7f, 0.7f, 0.7f, 1};
        quad({at.x - knob * 0.5f, at.y - knob * 0.5f, knob, knob}, k, k, circle_);
    }
    if (auto* field = obj.getComponent<InputField>(); field && field->isActiveAndEnabled()) {
        const Color c = field->text().empty() ? Color{0.5f, 0.5f, 0.5f, 1} : Color{0.1f, 0.1f, 0.1f, 1};
        const float pad = 16 * scale_;
        // Alignment 3 is middle left. Padding and font size are in canvas units, so they scale
        // with the window.
        text(field->displayText(), {r.x + pad, r.y, r.width - 2 * pad, r.height}, 40 * scale_, 3, c);
    }
    if (auto* dd = obj.getComponent<Dropdown>(); dd && dd->isActiveAndEnabled()) {
        const float pad = 16 * scale_;
        text(dd->selectedText(), {r.x + pad, r.y, r.width - 2 * pad, r.height}, 40 * scale_, 3, {0.1f, 0.1f, 0.1f, 1});
        if (dd->expanded()) {
            for (int i = 0; i < static_cast<int>(dd->options().size()); ++i) {
                Rect row = toPixels(dd->optionRect(i));
                const Color bg = i == dd->value() ? Color{0.8f, 0.87f, 1, 1} : Color{1, 1, 1, 1};
                quad(row, bg, bg);
                text(dd->options()[static_cast<std::size_t>(i)], {row.x + pad, row.y, row.width - 2 * pad, row.height},
                     40 * scale_, 3, {0.1f, 0.1f, 0.1f, 1});
            }
        }
    }
    for (Label* l : obj.getComponents<Label>()) {
        if (!l->isActiveAndEnabled()) continue;
        // The cast relies on the label's alignment values following the 0 to 8 order that text()
        // takes apart.
        text(l->text(), r, l->fontSize() * scale_, static_cast<int>(l->alignment()), l->color(), l->outline().color,
             l->outline().width * scale_);
    }
    for (const SceneObject* child : obj.children()) paintObject(*child, false);
}

int UiPainter::paint(const Engine& engine, Rect canvasRect, TextRenderer& textRenderer, const TargetLookup& targets) {
    std::vector<Canvas*> canvases = Canvas::activeCanvases(engine);
    // Stable, so canvases with equal sort orders keep the order activeCanvases() gave them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder() < b->sortOrder(); });
    canvasRect_ = canvasRect;
    scale_ = canvasRect.width / Canvas::kReferenceWidth;
    textRenderer_ = &textRenderer;
    // Only borrowed for this call. The lookup is called for every visible image, so it must hold a
    // callable.
    targets_ = &targets;
    for (Canvas* c : canvases) paintObject(c->sceneObject(), true);
    flush();
    return drawCalls_;
}

int UiPainter::paintOverlay(const Overlay& overlay, Rect canvasRect, TextRenderer& textRenderer) {
    canvasRect_ = canvasRect;
    scale_ = canvasRect.width / Canvas::kReferenceWidth;
    textRenderer_ = &textRenderer;
    // Covers the viewport rather than canvasRect, so the bars beside the canvas are dimmed as
    // well.
    if (overlay.dim.a > 0)
        quad({0, 0, static_cast<float>(width_), static_cast<float>(height_)}, overlay.dim, overlay.dim);
    for (const Overlay::Box& b : overlay.boxes) {
        if (unsigned texture = pictureTexture(b.picture))
            quad(toPixels(b.rect), b.color, b.color, texture, {0, 1, 1, -1});  // the picture's first row is its top
        else
            quad(toPixels(b.rect), b.color, b.color);
    }
    // All texts come after all boxes, whatever their order in the overlay. Alignment 4 centres
    // them both ways.
    for (const Overlay::Text& t : overlay.texts) text(t.text, toPixels(t.rect), t.fontSize * scale_, 4, t.color);
    flush();
    return drawCalls_;
}

}  // namespace platform
