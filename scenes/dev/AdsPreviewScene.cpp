// "AdsPreview": a developer's scene for the advertising layer, as the costume room uses it but
// without the room: the banner at the top, and one locked uniform slot ("Button8" under
// "Canvas/Scroll View/Viewport/Content", with its lock) whose lock button leads through the
// question to a rewarded video, or with `--ads nofill` to the error panel. Scripts and
// screenshots of the ads play it headless or in a window.
#include "platform/ui/Image.h"
#include "scenes/kit/SceneKit.h"
#include "scenes/kit/SceneRegistry.h"
#include "scenes/menus/MenuKit.h"
#include "scenes/menus/UnlockKit.h"

namespace {

using platform::Engine;
using platform::SceneObject;

void buildAdsPreview(Engine& e) {
    SceneObject* canvas = scenes::kit::canvas(e);
    scenes::kit::fill(e, canvas, "Background")->addComponent<platform::Image>("PrivacyBack")->setRaycastTarget(false);
    scenes::kit::label(e, canvas, "TitleText", {540, 1640}, {1000, 110}, "HOUSE ADS", 92, scenes::kit::kGold);
    scenes::kit::label(e, canvas, "SubtitleText", {540, 1540}, {1000, 70}, "Tap the lock to unlock the uniform", 44,
                       {0.88f, 0.92f, 1.0f, 1});

    SceneObject* content = scenes::kit::control(
        e,
        scenes::kit::control(e, scenes::kit::control(e, canvas, "Scroll View", {540, 1000}, {1000, 700}), "Viewport",
                             {500, 350}, {1000, 700}),
        "Content", {500, 350}, {1000, 700});
    SceneObject* slot =
        scenes::kit::button(e, content, "Button8", {500, 350}, {400, 500}, "", {"Panel", {1, 1, 1, 1}, 0});
    scenes::kit::label(e, slot, "NameText", {200, 60}, {380, 70}, "UNIFORM 2", 48, {1, 1, 1, 1});
    scenes::unlock::lock(e, content, 8, {500, 350}, {400, 500});

    scenes::menu::homeButton(e, canvas, {540, 260});
    scenes::unlock::panels(e, canvas);
    scenes::unlock::reward(e);
    scenes::menu::banner(e);
}

const scenes::SceneRegistration reg("AdsPreview", buildAdsPreview);

}  // namespace
