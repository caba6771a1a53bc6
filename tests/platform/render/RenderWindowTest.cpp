// The renderer in a real window under a private Xvfb with Mesa's software GL: what reaches
// the framebuffer is read back and checked by region.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/input/InputSource.h"
#include "platform/input/InputSystem.h"
#include "platform/input/LiveInput.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"
#include "tests/support/XvfbServer.h"

namespace {

using platform::Color;
using platform::Engine;
using platform::Image8;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

// Fraction of the pixels in [x0, x1) x [y0, y1) (top-left origin) that pass `test`.
double share(const Image8& img, int x0, int y0, int x1, int y1, const std::function<bool(const std::uint8_t*)>& test) {
    int hit = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all)
            if (test(img.at(x, y))) ++hit;
    return all ? static_cast<double>(hit) / all : 0;
}

bool reddish(const std::uint8_t* p) {
    return p[0] > 100 && p[0] > 2 * p[1] && p[0] > 2 * p[2];
}
bool greenish(const std::uint8_t* p) {
    return p[1] > 200 && p[0] < 60 && p[2] < 60;
}
bool whitish(const std::uint8_t* p) {
    return p[0] > 200 && p[1] > 200 && p[2] > 200;
}
bool black(const std::uint8_t* p) {
    return p[0] < 8 && p[1] < 8 && p[2] < 8;
}

platform::Camera* camera(Engine& e, const char* name, Vec3 at, Vec3 target, Color clear) {
    SceneObject* o = e.createObject(name);
    o->transform().setPosition(at);
    o->transform().lookAt(target);
    auto* c = o->addComponent<platform::Camera>();
    c->clearColor = clear;
    return c;
}

SceneObject* canvas(Engine& e) {
    SceneObject* c = e.createObject("Canvas");
    c->addComponent<platform::Canvas>();
    c->addComponent<platform::RectTransform>()->fillParent();
    return c;
}

SceneObject* uiObject(Engine& e, const char* name, SceneObject* parent, Vec2 center, Vec2 size) {
    SceneObject* o = e.createObject(name, parent);
    o->addComponent<platform::RectTransform>()->place(center, size);
    return o;
}

class RenderWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        xvfb_ = std::make_unique<bbtest::XvfbServer>(1280, 1280);
        ASSERT_TRUE(xvfb_->ok()) << "no X server for the window tests: " << xvfb_->error();
        // What the renderer draws: the cameras and drawables that join it.
        engine_.addSystem<platform::RenderRegistry>(engine_);
    }
    void TearDown() override {
        render_.shutdown();
        platform::Screen::setSize(1080, 1920);
    }
    void openWindow(int w, int h, bool desktopGl = false) {
        platform::Window::Options o;
        o.width = w;
        o.height = h;
        o.desktopGlOnly = desktopGl;
        std::string error;
        ASSERT_TRUE(render_.open(o, error)) << "cannot open a GL ES 3 window on " << xvfb_->display() << ": " << error;
        int dw = 0, dh = 0;
        render_.window().drawableSize(dw, dh);
        ASSERT_EQ(dw, w);
        ASSERT_EQ(dh, h);
    }
    Image8 draw() {
        engine_.frame();
        render_.drawFrame(engine_);
        return render_.readPixels();
    }

    std::unique_ptr<bbtest::XvfbServer> xvfb_;
    Engine engine_;
    platform::RenderSystem render_;
};

TEST_F(RenderWindowTest, BoxImageAndLabelReachTheScreenshot) {
    openWindow(540, 960);
    camera(engine_, "Main Camera", {0, 0, -5}, {0, 0, 0}, {0.2f, 0.4f, 0.8f, 1});
    SceneObject* box = engine_.createObject("Box");
    box->transform().setLocalScale({2, 2, 2});
    box->addComponent<platform::MeshRenderer>(platform::Primitive::Box, Color{1, 0, 0, 1});
    // Up and to the right of the box in world axes: up and to the right on the screen.
    SceneObject* marker = engine_.createObject("Marker");
    marker->transform().setPosition({1.2f, 2.2f, 0});
    marker->addComponent<platform::MeshRenderer>(platform::Primitive::Sphere, Color{1, 1, 0, 1});
    SceneObject* ui = canvas(engine_);
    // Canvas units are twice the pixels of this window: the image covers pixels 0..100
    // from the bottom-left corner, the label a band near the top.
    uiObject(engine_, "Corner", ui, {100, 100}, {200, 200})->addComponent<platform::Image>()->setColor({0, 1, 0, 1});
    auto* label =
        uiObject(engine_, "Title", ui, {540, 1700}, {1000, 200})->addComponent<platform::Label>("ホームラン 123");
    label->setFontSize(100);
    label->setColor({1, 1, 1, 1});

    Image8 img = draw();
    ASSERT_EQ(img.width, 540);
    ASSERT_EQ(img.height, 960);
    EXPECT_GT(share(img, 220, 430, 320, 530, reddish), 0.95) << "the box in the middle";
    EXPECT_LT(share(img, 10, 10, 100, 100, reddish), 0.01) << "the sky above the box is not red";
    // Lit from above: its shaded parts are dark yellow.
    auto yellowish = [](const std::uint8_t* p) { return p[0] > 2 * p[2] + 30 && p[1] > 2 * p[2] + 30; };
    EXPECT_GT(share(img, 445, 90, 495, 140, yellowish), 0.9) << "the marker up right";
    EXPECT_EQ(share(img, 0, 480, 540, 960, yellowish), 0.0) << "nothing of it in the lower half";
    EXPECT_EQ(share(img, 0, 0, 270, 480, yellowish), 0.0) << "nothing of it on the left";
    EXPECT_GT(share(img, 8, 868, 92, 952, greenish), 0.95) << "the green image in the bottom-left corner";
    EXPECT_LT(share(img, 8, 700, 92, 780, greenish), 0.01) << "nothing green above the image";
    // Label band: y (top origin) from 960 - 900 to 960 - 800 pixels.
    const double text = share(img, 20, 60, 520, 160, whitish);
    EXPECT_GT(text, 0.03) << "glyph pixels in the label's rectangle";
    EXPECT_LT(text, 0.6) << "glyphs, not a filled block";
    EXPECT_LT(share(img, 20, 200, 520, 300, whitish), 0.001) << "no text below the label";
    // Sky, the shapes' shadows, the shapes, their outlines, the canvas, and the post filter
    // where it smooths the edges.
    const bool filtered = render_.antialiasing().rfind("post filter", 0) == 0;
    EXPECT_LE(render_.lastDrawCalls(), 9 + (filtered ? 1 : 0));

    // The PNG holds exactly the frame.
    const auto path = std::filesystem::temp_directory_path() / ("bb_render_" + std::to_string(getpid()) + ".png");
    std::string error;
    ASSERT_TRUE(render_.screenshot(engine_, path.string(), error)) << error;
    Image8 back;
    ASSERT_TRUE(platform::Screenshot::readPng(path.string(), back, error)) << error;
    std::filesystem::remove(path);
    EXPECT_EQ(back.width, img.width);
    EXPECT_EQ(back.height, img.height);
    EXPECT_TRUE(back.rgba == img.rgba);
}

// A stage's look: the camera's own sky from the top of the view to its foot, and its own fog
// swallowing what stands far off; a near box keeps its colour.
TEST_F(RenderWindowTest, CameraSkyAndFogOfItsOwn) {
    openWindow(270, 480);
    auto* cam = camera(engine_, "Main Camera", {0, 0, -5}, {0, 0, 0}, {0.2f, 0.4f, 0.8f, 1});
    cam->sky = platform::Camera::Sky{{1, 0, 0, 1}, {0, 0, 1, 1}};
    cam->fogColor = Color{0, 1, 0, 1};
    cam->fogDensity = 0.05f;
    SceneObject* near = engine_.createObject("Near");
    near->transform().setPosition({-0.6f, 0, 0});
    near->addComponent<platform::MeshRenderer>(platform::Primitive::Box, Color{1, 1, 1, 1});
    SceneObject* far = engine_.createObject("Far");
    far->transform().setPosition({30, 0, 200});
    far->transform().setLocalScale({60, 60, 1});
    far->addComponent<platform::MeshRenderer>(platform::Primitive::Box, Color{1, 1, 1, 1});

    Image8 img = draw();
    auto bluish = [](const std::uint8_t* p) { return p[2] > 180 && p[0] < 60 && p[1] < 60; };
    auto fogged = [](const std::uint8_t* p) { return p[1] > 200 && p[0] < 40 && p[2] < 40; };
    EXPECT_GT(share(img, 0, 0, 40, 10, reddish), 0.95) << "the sky's top";
    EXPECT_GT(share(img, 0, 470, 40, 480, bluish), 0.95) << "the sky's foot";
    EXPECT_GT(share(img, 160, 200, 240, 230, fogged), 0.9) << "the far wall is lost in the fog";
    auto lit = [](const std::uint8_t* p) { return p[0] > 120 && p[2] > 120; };
    EXPECT_GT(share(img, 70, 230, 90, 250, lit), 0.9) << "the near box keeps its colour";

    // Unset, the sky and the fog follow the clear colour as before.
    platform::Camera plain;
    plain.clearColor = {0.5f, 0.5f, 0.5f, 1};
    EXPECT_FLOAT_EQ(plain.skyColors().top.r, 0.4f);
    EXPECT_FLOAT_EQ(plain.skyColors().bottom.b, 0.585f);
    EXPECT_EQ(plain.fog(), plain.clearColor);
    EXPECT_FLOAT_EQ(plain.fogPerUnit(), 1.2f / plain.farClip);
}

// The same shaders on a desktop OpenGL 3.3 core context, for drivers without GL ES.
TEST_F(RenderWindowTest, DesktopGlFallbackDrawsTheSameFrame) {
    openWindow(540, 960, true);
    EXPECT_FALSE(render_.window().isEs());
    EXPECT_EQ(render_.window().glVersion().find("OpenGL ES"), std::string::npos) << render_.window().glVersion();
    camera(engine_, "Main Camera", {0, 0, -5}, {0, 0, 0}, {0.2f, 0.4f, 0.8f, 1});
    SceneObject* box = engine_.createObject("Box");
    box->transform().setLocalScale({2, 2, 2});
    box->addComponent<platform::MeshRenderer>(platform::Primitive::Box, Color{1, 0, 0, 1});
    uiObject(engine_, "Corner", canvas(engine_), {100, 100}, {200, 200})
        ->addComponent<platform::Image>()
        ->setColor({0, 1, 0, 1});
    Image8 img = draw();
    EXPECT_GT(share(img, 220, 430, 320, 530, reddish), 0.95);
    EXPECT_GT(share(img, 8, 868, 92, 952, greenish), 0.95);
}

// A 9 : 16 view on windows of other shapes: the canvas and a fixed-aspect camera sit in the
// middle with black columns on both sides, and the pointer maps into the canvas rectangle.
struct BarCase {
    int width, height;
};

class RenderBarsTest : public RenderWindowTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(RenderBarsTest, NineBySixteenLeavesBlackColumns) {
    const BarCase c = GetParam();
    openWindow(c.width, c.height);
    auto* back = camera(engine_, "Background Color Camera", {0, 0, 0}, {0, 0, 1}, {0, 0, 0, 1});
    back->depth = -99;
    back->cullingMask = 0;  // sees nothing: it only clears
    auto* main = camera(engine_, "Main Camera", {0, 0, -5}, {0, 0, 0}, {0.2f, 0.4f, 0.8f, 1});
    // What a fixed 9 : 16 camera sets on a screen wider than that.
    const float w = (static_cast<float>(c.height) / static_cast<float>(c.width)) / (16.0f / 9.0f);
    ASSERT_LT(w, 1);
    main->viewport = {(1 - w) / 2, 0, w, 1};
    SceneObject* ui = canvas(engine_);
    uiObject(engine_, "Corner", ui, {50, 50}, {100, 100})->addComponent<platform::Image>()->setColor({0, 1, 0, 1});
    platform::LiveInput live;
    render_.setLiveInput(&live);

    Image8 img = draw();
    const int bar = static_cast<int>((1 - w) / 2 * static_cast<float>(c.width));
    ASSERT_GT(bar, 10);
    EXPECT_EQ(share(img, 0, 0, bar - 2, c.height, black), 1.0) << "left bar";
    EXPECT_EQ(share(img, c.width - bar + 2, 0, c.width, c.height, black), 1.0) << "right bar";
    EXPECT_EQ(share(img, bar + 2, c.height / 3, c.width - bar - 2, c.height / 2, black), 0.0) << "the view between";

    const platform::Rect r = render_.canvasRect();
    EXPECT_NEAR(r.x, bar, 2);
    EXPECT_NEAR(r.width / r.height, 9.0 / 16.0, 0.01);
    const int corner = static_cast<int>(100.0f * r.width / 1080.0f);
    EXPECT_GT(share(img, bar + 2, c.height - corner + 2, bar + corner - 2, c.height - 2, greenish), 0.9)
        << "the canvas corner sits against the left bar";
    EXPECT_EQ(share(img, 0, c.height - corner, bar - 2, c.height, greenish), 0.0);

    const Vec2 middle = live.toCanvas(static_cast<float>(c.width) / 2, static_cast<float>(c.height) / 2);
    EXPECT_NEAR(middle.x, 540, 4);
    EXPECT_NEAR(middle.y, 960, 4);
    const Vec2 leftEdge = live.toCanvas(r.x, static_cast<float>(c.height));
    EXPECT_NEAR(leftEdge.x, 0, 4);
    EXPECT_NEAR(leftEdge.y, 0, 4);
}

INSTANTIATE_TEST_SUITE_P(Shapes, RenderBarsTest, ::testing::Values(BarCase{1000, 600}, BarCase{600, 800}),
                         [](const auto& test) {
                             return std::to_string(test.param.width) + "x" + std::to_string(test.param.height);
                         });

TEST_F(RenderWindowTest, RenderTargetCameraShowsInTheImageOfItsName) {
    openWindow(540, 960);
    camera(engine_, "Main Camera", {0, 0, -5}, {0, 0, 0}, {0.2f, 0.4f, 0.8f, 1});
    // The face camera looks at a yellow ball far from the main view, into "FaceView".
    auto* face = camera(engine_, "Face Camera", {100, 0, -3}, {100, 0, 0}, {1, 0, 1, 1});
    face->targetTexture = "FaceView";
    SceneObject* ball = engine_.createObject("Ball");
    ball->transform().setPosition({100, 0, 0});
    ball->addComponent<platform::MeshRenderer>(platform::Primitive::Sphere, Color{1, 1, 0, 1});
    SceneObject* ui = canvas(engine_);
    uiObject(engine_, "RawImage", ui, {540, 960}, {800, 800})->addComponent<platform::Image>("FaceView");
    uiObject(engine_, "Other", ui, {540, 200}, {200, 200})->addComponent<platform::Image>("NoSuchTarget");

    auto magenta = [](const std::uint8_t* p) { return p[0] > 150 && p[2] > 150 && p[1] < 60; };
    auto yellowish = [](const std::uint8_t* p) { return p[0] > 100 && p[1] > 100 && p[2] < 40; };
    Image8 img = draw();
    // The image spans pixels 70..470 across and 280..680 down.
    EXPECT_GT(share(img, 75, 285, 120, 330, magenta), 0.9) << "the face camera's sky in the image corner";
    EXPECT_GT(share(img, 250, 460, 290, 500, yellowish), 0.9) << "the ball in the image centre";
    EXPECT_EQ(share(img, 0, 0, 60, 60, magenta), 0.0) << "the main view keeps its own colour";
    EXPECT_GT(share(img, 230, 820, 310, 900, whitish), 0.95) << "an image whose name is no target: plain white";

    // Each frame draws the target again.
    face->clearColor = {0, 1, 1, 1};
    img = draw();
    auto cyan = [](const std::uint8_t* p) { return p[1] > 150 && p[2] > 150 && p[0] < 60; };
    EXPECT_GT(share(img, 75, 285, 120, 330, cyan), 0.9);
}

TEST_F(RenderWindowTest, ACanvasOverOnlyARenderTargetCameraStillReachesTheScreen) {
    // A page whose one camera takes a photograph into a texture (the profile's): nothing else
    // draws the screen, so the canvas must not be painted into the photograph's frame.
    openWindow(540, 960);
    auto* photo = camera(engine_, "Photo Camera", {100, 0, -3}, {100, 0, 0}, {1, 0, 1, 1});
    photo->targetTexture = "PhotoView";
    SceneObject* ui = canvas(engine_);
    uiObject(engine_, "Photo", ui, {540, 960}, {800, 800})->addComponent<platform::Image>("PhotoView");
    uiObject(engine_, "Plain", ui, {540, 200}, {200, 200})->addComponent<platform::Image>("NoSuchTarget");

    auto magenta = [](const std::uint8_t* p) { return p[0] > 150 && p[2] > 150 && p[1] < 60; };
    for (int frame = 0; frame < 2; ++frame) {
        const Image8 img = draw();
        EXPECT_GT(share(img, 75, 285, 120, 330, magenta), 0.9) << "the photograph in its image, frame " << frame;
        EXPECT_GT(share(img, 230, 820, 310, 900, whitish), 0.95) << "a plain image, frame " << frame;
    }
}

TEST_F(RenderWindowTest, AThousandBlocksCostAFewDrawCalls) {
    openWindow(540, 960);
    camera(engine_, "Main Camera", {0, 20, -60}, {0, 0, 0}, {0.2f, 0.4f, 0.8f, 1});
    for (int i = 0; i < 1000; ++i) {
        SceneObject* o = engine_.createObject("Cube");
        o->transform().setPosition(
            {static_cast<float>(i % 40 - 20), static_cast<float>(i / 40 % 5), static_cast<float>(i / 200) * 3});
        const Color c = i % 2 ? Color{1, 0, 0, 1} : Color{0.9f, 0.1f, 0.1f, i % 7 ? 1.0f : 0.5f};
        o->addComponent<platform::MeshRenderer>(i % 10 ? platform::Primitive::Box : platform::Primitive::Sphere, c);
    }
    Image8 img = draw();
    // Sky, the shadows of the opaque boxes and spheres, then opaque boxes, opaque spheres,
    // their two outline passes, see-through boxes, see-through spheres; and the post filter
    // where it smooths the edges.
    const bool filtered = render_.antialiasing().rfind("post filter", 0) == 0;
    EXPECT_EQ(render_.lastDrawCalls(), 9 + (filtered ? 1 : 0));
    // The blocks fill the middle (less the dark lines round each one).
    EXPECT_GT(share(img, 100, 400, 440, 560, reddish), 0.45);
}

TEST_F(RenderWindowTest, LinesAndParticleEffectsDrawWhileTheyLast) {
    openWindow(540, 960);
    camera(engine_, "Main Camera", {0, 0, -10}, {0, 0, 0}, {0.2f, 0.4f, 0.8f, 1});
    auto* beam = engine_.createObject("Beam")->addComponent<platform::LineRenderer>();
    beam->setPositionCount(2);
    beam->setPosition(0, {-20, 2, 0});
    beam->setPosition(1, {20, 2, 0});
    beam->width = 0.5f;
    beam->color = {0, 1, 0, 1};
    SceneObject* fx = engine_.createObject("Explosion");
    fx->transform().setPosition({0, -2, 0});
    auto* burst = fx->addComponent<platform::ParticleEmitter>();
    burst->speed = 0;  // every particle stays where the effect began
    burst->size = 1.5f;
    burst->lifetime = 1;
    burst->color = {1, 1, 0, 1};

    // The burst glows: its light adds to the blue sky behind.
    auto glow = [](const std::uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[0] > p[2] + 20; };
    Image8 img = draw();
    // The beam crosses the view at y = 2 (about pixel row 480 - 2 / 5.77 * 480), the burst
    // sits at y = -2.
    EXPECT_GT(share(img, 20, 310, 520, 318, greenish), 0.95) << "the beam across the view";
    EXPECT_GT(share(img, 260, 640, 280, 660, glow), 0.9) << "the burst just begun";
    engine_.runFrames(70);  // past its lifetime
    img = draw();
    EXPECT_EQ(share(img, 230, 620, 310, 680, glow), 0.0) << "the burst is over";
    EXPECT_GT(share(img, 20, 310, 520, 318, greenish), 0.95);
}

// Holds the pointer down at one canvas point from the first frame on.
class HoldAt : public platform::InputSource {
public:
    explicit HoldAt(Vec2 p) : p_(p) {}
    void poll(Engine&, std::vector<platform::InputEvent>& out) override {
        if (!sent_) out.push_back(platform::InputEvent::pointerDown(p_));
        sent_ = true;
    }

private:
    Vec2 p_;
    bool sent_ = false;
};

TEST_F(RenderWindowTest, ControlsShowTheirState) {
    openWindow(540, 960);
    engine_.addSystem<platform::InputSystem>(std::make_unique<HoldAt>(Vec2{300, 1500}));
    engine_.addSystem<platform::UiSystem>(engine_);
    SceneObject* ui = canvas(engine_);
    platform::Button* held = nullptr;
    for (float x : {300.0f, 780.0f}) {
        SceneObject* b = uiObject(engine_, "Button", ui, {x, 1500}, {300, 200});
        b->addComponent<platform::Image>()->setColor({0.2f, 0.8f, 0.4f, 1});
        auto* button = b->addComponent<platform::Button>();
        if (!held) held = button;
    }
    SceneObject* s = uiObject(engine_, "Slider", ui, {540, 600}, {800, 100});
    s->addComponent<platform::Image>()->setColor({0, 0, 1, 1});
    s->addComponent<platform::Slider>()->setValueWithoutNotify(0.5f);

    Image8 img = draw();
    ASSERT_TRUE(held->pressed());
    // Buttons: pixels 90..210 and 330..450 across, 200..300 down.
    const std::uint8_t* pressed = img.at(150, 250);
    const std::uint8_t* idle = img.at(390, 250);
    EXPECT_EQ(idle[1], 204);
    EXPECT_LT(pressed[1], idle[1] * 0.8) << "the held button draws darker";
    EXPECT_GT(pressed[1], idle[1] * 0.5);
    // Slider: 70..470 across, 635..685 down; the fill runs from the left to the handle in
    // the middle, the background shows to its right.
    auto orange = [](const std::uint8_t* p) { return p[0] > 200 && p[1] > 60 && p[2] < 80; };
    auto blue = [](const std::uint8_t* p) { return p[2] > 200 && p[0] < 40; };
    EXPECT_GT(share(img, 90, 650, 220, 670, orange), 0.95) << "fill up to the value";
    EXPECT_GT(share(img, 330, 640, 460, 680, blue), 0.95) << "background past the value";
    EXPECT_GT(share(img, 262, 652, 278, 668, whitish), 0.95) << "the handle at the value";
}

}  // namespace

namespace {

// The mean brightness (0 to 255) of a square of pixels round a point of a camera's view.
double brightnessAt(const Image8& img, const platform::Camera& cam, Vec3 world, int half = 3) {
    const auto v = cam.worldToViewport(world);
    if (!v) return -1;
    const int cx = static_cast<int>(v->x * static_cast<float>(img.width));
    const int cy = static_cast<int>((1 - v->y) * static_cast<float>(img.height));
    double sum = 0;
    int n = 0;
    for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x) {
            if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
            const std::uint8_t* p = img.at(x, y);
            sum += (p[0] + p[1] + p[2]) / 3.0;
            ++n;
        }
    return n ? sum / n : -1;
}

SceneObject* shape(Engine& e, platform::Primitive p, Vec3 at, Vec3 scale, Color c) {
    SceneObject* o = e.createObject("Shape");
    o->transform().setPosition(at);
    o->transform().setLocalScale(scale);
    o->addComponent<platform::MeshRenderer>(p, c);
    return o;
}

}  // namespace

TEST_F(RenderWindowTest, TheSunCastsAShadowOntoTheGroundBelowWhatStandsInIt) {
    openWindow(540, 960);
    platform::Camera* cam = camera(engine_, "Main Camera", {0, 14, -14}, {0, 0, 2}, {0.2f, 0.4f, 0.8f, 1});
    auto* ground = shape(engine_, platform::Primitive::Box, {0, -0.5f, 0}, {60, 1, 60}, {0.8f, 0.8f, 0.8f, 1})
                       ->getComponent<platform::MeshRenderer>();
    ground->outline = false;
    ground->castShadows = false;
    // A block held 4 units up: the sun (from above, a little behind the batter's left) lays its
    // shadow down and ahead of it, clear of the block itself.
    shape(engine_, platform::Primitive::Box, {0, 4, 0}, {2, 2, 2}, {0.9f, 0.3f, 0.3f, 1});
    const Vec3 sun = Vec3{0.35f, -1, 0.55f}.normalized();
    const Vec3 shadow = Vec3{0, 4, 0} + sun * (4 / -sun.y);
    const Vec3 open{-6, 0, 6};
    Image8 img = draw();
    const double shaded = brightnessAt(img, *cam, shadow), lit = brightnessAt(img, *cam, open);
    ASSERT_GT(lit, 0);
    EXPECT_LT(shaded, lit * 0.8) << "the ground in the block's shadow is darker";
    // A camera that draws no shadows shows the same ground in full sun.
    cam->shadowDistance = 0;
    img = draw();
    EXPECT_GT(brightnessAt(img, *cam, shadow), brightnessAt(img, *cam, open) * 0.95);
}

TEST_F(RenderWindowTest, OnlyWhatACameraSeesIsDrawnAndACoveredCameraIsNot) {
    openWindow(540, 960);
    camera(engine_, "Main Camera", {0, 2, -10}, {0, 2, 0}, {0.2f, 0.4f, 0.8f, 1});
    shape(engine_, platform::Primitive::Sphere, {0, 2, 0}, {2, 2, 2}, {1, 1, 0, 1});
    draw();
    const int alone = render_.lastDrawCalls();
    // Hundreds of blocks far off to the side (away from the sun, so they shade nothing in the
    // view either), of a shape nothing in view has: no draw of them.
    for (int i = 0; i < 300; ++i)
        shape(engine_, platform::Primitive::Cylinder,
              {300.0f + static_cast<float>(i % 20), 1, static_cast<float>(i / 20)}, {1, 1, 1}, {1, 0, 0, 1});
    draw();
    EXPECT_EQ(render_.lastDrawCalls(), alone);
    // A camera drawn over the whole screen after it: the first one is never seen, so only the
    // second one's picture is drawn (the same calls for the same view).
    camera(engine_, "Over", {0, 2, -10}, {0, 2, 0}, {0.6f, 0.2f, 0.2f, 1})->depth = 5;
    Image8 img = draw();
    EXPECT_EQ(render_.lastDrawCalls(), alone);
    auto over = [](const std::uint8_t* p) { return p[0] > 120 && p[1] < 80 && p[2] < 80; };
    EXPECT_GT(share(img, 0, 0, 540, 100, over), 0.9) << "the top of the picture is the second camera's sky";
}

TEST_F(RenderWindowTest, TheBallIsNeverDrawnSmallerThanItsLeastSizeAndLeavesATrail) {
    openWindow(540, 960);
    platform::Camera* cam = camera(engine_, "Main Camera", {0, 0, -10}, {0, 0, 0}, {0.1f, 0.1f, 0.35f, 1});
    cam->sky = platform::Camera::Sky{{0.1f, 0.1f, 0.35f, 1}, {0.1f, 0.1f, 0.35f, 1}};
    cam->fogDensity = 0;
    SceneObject* ball = shape(engine_, platform::Primitive::Sphere, {0, 0, 400}, {0.3f, 0.3f, 0.3f}, {1, 1, 1, 1});
    auto* drawn = ball->getComponent<platform::MeshRenderer>();
    drawn->outline = false;
    auto lit = [](const std::uint8_t* p) { return p[0] > 90 && p[1] > 90; };
    Image8 img = draw();
    const double tiny = share(img, 250, 460, 290, 500, lit) * 1600;
    EXPECT_LT(tiny, 6) << "at its true size, 400 units off, it is a pixel or so";
    drawn->minPixels = 8;
    img = draw();
    EXPECT_GT(share(img, 250, 460, 290, 500, lit) * 1600, 30) << "at least 8 pixels across";

    // Flying across the view, it leaves a streak behind it that fades out.
    drawn->minPixels = 0;
    drawn->trailSeconds = 0.5f;
    drawn->trailWidth = 0.3f;
    drawn->trailColor = {1, 1, 1, 0.9f};
    for (int i = 0; i <= 12; ++i) {
        ball->transform().setPosition({-3.0f + 0.5f * static_cast<float>(i), 0, 0});
        img = draw();
    }
    // The ball is at x = 3; the trail runs back towards x = -1 (its last half second).
    const double sky = brightnessAt(img, *cam, {0, 3, 0}, 1);
    EXPECT_GT(brightnessAt(img, *cam, {1.5f, 0, 0}, 1), sky + 40) << "the trail just behind the ball";
    EXPECT_LT(brightnessAt(img, *cam, {-2.8f, 0, 0}, 1), sky + 8) << "nothing where it was longer ago";
}

// Pixels neither the sky's colour nor the box face's: the blend along the edges of a tilted box.
int blendedEdgePixels(Engine& e, platform::RenderSystem& render) {
    platform::Camera* cam = camera(e, "Main Camera", {0, 0, -6}, {0, 0, 0}, {0.1f, 0.2f, 0.6f, 1});
    cam->sky = platform::Camera::Sky{{0.1f, 0.2f, 0.6f, 1}, {0.1f, 0.2f, 0.6f, 1}};
    SceneObject* box = shape(e, platform::Primitive::Box, {0, 0, 0}, {2, 2, 0.2f}, {1, 0.9f, 0.1f, 1});
    box->transform().setEulerAngles({0, 0, 27});
    box->getComponent<platform::MeshRenderer>()->outline = false;
    e.frame();
    render.drawFrame(e);
    const Image8 img = render.readPixels();
    const std::uint8_t* sky = img.at(5, 5);
    const std::uint8_t* face = img.at(270, 480);
    auto near = [](const std::uint8_t* a, const std::uint8_t* b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 24;
    };
    int mixed = 0;
    for (int y = 300; y < 660; ++y)
        for (int x = 90; x < 450; ++x)
            if (!near(img.at(x, y), sky) && !near(img.at(x, y), face)) ++mixed;
    return mixed;
}

// Each in a window of its own: how the edges are smoothed is settled when the window opens.
TEST_F(RenderWindowTest, EdgesUnsmoothedWhenAskedAreAStaircase) {
    platform::Window::Options o;
    o.antialias = platform::Window::Options::Antialias::None;
    std::string error;
    ASSERT_TRUE(render_.open(o, error)) << error;
    EXPECT_EQ(render_.antialiasing(), "none");
    EXPECT_LT(blendedEdgePixels(engine_, render_), 20) << "only the two colours";
}

TEST_F(RenderWindowTest, EdgesAreSmoothedByDefault) {
    // 4x MSAA where the GPU does it cheaply, else (here: Mesa's software rasteriser) the post
    // filter.
    std::string error;
    ASSERT_TRUE(render_.open(platform::Window::Options{}, error)) << error;
    if (render_.window().softwareRenderer()) {
        EXPECT_EQ(render_.antialiasing(), "post filter (FXAA), the world at 75 %");
    }
    EXPECT_GT(blendedEdgePixels(engine_, render_), 220) << render_.antialiasing();
}

TEST_F(RenderWindowTest, EdgesAreMultisampledWhenAsked) {
    platform::Window::Options o;
    o.antialias = platform::Window::Options::Antialias::Msaa;
    std::string error;
    ASSERT_TRUE(render_.open(o, error)) << error;
    EXPECT_EQ(render_.antialiasing(), "4x MSAA");
    EXPECT_GT(blendedEdgePixels(engine_, render_), 220);
}
