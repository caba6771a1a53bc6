// The prefab "WatchOverlay": what a watched play shows over its stage (game/online/Watching.h),
// made by game/state/StagePlay after the stage is built. A canvas of its own above the stage's,
// whose pictures take no hits: the stage's controls stay the play's, and the watcher's taps reach
// the banner's BACK through WatchOverlay alone.
#include "game/online/Watching.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "scenes/kit/SceneKit.h"
#include "scenes/kit/SceneRegistry.h"

namespace {

using platform::Color;
using platform::Engine;
using platform::SceneObject;
using scenes::kit::control;
using scenes::kit::label;

constexpr Color kInk{1.0f, 0.95f, 0.8f, 1};
constexpr Color kEdge{0.06f, 0.05f, 0.12f, 0.9f};

SceneObject* buildWatchOverlay(Engine& e) {
    SceneObject* canvas = scenes::kit::canvas(e, "WatchCanvas");
    auto* overlay = canvas->addComponent<game::WatchOverlay>();
    // Between Go and SWING at the foot of the screen: whose play, and the way back under it.
    SceneObject* banner = control(e, canvas, "Banner", {540, 208}, {300, 92});
    auto* plate = banner->addComponent<platform::Image>("FieldBase");
    plate->setColor({0.1f, 0.1f, 0.22f, 0.75f});
    plate->setRaycastTarget(false);
    platform::Label* who = label(e, banner, "Title", {150, 46}, {290, 88}, "", 26, kInk);
    who->setOutline(kEdge, 3);
    who->setRaycastTarget(false);
    SceneObject* back = control(e, canvas, "BackButton", {540, 96}, {300, 104});
    back->addComponent<platform::Image>("SectionOff")->setRaycastTarget(false);
    platform::Label* caption = label(e, back, "Text", {150, 52}, {290, 100}, "もどる BACK", 40, Color::white());
    caption->setRaycastTarget(false);
    overlay->backButton = back;
    overlay->title = &who->sceneObject();
    return canvas;
}

scenes::PrefabRegistration reg("WatchOverlay", buildWatchOverlay);

}  // namespace
