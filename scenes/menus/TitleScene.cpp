// "TitleScene": the night city under a blasted sky, the game's name on its ribbon, and the call
// to tap; the first tap anywhere leads home. On the desktop Escape asks whether to quit.
#include "game/home/TouchScreen.h"
#include "game/settings/TextFlash.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "scenes/kit/SceneKit.h"
#include "scenes/kit/SceneRegistry.h"
#include "scenes/menus/MenuKit.h"
#include "scenes/sounds/SoundBank.h"

namespace {

using platform::Color;
using platform::Engine;
using platform::SceneObject;
using scenes::kit::control;
using scenes::kit::label;

void buildTitleScene(Engine& e) {
    SceneObject* canvas = scenes::kit::canvas(e);
    scenes::kit::fill(e, canvas, "Background")->addComponent<platform::Image>("TitleBack")->setRaycastTarget(false);

    SceneObject* banner = control(e, canvas, "TitleBanner", {540, 1420}, {1040, 358});
    banner->addComponent<platform::Image>("TitleBanner")->setRaycastTarget(false);
    label(e, banner, "TitleText", {520, 200}, {900, 170}, "BLAST BATTER", 124, Color{1.0f, 0.95f, 0.75f, 1});
    label(e, canvas, "TitleKana", {540, 1660}, {900, 90}, "ブラストバッター", 64, scenes::kit::kGold);
    label(e, canvas, "Tagline", {540, 1180}, {1000, 80}, "ぶっとばせ！ 街ごとホームラン", 52, Color{1, 1, 1, 1});
    label(e, canvas, "TaglineEnglish", {540, 1110}, {1000, 60}, "Knock the whole city out of the park!", 38,
          Color{1, 0.9f, 0.8f, 1});

    // The call to tap, pulsing.
    label(e, canvas, "TapText", {540, 330}, {1000, 100}, "タップしてスタート", 64, Color{1, 1, 1, 1})
        ->sceneObject()
        .addComponent<game::TextFlash>();
    label(e, canvas, "TapTextEnglish", {540, 250}, {1000, 70}, "TAP TO START", 46, Color{1, 1, 1, 1})
        ->sceneObject()
        .addComponent<game::TextFlash>();

    // Escape's question on the desktop, over everything else.
    scenes::menu::quitPanel(e, canvas);

    SceneObject* touch = e.createObject("TouchScreen");
    auto* source = touch->addComponent<platform::AudioSource>();
    source->playOnAwake = false;
    touch->addComponent<game::TouchScreen>()->sound1 = scenes::SoundBank::clip("tap");

    scenes::kit::music(e, "bgmTitle");
}

scenes::SceneRegistration reg("TitleScene", buildTitleScene);

}  // namespace
