// "ResultScene": the result of a play of stages 1 to 6. The statistics rows, the grade picture
// and the background, the new-uniform and ranked-in badges, and the ways on: replay, next
// stage, home (only home after the very first play).
#include <string>
#include <utility>

#include "game/progress/ButtonStage.h"
#include "game/progress/ResultBackImage.h"
#include "game/progress/ResultFrontImage.h"
#include "game/progress/ResultGameManager.h"
#include "game/progress/StartButton.h"
#include "game/state/SceneGate.h"
#include "game/state/Scenes.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "scenes/SceneRegistry.h"
#include "scenes/SoundBank.h"

namespace {

using platform::Color;
using platform::Engine;
using platform::SceneObject;
using platform::Vec2;

// Builds the result screen as a tree of objects under one canvas, in a function that the last
// statement registers by scene name. The helpers stack up: control makes a placed object, label
// and button add their components to it, and wireClick or homeButton then attach what a click
// does. The builder only lays out and names things: the value labels start empty, and the picture
// behaviours are handed their sets of picture names. Home clicks go straight to the scene gate,
// the other clicks through a behaviour on the button's own object.
constexpr Color kCaption{1.0f, 0.85f, 0.3f, 1};
constexpr Color kValue{1, 1, 1, 1};
constexpr Color kButton{0.15f, 0.45f, 0.85f, 1};

SceneObject* control(Engine& e, SceneObject* parent, const char* name, Vec2 center, Vec2 size) {
    SceneObject* o = e.createObject(name, parent);
    o->addComponent<platform::RectTransform>()->place(center, size);
    return o;
}

platform::Label* label(Engine& e, SceneObject* parent, const char* name, Vec2 center, Vec2 size, std::string text,
                       float fontSize, Color colour, platform::TextAlignment align) {
    auto* l = control(e, parent, name, center, size)->addComponent<platform::Label>(std::move(text));
    l->setFontSize(fontSize);
    l->setColor(colour);
    l->setAlignment(align);
    return l;
}

// The caption sits on a child that fills the button, so it follows the button's size. wireClick
// and homeButton look up the Button component added here, so they must be given an object that
// already has one.
SceneObject* button(Engine& e, SceneObject* parent, const char* name, Vec2 center, const char* caption) {
    SceneObject* o = control(e, parent, name, center, {620, 150});
    o->addComponent<platform::Image>("ButtonBase")->setColor(kButton);
    o->addComponent<platform::Button>();
    SceneObject* text = e.createObject("Text", o);
    auto* rt = text->addComponent<platform::RectTransform>();
    rt->fillParent();
    text->addComponent<platform::Label>(caption)->setFontSize(64);
    return o;
}

// Adds the behaviour T to a button's object and sends the button's clicks to its OnClick.
template <class T>
void wireClick(SceneObject* o) {
    // The listener keeps a handle, not the raw pointer, and tests it at each click, so a click
    // that finds the behaviour gone does nothing.
    platform::Handle<T> target = o->addComponent<T>();
    o->getComponent<platform::Button>()->onClick.addListener([target] {
        if (target) target->OnClick();
    });
}

void homeButton(SceneObject* o) {
    // Engine and name are read from the button at click time, so the gate is told which one was
    // pressed, "TitleButton" or "TitleButton2".
    platform::ObjectRef self = o;
    o->getComponent<platform::Button>()->onClick.addListener([self] {
        if (self) game::SceneGate::Load(self->engine(), game::Scenes::Starting, self->name());
    });
}

void buildResultScene(Engine& e) {
    using platform::TextAlignment;
    SceneObject* canvas = e.createObject("Canvas");
    canvas->addComponent<platform::Canvas>();

    // Drawn first, under everything else.
    SceneObject* back = e.createObject("BackImage", canvas);
    back->addComponent<platform::RectTransform>()->fillParent();
    // The picture covers the whole canvas, so it is taken out of click handling. It starts on the
    // same picture as the behaviour's first slot below.
    back->addComponent<platform::Image>("ResultBack1")->setRaycastTarget(false);
    auto* backImage = back->addComponent<game::ResultBackImage>();
    backImage->image = "ResultBack1";
    backImage->image2 = "ResultBack2";
    backImage->image3 = "ResultBack3";
    backImage->image4 = "ResultBack4";
    backImage->image5 = "ResultBack5";
    backImage->image6 = "ResultBack6";
    backImage->image7 = "ResultBack7";
    backImage->image8 = "ResultBack8";

    label(e, canvas, "ResultTitle", {540, 1780}, {900, 160}, "RESULT", 120, kCaption, TextAlignment::Center);

    SceneObject* grade = control(e, canvas, "FrontImage", {540, 1500}, {440, 300});
    grade->addComponent<platform::Image>("ResultGradeLow")->setRaycastTarget(false);
    auto* front = grade->addComponent<game::ResultFrontImage>();
    front->image = "ResultGradeLow";
    front->image2 = "ResultGradeMiddle";
    front->image3 = "ResultGradeHigh";

    control(e, canvas, "NewImage", {900, 1560}, {220, 120})->addComponent<platform::Image>("NewBadge");
    control(e, canvas, "RankinImage", {180, 1560}, {240, 120})->addComponent<platform::Image>("RankinBadge");

    // One row per statistic: caption on the left, value on the right.
    struct Row {
        const char* caption;
        const char* captionName;
        // The name of the value's label object, not its text: the label itself is created with an
        // empty string.
        const char* value;
        float y;
    };
    const Row rows[] = {{"DISTANCE", "DistanceText", "DistanceTMP", 1260},
                        {"HOME RUN", "HomerunText", "HomerunTMP", 1140},
                        {"CRUSH", "CrushText", "CrushTMP", 1020},
                        {"CRUSH RATE", "CrushRateText", "CrushPerNumTMP", 900},
                        {"POINTS", "PointsText", "NumTMP", 740},
                        {"HIGH SCORE", "HighScoreText", "HighScoreTMP", 620}};
    for (const Row& r : rows) {
        label(e, canvas, r.captionName, {300, r.y}, {480, 110}, r.caption, 64, kCaption, TextAlignment::Left);
        label(e, canvas, r.value, {760, r.y}, {360, 110}, "", 76, kValue, TextAlignment::Right);
    }
    // Completes the CRUSH RATE row, so its y must stay equal to that row's 900. The value box is
    // centred on 760 and 360 wide, ending at 940, and this box starts there (985 - 45), so the
    // sign follows the right-aligned number directly.
    label(e, canvas, "PerTMP", {985, 900}, {90, 110}, "%", 76, kValue, TextAlignment::Left);

    wireClick<game::StartButton>(button(e, canvas, "StartButton", {540, 440}, "RETRY"));
    wireClick<game::ButtonStage>(button(e, canvas, "StageButton", {540, 280}, "NEXT STAGE"));
    // The two home buttons: the second stands alone after the very first play.
    homeButton(button(e, canvas, "TitleButton", {540, 120}, "HOME"));
    // Has the same centre and size as StageButton, so the two cover each other whenever both are
    // active.
    homeButton(button(e, canvas, "TitleButton2", {540, 280}, "HOME"));

    SceneObject* bgm = e.createObject("BGM");
    auto* music = bgm->addComponent<platform::AudioSource>();
    music->clip = scenes::SoundBank::clip("bgmResult");
    music->loop = true;
    music->setVolume(0.6f);

    // Added last, when all the labels, badges and buttons above already exist under their names.
    e.createObject("ResultGameManager")->addComponent<game::ResultGameManager>();
}

// The constructor runs during static initialisation, so the scene is registered without any call
// to this code, as long as its object file is linked in.
scenes::SceneRegistration reg("ResultScene", buildResultScene);

} // namespace
