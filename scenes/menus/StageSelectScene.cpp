// "StageSelectScene": one stage at a time (picture, number, name), arrows to step between the
// unlocked stages, and the start button that loads the shown stage. The advertising banner
// takes the strip at the top, so the titles stand below it.
#include <string>

#include "game/progress/StageNameWords.h"
#include "game/progress/StageSelectManager.h"
#include "game/progress/StartButton.h"
#include "game/progress/VideoChangeScript.h"
#include "game/progress/VideoChangeScript2.h"
#include "game/state/DesktopBackKey.h"
#include "game/state/StageTable.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "scenes/kit/SceneKit.h"
#include "scenes/kit/SceneRegistry.h"
#include "scenes/menus/MenuKit.h"

namespace {

using platform::Color;
using platform::Engine;
using platform::SceneObject;
using platform::Vec2;

constexpr Color kButton = scenes::kit::kButtonColour;

using scenes::kit::control;
using scenes::kit::label;
using scenes::kit::wireClick;

SceneObject* button(Engine& e, SceneObject* parent, const char* name, Vec2 center, Vec2 size, const char* picture,
                    const char* caption) {
    return scenes::kit::button(e, parent, name, center, size, caption, {picture, kButton, 72});
}

void buildStageSelectScene(Engine& e) {
    SceneObject* canvas = scenes::kit::canvas(e);

    SceneObject* back = scenes::kit::fill(e, canvas, "Background");
    back->addComponent<platform::Image>("StageSelectBack")->setRaycastTarget(false);

    label(e, canvas, "TitleText", {540, 1672}, {900, 120}, "STAGE SELECT", 96, scenes::kit::kGold);
    label(e, canvas, "TitleJapanese", {540, 1596}, {900, 56}, "ステージをえらんでね", 44, Color{1, 1, 1, 1});
    // The stages' pictures and words are their rows'; stage 1's until the manager starts.
    const game::StageTable::Row& first = game::StageTable::row(1);
    label(e, canvas, "StageTMP", {540, 1500}, {900, 120}, std::string(first.numberText), 88, scenes::kit::kGold);
    control(e, canvas, "StageImage", {540, 1100}, {820, 640})
        ->addComponent<platform::Image>(std::string(first.picture))
        ->setRaycastTarget(false);
    label(e, canvas, "StageNameTMP", {540, 690}, {900, 130}, std::string(first.nameText), 110, Color{1, 1, 1, 1});
    label(e, canvas, "StageNameJapanese", {540, 590}, {900, 70}, "", 56, scenes::kit::kGold)
        ->sceneObject()
        .addComponent<game::StageNameWords>();

    wireClick<game::VideoChangeScript2>(button(e, canvas, "Button", {80, 1100}, {140, 240}, "ArrowLeft", ""));
    wireClick<game::VideoChangeScript>(button(e, canvas, "Button (1)", {1000, 1100}, {140, 240}, "ArrowRight", ""));
    wireClick<game::StartButton>(
        button(e, canvas, "StartButton", {540, 400}, {620, 180}, "ButtonBase", "スタート  START"));

    // Back to the home screen.
    scenes::menu::homeButton(e, canvas, {540, 180});

    // The menus' music plays on from the home screen without a restart.
    scenes::menu::menuMusic(e, "bgmMenu");
    // Escape on the desktop goes home.
    e.createObject("BackKey")->addComponent<game::DesktopBackKey>();
    scenes::menu::banner(e);

    e.createObject("StageSelectManager")->addComponent<game::StageSelectManager>();
}

scenes::SceneRegistration reg("StageSelectScene", buildStageSelectScene);

}  // namespace
