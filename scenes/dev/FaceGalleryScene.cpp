// "FaceGallery", a developer's page of the heroine's face (the dev room: builds with the debug tools):
// twelve of her side by side, each held in one expression by an animation that keys its
// channel, or saying one vowel that her lip sync hears. It shows that every weight reaches the
// face through the same bridge as in the stages.
#include <string>

#include "game/home/BlendShapeAnimationController.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/avatar/LipSync.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "scenes/characters/Characters.h"
#include "scenes/kit/SceneKit.h"
#include "scenes/kit/SceneRegistry.h"
#include "scenes/sounds/SoundBank.h"

namespace {

using platform::AnimationClip;
using platform::AnimatorController;
using platform::Color;
using platform::Engine;
using platform::SceneObject;
using platform::Vec3;

struct Cell {
    const char* caption;
    const char* expression;  // keyed at 100 by her animation; empty: none
    const char* voice;       // a vowel she says over and over; empty: none
};
constexpr Cell kCells[] = {
    {"Neutral", "", ""},
    {"Joy", "Joy", ""},
    {"Angry", "Angry", ""},
    {"Sorrow", "Sorrow", ""},
    {"Fun", "Fun", ""},
    {"Surprised", "Surprised", ""},
    {"Blink", "Blink", ""},
    {"lip sync: A", "", "voiceA"},
    {"lip sync: I", "", "voiceI"},
    {"lip sync: U", "", "voiceU"},
    {"lip sync: E", "", "voiceE"},
    {"lip sync: O", "", "voiceO"},
};
constexpr int kColumns = 3, kRows = 4;

// A scene has one lip sync for the bridge to find; here each of the heroines has her own, so
// each is pointed at her own channels once her bridge has made them.
class GalleryLips : public platform::Behaviour {
public:
    std::string className() const override { return "GalleryLips"; }
    void start() override {
        auto* bridge = sceneObject().getComponent<game::BlendShapeAnimationController>();
        SceneObject* lipsObject = sceneObject().child("LipSync");
        auto* lips = lipsObject ? lipsObject->getComponent<platform::LipSyncMorphTarget>() : nullptr;
        if (!bridge || !lips) return;
        lips->setSkinnedMeshRenderer(bridge->smr.get());
        lips->setEnabled(true);
    }
};
constexpr float kSpacing = 4;  // metres between the heroines, so no camera sees two

std::shared_ptr<AnimatorController> holding(const char* expression) {
    auto c = AnimatorController::make(std::string("Face ") + expression);
    auto clip = AnimationClip::make("Hold", 1.0f, true);
    if (*expression) clip->floatKey("", expression, 0, 100);
    c->addState("Hold", clip);
    return c;
}

void buildFaceGallery(Engine& e) {
    SceneObject* canvas = scenes::kit::canvas(e);
    const float cellW = 1080.0f / kColumns, cellH = 1920.0f / kRows;
    for (int i = 0; i < kColumns * kRows; ++i) {
        const Cell& cell = kCells[i];
        const int col = i % kColumns, row = i / kColumns;
        const float x = static_cast<float>(i) * kSpacing;

        SceneObject* h = scenes::buildHeroine(e, {false, false, true});
        h->setName("Humanoid");
        h->transform().setPosition({x, 0, 0});
        h->transform().setEulerAngles({0, 180, 0});  // facing her camera, at -z
        h->getComponent<platform::Animator>()->setController(holding(cell.expression));
        h->getComponent<game::BlendShapeAnimationController>()->lipSyncTarget = false;
        h->addComponent<GalleryLips>();
        if (*cell.voice) {
            auto* voice = h->getComponent<platform::AudioSource>();
            voice->clip = scenes::SoundBank::clip(cell.voice);
            voice->loop = true;
            voice->mute = true;  // her lips move; twelve voices at once would be noise
            voice->playOnAwake = true;
        }

        const std::string name = "Camera" + std::to_string(i + 1);
        auto* cam = scenes::kit::camera(e, name.c_str(), {x, 1.47f, -0.9f}, {x, 1.44f, 0}, static_cast<float>(i));
        cam->fieldOfView = 26;
        cam->clearColor = (col + row) % 2 ? Color{0.86f, 0.9f, 0.97f, 1} : Color{0.95f, 0.9f, 0.86f, 1};
        cam->viewport = {static_cast<float>(col) / kColumns, 1 - static_cast<float>(row + 1) / kRows, 1.0f / kColumns,
                         1.0f / kRows};

        const platform::Vec2 at{cellW * (static_cast<float>(col) + 0.5f),
                                cellH * static_cast<float>(kRows - row) - cellH + 40};
        scenes::kit::control(e, canvas, "CaptionBack", at, {cellW - 24, 56})
            ->addComponent<platform::Image>("Panel")
            ->setColor({0.1f, 0.12f, 0.25f, 0.75f});
        scenes::kit::label(e, canvas, cell.caption, at, {cellW - 30, 56}, cell.caption, 38);
    }
    // Its own music, so the menus' music does not play on into it.
    scenes::kit::music(e, "bgmMenu");
}

scenes::SceneRegistration reg("FaceGallery", buildFaceGallery);

}  // namespace
