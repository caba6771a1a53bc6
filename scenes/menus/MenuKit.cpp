/*
 * Assembles the menus' shared pieces out of scene-kit calls: objects are created under the given
 * parent, pictures and captions are laid on, and the game's behaviours are wired to the buttons.
 * The functions keep no state of their own between calls. The builders of visible pieces return
 * the outermost object, so a caller can hang more under it or switch it as one. The quit question
 * is itself built on the veiled card, which hands its card back through a pointer.
 */
#include "scenes/menus/MenuKit.h"

#include <algorithm>

#include "game/home/ButtonQuit.h"
#include "game/home/GoogleAdmobBanner.h"
#include "game/settings/Bgm.h"
#include "game/settings/ButtonBGM.h"
#include "game/settings/ButtonDebug.h"
#include "game/settings/ButtonHome.h"
#include "game/settings/ButtonSE.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"
#include "scenes/kit/SceneKit.h"

namespace scenes::menu {

using platform::Engine;
using platform::SceneObject;
using platform::Vec2;

// The caption's size is a seventh of the button's width, capped at 56: a width of 420 gives 60 and
// so 56, a width of 280 gives 40.
SceneObject* homeButton(Engine& e, SceneObject* parent, Vec2 center, Vec2 size) {
    // Both words on one line, however narrow the button.
    const float fontSize = std::min(56.0f, size.x / 7);
    SceneObject* b = kit::button(e, parent, "HomeButton", center, size, "ホーム  HOME",
                                 {"ButtonBase", kit::kButtonColour, fontSize});
    kit::wireClick<game::ButtonHome>(b);
    return b;
}

SceneObject* settingPanel(Engine& e, SceneObject* parent, Vec2 center) {
    SceneObject* panel = kit::control(e, parent, "SettingPanel", center, {760, 420});
    panel->addComponent<platform::Image>("Panel")->setColor({1, 1, 1, 0.96f});
    kit::label(e, panel, "TitleText", {380, 370}, {700, 80}, "SETTINGS / 設定", 52, kit::kGold);

    // The empty caption makes its font size of 0 harmless; the picture alone marks the button.
    SceneObject* music = kit::button(e, panel, "BGMButton", {640, 260}, {100, 100}, "", {"onImage", {1, 1, 1, 1}, 0});
    auto* bgm = kit::wireClick<game::ButtonBGM>(music);
    bgm->onImage = "onImage";
    bgm->offImage = "offImage";
    SceneObject* sound = kit::button(e, panel, "SEButton", {640, 150}, {100, 100}, "", {"onImage", {1, 1, 1, 1}, 0});
    auto* se = kit::wireClick<game::ButtonSE>(sound);
    se->onImage = "onImage";
    se->offImage = "offImage";
    // Centred at 300 and 480 wide, the caption ends at x = 540, 50 short of the toggle's left edge
    // at 590. Widening either eats into that gap.
    kit::label(e, panel, "BGMText", {300, 260}, {480, 100}, "MUSIC / 音楽", 48, {1, 1, 1, 1},
               platform::TextAlignment::Left);
    kit::label(e, panel, "SEText", {300, 150}, {480, 100}, "SOUND / 効果音", 48, {1, 1, 1, 1},
               platform::TextAlignment::Left);
    return panel;
}

// `card` is written without a check, so it must point at a real variable.
SceneObject* overlay(Engine& e, SceneObject* canvas, const char* name, const char* cardName, Vec2 cardSize,
                     SceneObject** card) {
    SceneObject* veil = kit::fill(e, canvas, name);
    // Unlike the scenes' backgrounds, this image keeps its raycast target, since the veil has to
    // catch touches.
    veil->addComponent<platform::Image>()->setColor({0, 0, 0, 0.6f});
    *card = kit::control(e, veil, cardName, {540, 1000}, cardSize);
    (*card)->addComponent<platform::Image>("Panel")->setColor({0.55f, 0.6f, 0.85f, 0.97f});
    return veil;
}

SceneObject* quitPanel(Engine& e, SceneObject* canvas) {
    SceneObject* card = nullptr;
    // The call fills `card` and gives it an Image, which the recolouring below relies on.
    SceneObject* panel = overlay(e, canvas, "QuitPanel", "Card", {860, 560}, &card);
    // Opaque: on the first launch it asks over the name panel, whose words would show through.
    card->getComponent<platform::Image>()->setColor({0.55f, 0.6f, 0.85f, 1});
    kit::label(e, card, "Text", {430, 420}, {800, 100}, "ゲームを終了しますか？", 60);
    kit::label(e, card, "TextEnglish", {430, 330}, {800, 70}, "Quit the game?", 44,
               platform::Color{0.85f, 0.88f, 1, 1});
    // Both answers carry the same behaviour and get no setting here; only name, caption, place and
    // colour differ. On the 860 wide card they span 50 to 390 and 470 to 810.
    kit::wireClick<game::ButtonQuit>(kit::button(e, card, "QuitYesButton", {220, 140}, {340, 140}, kit::kYes,
                                                 {"ButtonBase", platform::Color{0.85f, 0.3f, 0.25f, 1}, 52}));
    kit::wireClick<game::ButtonQuit>(
        kit::button(e, card, "QuitNoButton", {640, 140}, {340, 140}, kit::kNo, {"ButtonBase", kit::kButtonColour, 52}));
    return panel;
}

SceneObject* banner(Engine& e) {
    SceneObject* o = e.createObject("Banner");
    o->addComponent<game::GoogleAdmobBanner>();
    return o;
}

// Bgm goes on the very object that holds the source, not on a separate one.
platform::AudioSource* menuMusic(Engine& e, const char* clip) {
    platform::AudioSource* source = kit::music(e, clip);
    source->sceneObject().addComponent<game::Bgm>();
    return source;
}

// The parameters are marked maybe_unused because the branch without debug tools touches none of
// them. Callers must allow for a null result.
SceneObject* debugButton([[maybe_unused]] Engine& e, [[maybe_unused]] SceneObject* parent,
                         [[maybe_unused]] Vec2 center) {
#if BB_DEBUG_TOOLS
    SceneObject* b =
        kit::button(e, parent, "DebugButton", center, {300, 110}, "DEBUG", {"ButtonBase", {0.55f, 0.2f, 0.6f, 1}, 48});
    kit::wireClick<game::ButtonDebug>(b);
    return b;
#else
    return nullptr;
#endif
}

}  // namespace scenes::menu
