// The credits, over a slowly turning sky of stars that shooting stars cross every few seconds:
//   - "EndRoll", the short credits after the last stage's fade: three pairs of name captions,
//     then the credits panel scrolls up; at its end the music fades and the home screen opens.
//   - "EndRoll2", the full credits after the ending: the same captions and panel (with more
//     room, and each library's Debian package), then the thank-you, the warning in Japanese and
//     English, and the picture of the heroine and the pitcher, until the player returns.
// The panel is the game's real credits: the Blast Batter team, and every library and font the
// game uses with its licence, read at build time from THIRD_PARTY_NOTICES.md.
#include <algorithm>
#include <string>
#include <vector>

#include "game/settings/AspectCamera.h"
#include "game/settings/ButtonReturn.h"
#include "game/settings/SkyBoxCamera.h"
#include "game/settings/TextFlash.h"
#include "game/special/DontDestroyEndingBgm.h"
#include "game/special/EndRoll.h"
#include "game/special/EndRoll2.h"
#include "game/special/ShootingStars.h"
#include "game/state/DesktopBackKey.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "scenes/ThirdPartyCredits.h"  // generated from THIRD_PARTY_NOTICES.md (ThirdPartyCredits.cmake)
#include "scenes/ending/SpaceSet.h"
#include "scenes/kit/SceneKit.h"
#include "scenes/kit/SceneRegistry.h"

namespace {

using platform::Color;
using platform::Engine;
using platform::SceneObject;
using platform::Vec2;

using scenes::kit::kGold;
constexpr Color kSoft{0.8f, 0.84f, 1, 1};
constexpr Color kLicence{0.55f, 0.85f, 1, 1};
constexpr Color kFaint{0.62f, 0.66f, 0.8f, 1};
constexpr Color kClear{1, 1, 1, 0};
// Round every letter, in the night's darkest blue: a star that passes behind a word is hidden
// by it, never read as a mark of its own between the letters.
constexpr Color kEdge{0.02f, 0.02f, 0.07f, 1};
constexpr float kEdgeWidth = 4;

constexpr float kPanelWidth = 1000;
// The foot of the screen the return button stands on: the sky's colour up to a little over the
// button (the lower 58 % of it), clearing above; the lines show above it.
constexpr float kFootHeight = 330;
constexpr float kTextWidth = 940;

// --- The credits panel -----------------------------------------------------------------------

// One entry of the panel, top to bottom: a line of text or a picture, and the room below it
// (stretched in the full credits to fill their longer scroll).
struct Entry {
    std::string text;
    float fontSize = 0;  // 0: a picture
    Color colour = Color::white();
    float gapAfter = 0;
    const char* picture = nullptr;
    float pictureSide = 0;
};

// Lines the text takes across the panel, wrapped at spaces as the text renderer wraps it: in
// the game's font a Latin letter is half a font size wide, a Japanese one a whole (and a line
// of Japanese may break anywhere).
int linesOf(const std::string& text, float fontSize) {
    int lines = 1;
    float width = 0;  // of the line so far
    float word = 0;   // of the Latin word being read
    auto place = [&](float w) {
        if (width + w > kTextWidth && width > 0) {
            ++lines;
            width = 0;
        }
        width += w;
    };
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const unsigned char ch = i < text.size() ? static_cast<unsigned char>(text[i]) : '\n';
        if ((ch & 0xc0) == 0x80) continue;  // inside a multi-byte letter
        if (ch == ' ' || ch == '\n' || ch >= 0x80) {
            place(word);
            word = 0;
        }
        if (ch == '\n') {
            if (i < text.size()) {
                ++lines;
                width = 0;
            }
        } else if (ch == ' ') {
            width += 0.5f * fontSize;
        } else if (ch >= 0x80) {
            place(fontSize);
        } else {
            word += 0.5f * fontSize;
        }
    }
    return lines;
}

float heightOf(const Entry& e) {
    return e.picture ? e.pictureSide : static_cast<float>(linesOf(e.text, e.fontSize)) * e.fontSize * 1.3f;
}

std::vector<Entry> creditEntries(bool full) {
    std::vector<Entry> out;
    auto text = [&](std::string t, float size, Color c, float gap) { out.push_back({std::move(t), size, c, gap}); };
    out.push_back({"", 0, Color::white(), 40, "LogoMark", 380});
    text("BLAST BATTER", 96, kGold, 10);
    text("ブラストバッター", 56, Color::white(), 200);

    text("STAFF  スタッフ", 48, kGold, 40);
    text("Game design and programming,\npictures, models, sound and music", 38, kSoft, 10);
    text("ゲームデザイン・プログラム\nグラフィック・モデル・サウンド・音楽", 36, kSoft, 30);
    text("the Blast Batter team", 66, Color::white(), 8);
    text("ブラストバッター制作チーム", 44, Color::white(), 60);
    text("Every picture, model, sound and tune of the game\nis drawn and synthesised by its own code.", 34, kFaint, 8);
    text("絵・モデル・効果音・音楽は、すべて\nゲーム自身のコードが描き、合成しています。", 32, kFaint, 200);

    text("BUILT WITH  使用ライブラリとフォント", 48, kGold, 60);
    for (const auto& row : scenes::credits::kThirdParty) {
        text(row.component, 58, Color::white(), 6);
        text(row.usedFor, 34, kSoft, 6);
        text(std::string("Licence: ") + row.licence, 38, kLicence, full ? 4 : 70);
        if (full) text(std::string("Debian package: ") + row.package, 30, kFaint, 70);
    }
    out.back().gapAfter = 200;

    text("Blast Batter is free software under the MIT licence.", 36, kSoft, 8);
    text("The licence texts: THIRD_PARTY_NOTICES.md,\nand each library's Debian package.", 32, kFaint, 40);
    text("© 2026 the Blast Batter team", 44, Color::white(), 0);
    return out;
}

// The panel "Canvas/Panel": its top edge starts at canvas y `startTop` and the credits hang
// below it; the gaps between the entries stretch or shrink so the whole list is `height` tall.
// Returns the panel.
SceneObject* creditsPanel(Engine& e, SceneObject* canvas, bool full, float startTop, float height) {
    std::vector<Entry> entries = creditEntries(full);
    float fixed = 0, gaps = 0;
    for (const Entry& en : entries) fixed += heightOf(en), gaps += en.gapAfter;
    // Closer together for a short roll, farther apart for a long one; never crowded.
    const float stretch = std::max(0.5f, (height - fixed) / gaps);

    SceneObject* panel = e.createObject("Panel", canvas);
    auto* rt = panel->addComponent<platform::RectTransform>();
    rt->setAnchors({0.5f, 0}, {0.5f, 0});
    rt->setPivot({0.5f, 1});
    rt->setSizeDelta({kPanelWidth, height});
    rt->setAnchoredPosition({0, startTop});

    float y = height;  // from the panel's top, in its own units (origin at its lower left)
    int n = 0;
    for (const Entry& en : entries) {
        const float h = heightOf(en);
        const Vec2 centre{kPanelWidth / 2, y - h / 2};
        const std::string name = "Credit" + std::to_string(n++);
        if (en.picture) {
            scenes::kit::control(e, panel, name.c_str(), centre, {h, h})
                ->addComponent<platform::Image>(en.picture)
                ->setRaycastTarget(false);
        } else {
            platform::Label* l =
                scenes::kit::label(e, panel, name.c_str(), centre, {kTextWidth, h}, en.text, en.fontSize, en.colour);
            l->setRaycastTarget(false);
            l->setOutline(kEdge, kEdgeWidth);
        }
        y -= h + en.gapAfter * stretch;
    }
    return panel;
}

// --- The rest of both credits ----------------------------------------------------------------

// The sky: a camera inside a shell of stars, turning slowly about its own x.
void starSky(Engine& e) {
    platform::Camera* cam = scenes::kit::camera(e, "SkyCamera", {0, 0, 0}, {0, 0.25f, 1}, 0);
    cam->farClip = 600;
    cam->clearColor = {0.02f, 0.02f, 0.07f, 1};
    cam->sky = platform::Camera::Sky{{0.01f, 0.01f, 0.05f, 1}, {0.09f, 0.06f, 0.2f, 1}};
    cam->fogDensity = 0.0001f;
    cam->sceneObject().addComponent<game::SkyBoxCamera>();
    cam->sceneObject().addComponent<game::AspectCamera>();
    scenes::starShell(e, {0, 0, 0}, 300, 500, 8500);
}

// The shooting stars, first on the canvas: under everything else.
void shootingStars(Engine& e, SceneObject* canvas) {
    SceneObject* sky = scenes::kit::fill(e, canvas, "ShootingStars");
    for (int i = 0; i < game::ShootingStars::kStreaks; ++i) {
        auto* img = scenes::kit::control(e, sky, ("Streak" + std::to_string(i)).c_str(), {0, 0},
                                         game::ShootingStars::kStreakSize)
                        ->addComponent<platform::Image>("ShootingStar");
        img->setRaycastTarget(false);
        img->setEnabled(false);
    }
    sky->addComponent<game::ShootingStars>();
}

// A caption made transparent: the credits fade it in when its time comes.
platform::Label* caption(Engine& e, SceneObject* canvas, const char* name, float y, float height, const char* text,
                         float size) {
    platform::Label* l = scenes::kit::label(e, canvas, name, {540, y}, {1000, height}, text, size, kClear);
    l->setRaycastTarget(false);
    l->setOutline(kEdge, kEdgeWidth);
    return l;
}

// The six name captions, in three pairs: what was done, and who did it.
void nameCaptions(Engine& e, SceneObject* canvas) {
    struct Pair {
        const char* first;
        const char* second;
        const char* role;
        const char* who;
    };
    const Pair pairs[] = {
        {"NameText", "NameText_2", "ゲームデザイン・プログラム\nGAME DESIGN & PROGRAMMING",
         "the Blast Batter team\nブラストバッター制作チーム"},
        {"NameText2", "NameText2_2", "グラフィック・サウンド・音楽\nPICTURES, SOUND & MUSIC",
         "the Blast Batter team\nブラストバッター制作チーム"},
        {"NameText3", "NameText3_2", "スペシャルサンクス\nSPECIAL THANKS",
         "and you, for playing!\nそして、遊んでくれたあなた"},
    };
    for (const Pair& p : pairs) {
        caption(e, canvas, p.first, 1130, 180, p.role, 52);
        caption(e, canvas, p.second, 900, 200, p.who, 60);
    }
}

// The return button in the lower right, its caption pulsing, on the foot of the sky that the
// lines come up out of, so it never stands over one; Escape on the desktop presses it.
void returnButton(Engine& e, SceneObject* canvas) {
    scenes::kit::control(e, canvas, "Foot", {540, kFootHeight / 2}, {1080, kFootHeight})
        ->addComponent<platform::Image>("CreditsFoot")
        ->setRaycastTarget(false);
    SceneObject* b = scenes::kit::button(e, canvas, "ReturnButton", {890, 110}, {340, 120}, "もどる  RETURN",
                                         {"ButtonBase", {0.25f, 0.3f, 0.6f, 1}, 44});
    scenes::kit::wireClick<game::ButtonReturn>(b);
    if (SceneObject* text = b->child("Text")) text->addComponent<game::TextFlash>();
    e.createObject("BackKey")->addComponent<game::DesktopBackKey>()->homeButtons = {"Canvas/ReturnButton"};
}

void endingMusic(Engine& e) {
    scenes::kit::music(e, "bgmEnding")->sceneObject().addComponent<game::DontDestroyEndingBgm>();
}

// The short credits scroll 100 units a second from their start to y 7000: the panel's top
// starts at the screen's foot, and the list ends at mid-screen when the scroll stops.
constexpr float kEndRollStart = 0;
constexpr float kEndRollHeight = game::EndRoll::kPanelEnd - kEndRollStart - 1000;
// The full credits scroll 150 a second to y 11000; the list's last line has just left the top
// when the thank-you comes.
constexpr float kEndRoll2Start = 0;
constexpr float kEndRoll2Height = game::EndRoll2::kPanelEnd - kEndRoll2Start - 1920 - 120;

void buildEndRoll(Engine& e) {
    starSky(e);
    SceneObject* canvas = scenes::kit::canvas(e);
    shootingStars(e, canvas);
    nameCaptions(e, canvas);
    creditsPanel(e, canvas, false, kEndRollStart, kEndRollHeight);
    returnButton(e, canvas);
    endingMusic(e);
    e.createObject("EndRoll")->addComponent<game::EndRoll>();
}

void buildEndRoll2(Engine& e) {
    starSky(e);
    SceneObject* canvas = scenes::kit::canvas(e);
    shootingStars(e, canvas);
    nameCaptions(e, canvas);
    creditsPanel(e, canvas, true, kEndRoll2Start, kEndRoll2Height);
    caption(e, canvas, "ThankYouText", 1000, 300, "THANK YOU FOR PLAYING!\nプレイしてくれてありがとう！", 58);
    caption(e, canvas, "WarningJPText", 1130, 200,
            "よい子はマネしないでね！\n人や建物にむけてボールを打たないでください。", 40);
    caption(e, canvas, "WarningText", 880, 200, "Don't try this at home!\nNever hit a ball at people or buildings.",
            46);
    auto* chara = scenes::kit::control(e, canvas, "CharaImage", {540, 1020}, {820, 820})
                      ->addComponent<platform::Image>("EndingChara");
    chara->setColor(kClear);
    chara->setRaycastTarget(false);
    returnButton(e, canvas);
    endingMusic(e);
    e.createObject("EndRoll2")->addComponent<game::EndRoll2>();
}

scenes::SceneRegistration endRoll("EndRoll", buildEndRoll);
scenes::SceneRegistration endRoll2("EndRoll2", buildEndRoll2);

}  // namespace
