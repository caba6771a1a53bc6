// "StageSelectScene": one stage at a time (picture, number, name), arrows to step between the
// unlocked stages, and the start button that loads the shown stage.
#include <string>
#include <utility>

#include "game/progress/StageSelectManager.h"
#include "game/progress/StartButton.h"
#include "game/progress/VideoChangeScript.h"
#include "game/progress/VideoChangeScript2.h"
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

// Lays out the stage picker and registers its builder by scene name. The screen opens on the first
// stage, with "STAGE 1", the first picture and "CITY" written in as starting values. Three
// behaviours, the manager and the two arrows, receive the same picture list through setPictures,
// so stage order is set in one place here. wireClick returns the behaviour it adds, which lets an
// arrow be built, wired and given its pictures in one expression.
constexpr Color kTitle{1.0f, 0.85f, 0.3f, 1};
constexpr Color kButton{0.15f, 0.45f, 0.85f, 1};

// The eight stage pictures; the manager and both arrows each hold the same set.
constexpr const char* kPictures[8] = {"StageCity",   "StageBayArea", "StageDesert",     "StageZombie",
                                      "StageFreet",  "StageInvader", "StageMothership", "StageStargate"};

// T needs eight std::string members, image to image8. The pointer table maps them to the list by
// position, so image gets entry 0 ("StageCity") and image8 entry 7 ("StageStargate"); reordering
// the list moves the pictures to other stages in every holder at once.
template <class T>
void setPictures(T* b) {
    std::string* fields[8] = {&b->image, &b->image2, &b->image3, &b->image4, &b->image5, &b->image6, &b->image7, &b->image8};
    for (int i = 0; i < 8; ++i) *fields[i] = kPictures[i];
}

SceneObject* control(Engine& e, SceneObject* parent, const char* name, Vec2 center, Vec2 size) {
    SceneObject* o = e.createObject(name, parent);
    o->addComponent<platform::RectTransform>()->place(center, size);
    return o;
}

platform::Label* label(Engine& e, SceneObject* parent, const char* name, Vec2 center, Vec2 size, std::string text,
                       float fontSize, Color colour) {
    auto* l = control(e, parent, name, center, size)->addComponent<platform::Label>(std::move(text));
    l->setFontSize(fontSize);
    l->setColor(colour);
    return l;
}

SceneObject* button(Engine& e, SceneObject* parent, const char* name, Vec2 center, Vec2 size, const char* picture,
                    const char* caption) {
    SceneObject* o = control(e, parent, name, center, size);
    o->addComponent<platform::Image>(picture)->setColor(kButton);
    o->addComponent<platform::Button>();
    // An empty caption, as the arrows pass, makes no text child at all. The caption must not be
    // null, since its first character is read.
    if (caption[0]) {
        SceneObject* text = e.createObject("Text", o);
        text->addComponent<platform::RectTransform>()->fillParent();
        text->addComponent<platform::Label>(caption)->setFontSize(72);
    }
    return o;
}

// Adds the behaviour T to a button's object and sends the button's clicks to its OnClick.
template <class T>
T* wireClick(SceneObject* o) {
    // T is constructed inside addComponent, before the caller can fill its fields, so its
    // constructor cannot rely on the pictures.
    T* b = o->addComponent<T>();
    platform::Handle<T> target = b;
    o->getComponent<platform::Button>()->onClick.addListener([target] {
        if (target) target->OnClick();
    });
    return b;
}

void buildStageSelectScene(Engine& e) {
    SceneObject* canvas = e.createObject("Canvas");
    canvas->addComponent<platform::Canvas>();

    SceneObject* back = e.createObject("Background", canvas);
    back->addComponent<platform::RectTransform>()->fillParent();
    back->addComponent<platform::Image>("StageSelectBack")->setRaycastTarget(false);

    label(e, canvas, "TitleText", {540, 1780}, {900, 160}, "STAGE SELECT", 110, kTitle);
    label(e, canvas, "StageTMP", {540, 1560}, {900, 150}, "STAGE 1", 96, kTitle);
    // The picture spans x 130 to 950 and the left arrow 10 to 150, so they overlap by 20 units, as
    // they do on the right (930 to 950). Keeping the picture out of click handling leaves those
    // strips to the arrows.
    control(e, canvas, "StageImage", {540, 1100}, {820, 640})
        ->addComponent<platform::Image>(kPictures[0])
        ->setRaycastTarget(false);
    label(e, canvas, "StageNameTMP", {540, 680}, {900, 150}, "CITY", 110, Color{1, 1, 1, 1});

    // The left arrow carries VideoChangeScript2 and the right one VideoChangeScript; the numbering
    // does not follow the screen order.
    setPictures(wireClick<game::VideoChangeScript2>(
        button(e, canvas, "Button", {80, 1100}, {140, 240}, "ArrowLeft", "")));
    setPictures(wireClick<game::VideoChangeScript>(
        button(e, canvas, "Button (1)", {1000, 1100}, {140, 240}, "ArrowRight", "")));
    // The result scene's RETRY button uses this same behaviour, so a change to it affects both
    // screens.
    wireClick<game::StartButton>(button(e, canvas, "StartButton", {540, 400}, {620, 180}, "ButtonBase", "START"));

    // Back to the home screen.
    SceneObject* home = button(e, canvas, "HomeButton", {540, 180}, {420, 130}, "ButtonBase", "HOME");
    // The reference is tested when the click arrives, and the gate receives this button's name,
    // "HomeButton", along with the target scene.
    platform::ObjectRef self = home;
    home->getComponent<platform::Button>()->onClick.addListener([self] {
        if (self) game::SceneGate::Load(self->engine(), game::Scenes::Starting, self->name());
    });

    SceneObject* bgm = e.createObject("BGM");
    auto* music = bgm->addComponent<platform::AudioSource>();
    music->clip = scenes::SoundBank::clip("bgmMenu");
    music->loop = true;
    music->setVolume(0.6f);

    // Comes after the labels, the picture and the buttons, so they all exist by the time the
    // manager is added.
    setPictures(e.createObject("StageSelectManager")->addComponent<game::StageSelectManager>());
}

scenes::SceneRegistration reg("StageSelectScene", buildStageSelectScene);

} // namespace
