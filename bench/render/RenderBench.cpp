// Frame cost of the renderer under Xvfb (Mesa's software GL), not part of ctest:
//  - a stage-like scene (300 buildings, 400 debris cubes, ground, two explosions, a beam,
//    a face camera, a canvas with 15 controls) against an empty frame (clear and swap) at the same window size;
//  - the real first stage ("MainScene") as the scenes build it.
// Prints milliseconds per frame (wall, GPU work finished), CPU milliseconds spent issuing
// the frame, the ratio to the empty frame and the draw calls.
//   bench_render [--frames N] [--size WxH] [--screenshot DIR]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderSystem.h"
#include "platform/setup/EngineSetup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "scenes/kit/SceneRegistry.h"
#include "tests/support/XvfbServer.h"

namespace {

using platform::Color;
using platform::Engine;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

struct Figures {
    double wallMs = 0, cpuMs = 0;
    int drawCalls = 0;
};

Figures measure(Engine& engine, platform::RenderSystem& render, int frames, bool advance) {
    // Warm-up: text textures, buffers.
    for (int i = 0; i < 10; ++i) {
        if (advance) engine.frame();
        render.drawFrame(engine);
        render.window().swap();
    }
    render.window().finish();
    double cpu = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        if (advance) engine.frame();
        render.drawFrame(engine);
        cpu += render.lastFrameCpuSeconds();
        render.window().swap();
    }
    render.window().finish();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return {wall * 1000 / frames, cpu * 1000 / frames, render.lastDrawCalls()};
}

SceneObject* uiObject(Engine& e, const char* name, SceneObject* parent, Vec2 center, Vec2 size) {
    SceneObject* o = e.createObject(name, parent);
    o->addComponent<platform::RectTransform>()->place(center, size);
    return o;
}

void buildStageLike(Engine& e) {
    SceneObject* cam = e.createObject("Main Camera");
    cam->transform().setPosition({0, 3, -12});
    cam->transform().lookAt({0, 2, 30});
    cam->addComponent<platform::Camera>();
    SceneObject* ground = e.createObject("Ground");
    ground->transform().setLocalScale({20, 1, 20});
    ground->addComponent<platform::MeshRenderer>(platform::Primitive::Plane, Color{0.3f, 0.6f, 0.3f, 1});
    for (int i = 0; i < 300; ++i) {
        SceneObject* b = e.createObject("Building");
        const float h = 2.0f + static_cast<float>(i % 7) * 1.5f;
        b->transform().setPosition({static_cast<float>(i % 20 - 10) * 6, h / 2, 20 + static_cast<float>(i / 20) * 6});
        b->transform().setLocalScale({4, h, 4});
        b->addComponent<platform::MeshRenderer>(platform::Primitive::Box,
                                                Color{0.5f + 0.05f * static_cast<float>(i % 8), 0.5f, 0.6f, 1});
    }
    for (int i = 0; i < 400; ++i) {
        SceneObject* d = e.createObject("Cube(Clone)");
        d->transform().setPosition(
            {static_cast<float>(i % 20) - 10, 1 + static_cast<float>(i / 20 % 5), 15 + static_cast<float>(i / 100)});
        d->transform().setEulerAngles({static_cast<float>(i * 17 % 360), static_cast<float>(i * 29 % 360), 0});
        d->transform().setLocalScale({0.5f, 0.5f, 0.5f});
        d->addComponent<platform::MeshRenderer>(platform::Primitive::Box, Color{0.6f, 0.55f, 0.5f, 1});
    }
    SceneObject* faceCam = e.createObject("Face Camera");
    faceCam->transform().setPosition({0, 1.5f, -20});
    faceCam->transform().lookAt({0, 1.5f, -22});
    auto* fc = faceCam->addComponent<platform::Camera>();
    fc->targetTexture = "FaceView";
    fc->depth = 1;
    SceneObject* head = e.createObject("Head");
    head->transform().setPosition({0, 1.5f, -22});
    head->addComponent<platform::MeshRenderer>(platform::Primitive::Sphere, Color{1, 0.85f, 0.75f, 1});

    // Two explosions and a laser beam in flight.
    for (int i = 0; i < 2; ++i) {
        SceneObject* fx = e.createObject("BigExplosion(Clone)");
        fx->transform().setPosition({static_cast<float>(i) * 8 - 4, 3, 8});
        auto* p = fx->addComponent<platform::ParticleEmitter>();
        p->count = 60;
        p->looping = true;
        p->color = {1, 0.6f, 0.1f, 1};
    }
    auto* beam = e.createObject("Beam")->addComponent<platform::LineRenderer>();
    beam->setPositionCount(2);
    beam->setPosition(0, {-10, 8, 40});
    beam->setPosition(1, {5, 0, 20});
    beam->color = {0.3f, 1, 0.3f, 1};

    SceneObject* canvas = e.createObject("Canvas");
    canvas->addComponent<platform::Canvas>();
    canvas->addComponent<platform::RectTransform>()->fillParent();
    const char* labels[] = {"180", "5", "0", "0", "FINISH!"};
    for (int i = 0; i < 5; ++i)
        uiObject(e, "TMP", canvas, {180.0f + 180 * i, 1830}, {300, 100})
            ->addComponent<platform::Label>(labels[i])
            ->setFontSize(80);
    const char* captions[] = {"SWING", "GO", "RETIRE", "YES", "NO"};
    for (int i = 0; i < 5; ++i) {
        SceneObject* b = uiObject(e, "Button", canvas, {200.0f + 170 * i, 300}, {150, 120});
        b->addComponent<platform::Image>("Button")->setColor({0.9f, 0.3f, 0.25f, 1});
        b->addComponent<platform::Button>();
        uiObject(e, "Text", b, {75, 60}, {150, 120})->addComponent<platform::Label>(captions[i])->setFontSize(40);
    }
    SceneObject* slider = uiObject(e, "Slider", canvas, {110, 900}, {90, 700});
    slider->addComponent<platform::Image>("SliderBack");
    slider->addComponent<platform::Slider>()->setValueWithoutNotify(0.5f);
    uiObject(e, "Joystick", canvas, {900, 700}, {250, 250})->addComponent<platform::Joystick>();
    uiObject(e, "Image", canvas, {890, 1500}, {330, 330})->addComponent<platform::Image>("FaceFrame");
    uiObject(e, "RawImage", canvas, {890, 1500}, {300, 300})->addComponent<platform::Image>("FaceView");
    uiObject(e, "Text", canvas, {540, 1100}, {800, 150})
        ->addComponent<platform::Label>("リタイアしますか？")
        ->setFontSize(64);
}

int countRenderers(const Engine& e) {
    int n = 0;
    e.forEachObject([&](SceneObject* o) { n += static_cast<int>(o->getComponents<platform::MeshRenderer>().size()); },
                    false);
    return n;
}

void print(const char* name, const Figures& f, const Figures& empty) {
    std::printf("%-28s %8.3f ms/frame  %7.3f ms CPU  %6.2f x empty  %4d draw calls\n", name, f.wallMs, f.cpuMs,
                f.wallMs / empty.wallMs, f.drawCalls);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 200, width = 540, height = 960;
    std::string shots;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--size") && i + 1 < argc)
            std::sscanf(argv[++i], "%dx%d", &width, &height);
        else if (!std::strcmp(argv[i], "--screenshot") && i + 1 < argc)
            shots = argv[++i];
    }
    bbtest::XvfbServer xvfb(std::max(width, 1080), std::max(height, 1920));
    if (!xvfb.ok()) {
        std::fprintf(stderr, "bench_render: %s\n", xvfb.error().c_str());
        return 2;
    }
    platform::RenderSystem render;
    platform::Window::Options wo;
    wo.width = width;
    wo.height = height;
    std::string error;
    if (!render.open(wo, error)) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return 2;
    }
    std::printf("%s, window %dx%d, %d frames each\n", render.window().glVersion().c_str(), width, height, frames);

    // The engines hold the render model; the one renderer (one window) draws each in turn.
    const auto model = platform::EngineSetup::headless().with(platform::Systems::Render);
    Figures empty;
    {
        auto owned = model.build();
        Engine& e = *owned;
        empty = measure(e, render, frames, false);
        print("empty frame (clear, swap)", empty, empty);
    }
    {
        auto owned = model.build();
        Engine& e = *owned;
        buildStageLike(e);
        e.frame();
        Figures f = measure(e, render, frames, true);
        print("stage-like scene", f, empty);
        std::printf("  (%d mesh renderers)\n", countRenderers(e));
        if (!shots.empty() && !render.screenshot(e, shots + "/stage-like.png", error))
            std::fprintf(stderr, "bench_render: %s\n", error.c_str());
    }
    {
        // The game's headless systems but the backend, stored settings in memory.
        auto owned = platform::EngineSetup::headless().with(~platform::Systems::Backend).build();
        Engine& e = *owned;
        scenes::registerAll(e);
        e.loadScene("MainScene");
        e.runFrames(120);
        Figures f = measure(e, render, frames, true);
        print("MainScene (playing)", f, empty);
        std::printf("  (%d mesh renderers)\n", countRenderers(e));
        if (!shots.empty() && !render.screenshot(e, shots + "/MainScene.png", error))
            std::fprintf(stderr, "bench_render: %s\n", error.c_str());
    }
    render.shutdown();
    return 0;
}
