// "ProfileScene" and "ProfileScene2": the heroine's and the pitcher's profiles. Each page has the
// character in an instant photo (a camera drawing into "ProfileView") that the arrows turn and
// four buttons animate, a card of profile lines and the character's words (one button hides
// both, to see the photo alone), the pulsing arrow to the other page, the play button of a
// new player's first visit and the way home. The first page starts the profile music, the
// resource "ProfileBGM".
#include <string>

#include "game/online/ButtonPlayInProfile.h"
#include "game/online/ButtonScore.h"
#include "game/online/ProfileArrowButton.h"
#include "game/online/ProfileGameManager.h"
#include "game/online/ProfileGameManager2.h"
#include "game/online/UIManager.h"
#include "game/settings/ButtonHome.h"
#include "game/settings/DontDestroyBGM.h"
#include "game/state/Costume.h"
#include "game/state/DesktopBackKey.h"
#include "game/state/HomeValues.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "scenes/characters/HomeSet.h"
#include "scenes/kit/SceneKit.h"
#include "scenes/kit/SceneRegistry.h"
#include "scenes/sounds/SoundBank.h"

namespace {

using platform::Color;
using platform::Engine;
using platform::SceneObject;
using platform::TextAlignment;
using platform::Vec2;
using scenes::kit::control;
using scenes::kit::kGold;
using scenes::kit::label;
using scenes::kit::onClick;
using scenes::kit::wireClick;

constexpr Color kInk{0.1f, 0.12f, 0.25f, 1};

struct Line {
    const char* caption;
    const char* value;
};

struct Page {
    const char* background;
    const char* pageText;
    const char* cardTitle;
    Line lines[4];
    const char* words;
    const char* wordPicture;
    bool first;  // the heroine's page, with the music and the arrow to the right
};

const Page kHeroine{"ProfileBack",
                    "1 / 2",
                    "BATTER  バッター",
                    {{"ポジション / POSITION", "4番バッター / Cleanup hitter"},
                     {"とくいわざ / SPECIAL", "街ごとホームラン / City-wide homer"},
                     {"すきなもの / LIKES", "ぼうし集め / Collecting hats"},
                     {"ゆめ / DREAM", "宇宙までとばす / Hit one into space"}},
                    "よろしくね！\nNice to meet you!",
                    "BatterWord15",
                    true};
const Page kPitcher{"ProfileBack2",
                    "2 / 2",
                    "PITCHER  ピッチャー",
                    {{"ポジション / POSITION", "エース / Ace pitcher"},
                     {"とくいわざ / SPECIAL", "ど真ん中ストレート / Fastball"},
                     {"にがてなもの / FEARS", "ゾンビ / Zombies"},
                     {"ゆめ / DREAM", "三振をとる / A strikeout, someday"}},
                    "打ってみな！\nHit it if you can!",
                    "PitcherWord1",
                    false};

// The character on a little round of grass, and the camera of the photo facing it.
SceneObject* buildModel(Engine& e, bool heroine) {
    SceneObject* ground = e.createObject("PhotoGround");
    ground->transform().setPosition({0, -0.05f, 0});
    ground->transform().setLocalScale({2.6f, 0.1f, 2.6f});
    ground->addComponent<platform::MeshRenderer>(platform::Primitive::Cylinder, Color{0.35f, 0.65f, 0.32f, 1});
    SceneObject* model = heroine ? scenes::buildStandingHeroine(e, {0, 0, 0}, -18, scenes::profileHeroineController())
                                 : scenes::buildStandingPitcher(e, {0, 0, 0}, -18, scenes::profilePitcherController());
    if (heroine) {
        // In the photo she wears what she wears at home.
        const std::string_view hat = game::Costume::HatName(game::HomeValues::hat);
        const std::string_view uniform = game::Costume::UniformName(game::HomeValues::cloth);
        if (SceneObject* head = model->child(game::Costume::kHeadPath); head && !hat.empty())
            if (SceneObject* h = head->child(hat)) h->setActive(true);
        if (SceneObject* u = uniform.empty() ? nullptr : model->child(uniform)) u->setActive(true);
    }
    const float eye = heroine ? 0.95f : 1.0f;
    platform::Camera* cam = scenes::kit::camera(e, "ProfileCamera", {0, eye + 0.15f, 2.2f}, {0, eye - 0.05f, 0}, 0);
    cam->targetTexture = "ProfileView";
    cam->fieldOfView = 38;
    cam->clearColor = heroine ? Color{0.98f, 0.78f, 0.62f, 1} : Color{0.62f, 0.82f, 0.98f, 1};
    return model;
}

void buildProfile(Engine& e, const Page& page) {
    if (page.first)
        e.createObject("ProfileGameManager")->addComponent<game::ProfileGameManager>();
    else
        e.createObject("ProfileGameManager")->addComponent<game::ProfileGameManager2>();
    SceneObject* model = buildModel(e, page.first);

    SceneObject* canvas = scenes::kit::canvas(e);
    scenes::kit::fill(e, canvas, "Background")->addComponent<platform::Image>(page.background)->setRaycastTarget(false);
    label(e, canvas, "TitleText", {540, 1840}, {900, 110}, "PROFILE  プロフィール", 62, Color::white());
    label(e, canvas, "PageText", {540, 1765}, {300, 60}, page.pageText, 40, Color{1, 1, 1, 0.9f});

    // The photo, its view name and the arrows that turn the character.
    SceneObject* photo = control(e, canvas, "Photo", {540, 1370}, {540, 613});
    photo->addComponent<platform::Image>("PhotoFrame")->setRaycastTarget(false);
    control(e, photo, "ProfileView", {265, 356}, {473, 473})
        ->addComponent<platform::Image>("ProfileView")
        ->setRaycastTarget(false);
    auto* status = label(e, photo, "ViewStatusText", {265, 45}, {400, 60}, "Front View", 38, kInk);
    auto* turner = e.createObject("UIManager")->addComponent<game::UIManager>();
    turner->character = model;
    turner->characterAnimator = model->getComponent<platform::Animator>();
    turner->viewStatusText = status;
    auto arrow = [&](const char* name, Vec2 at, const char* picture) {
        return scenes::kit::button(e, canvas, name, at, {84, 140}, "", {picture, Color{1, 1, 1, 0.9f}, 40});
    };
    onClick(arrow("ViewLeftButton", {335, 1420}, "ArrowLeft"), turner, &game::UIManager::LeftArrow);
    onClick(arrow("ViewRightButton", {745, 1420}, "ArrowRight"), turner, &game::UIManager::RightArrow);
    struct Action {
        const char* name;
        const char* caption;
        void (game::UIManager::*method)();
    };
    const Action actions[] = {{"IdleButton", "たつ\nSTAND", &game::UIManager::TriggerIdle},
                              {"WalkButton", "あるく\nWALK", &game::UIManager::TriggerWalk},
                              {"RunButton", "はしる\nRUN", &game::UIManager::TriggerRun},
                              {"BowButton", "おじぎ\nBOW", &game::UIManager::TriggerBow}};
    for (int i = 0; i < 4; ++i) {
        const Action& a = actions[i];
        SceneObject* b = scenes::kit::button(e, canvas, a.name, {195 + 230 * static_cast<float>(i), 990}, {210, 110},
                                             a.caption, {"ButtonBase", Color{1, 1, 1, 1}, 34});
        if (auto* text = b->child("Text")) text->getComponent<platform::Label>()->setColor(kInk);
        onClick(b, turner, a.method);
    }

    // The profile card and the words; the eye button hides them to show the photo alone.
    SceneObject* card = control(e, canvas, "ProfileBatter", {540, 640}, {960, 560});
    card->addComponent<platform::Image>("ProfileCard")->setRaycastTarget(false);
    label(e, card, "CardTitle", {480, 508}, {900, 90}, page.cardTitle, 52, kGold);
    for (int i = 0; i < 4; ++i) {
        const float y = 400 - 102 * static_cast<float>(i);
        const std::string n = std::to_string(i + 1);
        label(e, card, ("Caption" + n).c_str(), {480, y + 24}, {880, 44}, page.lines[i].caption, 30,
              Color{0.35f, 0.4f, 0.6f, 1}, TextAlignment::Left);
        label(e, card, ("Value" + n).c_str(), {480, y - 18}, {880, 56}, page.lines[i].value, 42, kInk,
              TextAlignment::Left);
    }
    SceneObject* word = control(e, canvas, "Word", {800, 1660}, {420, 221});
    word->addComponent<platform::Image>(page.wordPicture)->setRaycastTarget(false);
    label(e, word, "Text", {220, 128}, {360, 130}, page.words, 34, kInk);
    wireClick<game::ButtonScore>(scenes::kit::iconButton(e, canvas, "ScoreButton", {110, 1830}, {130, 130}, "IconEye"));

    // To the other page, pulsing.
    if (page.first)
        wireClick<game::ProfileArrowButton>(
            scenes::kit::iconButton(e, canvas, "RightButton", {1010, 1370}, {110, 190}, "ArrowRight"));
    else
        wireClick<game::ProfileArrowButton>(
            scenes::kit::iconButton(e, canvas, "LeftButton", {70, 1370}, {110, 190}, "ArrowLeft"));

    wireClick<game::ButtonPlayInProfile>(scenes::kit::button(e, canvas, "Button2", {540, 250}, {640, 160},
                                                             "PLAY  はじめる", {"PlayPlate", Color::white(), 60}));
    wireClick<game::ButtonHome>(scenes::kit::button(e, canvas, "HomeButton", {540, 90}, {420, 120}, "HOME  ホーム",
                                                    {"ButtonBase", scenes::kit::kButtonColour, 50}));

    e.createObject("BackKey")->addComponent<game::DesktopBackKey>();
}

void buildProfileScene(Engine& e) {
    buildProfile(e, kHeroine);
}
void buildProfileScene2(Engine& e) {
    buildProfile(e, kPitcher);
}

// The profile music: created by the first page when it is not playing yet; it plays on
// across the two pages and leaves by itself at home or in stage 1.
SceneObject* buildProfileBgm(Engine& e) {
    SceneObject* o = e.createObject("ProfileBGM");
    auto* source = o->addComponent<platform::AudioSource>();
    source->clip = scenes::SoundBank::clip("bgmProfile");
    source->loop = true;
    source->setVolume(0.6f);
    o->addComponent<game::DontDestroyBGM>();
    return o;
}

scenes::SceneRegistration reg("ProfileScene", buildProfileScene);
scenes::SceneRegistration reg2("ProfileScene2", buildProfileScene2);
scenes::PrefabRegistration bgm("ProfileBGM", buildProfileBgm);

}  // namespace
