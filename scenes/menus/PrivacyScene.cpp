// "PrivacyScene": the game's privacy notice, in English and Japanese: what it keeps on the
// device, what goes to a ranking server and only when one is set, and that it tracks nothing.
// The home button leads back.
#include <string>

#include "game/state/DesktopBackKey.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "scenes/kit/SceneKit.h"
#include "scenes/kit/SceneRegistry.h"
#include "scenes/menus/MenuKit.h"

namespace {

using platform::Color;
using platform::Engine;
using platform::SceneObject;
using platform::TextAlignment;
using platform::Vec2;

constexpr Color kHeading{0.55f, 0.8f, 1.0f, 1};
constexpr Color kBody{1, 1, 1, 1};
constexpr Color kBodyJa{0.88f, 0.92f, 1.0f, 1};

struct Card {
    const char* name;
    const char* heading;
    const char* english;
    const char* japanese;
    int englishLines, japaneseLines;  // as wrapped at the card's width
};

// The notice itself. The settings file, the local ranking and the backend identity live in
// the data directory (SettingsStore, the embedded backend, the backend client); the ranking
// client sends the name with its tag and the stage's best points; accounts send their user
// name and password only to sign up and log in. The ads are the house network's
// (platform/ads/HouseAds), which makes them on the device and sends nothing.
const Card kCards[] = {
    {"DeviceCard", "ON THIS DEVICE  /  この端末に保存するもの",
     "Kept only in this game's data folder: your progress and unlocks, your best points per stage, "
     "your name with its ID tag, your costume and the music and sound switches (the settings file); "
     "the local ranking while no server is set; and a random key for the ranking service.",
     "このゲームのデータフォルダにだけ保存します：進行状況、ステージごとのベストスコア、"
     "IDタグ付きの名前、衣装、音楽と効果音の設定（設定ファイル）、サーバー未設定時のローカルランキング、"
     "ランキング用のランダムなキー。",
     6, 4},
    {"ServerCard", "RANKING SERVER  /  ランキングサーバー",
     "Only when a ranking server is set with --backend: your name with its ID tag, your best points "
     "per stage and the random key are sent to it. An account's user name and password go there "
     "only if you sign up or log in.",
     "ランキングサーバーを「--backend」で設定したときだけ、IDタグ付きの名前、ステージごとのベストスコア、"
     "ランダムなキーを送ります。アカウントのユーザー名とパスワードは、登録・ログインしたときだけ送ります。",
     5, 4},
    {"NothingElseCard", "NOTHING ELSE  /  それ以外はなし",
     "No tracking, no analytics, no advertising identifiers, no other personal data. The ads are the game's "
     "own house ads, made on this device: they send nothing anywhere.",
     "追跡・解析・広告IDは使わず、他の個人情報も集めません。広告はこのゲーム自身の広告で、どこにも何も送りません。", 4,
     2},
};

// Canvas units.
constexpr float kLine = 37;     // one wrapped line of body text
constexpr float kPadding = 28;  // inside a card, above and below
constexpr float kHeadingHeight = 58;
constexpr float kParagraphGap = 18;
constexpr float kCardGap = 24;
constexpr float kCardsTop = 1650;
constexpr float kTextWidth = 920;

void buildPrivacyScene(Engine& e) {
    SceneObject* canvas = scenes::kit::canvas(e);
    scenes::kit::fill(e, canvas, "Background")->addComponent<platform::Image>("PrivacyBack")->setRaycastTarget(false);

    scenes::kit::control(e, canvas, "ShieldImage", {150, 1755}, {160, 176})
        ->addComponent<platform::Image>("PrivacyShield")
        ->setRaycastTarget(false);
    scenes::kit::label(e, canvas, "TitleText", {640, 1800}, {760, 110}, "PRIVACY", 96, scenes::kit::kGold,
                       TextAlignment::Left);
    scenes::kit::label(e, canvas, "SubtitleText", {640, 1710}, {760, 70}, "プライバシーについて", 52,
                       scenes::kit::kGold, TextAlignment::Left);

    float top = kCardsTop;
    for (const Card& c : kCards) {
        const float en = kLine * static_cast<float>(c.englishLines), ja = kLine * static_cast<float>(c.japaneseLines);
        const float height = kPadding + kHeadingHeight + en + kParagraphGap + ja + kPadding;
        SceneObject* card = scenes::kit::control(e, canvas, c.name, {540, top - height / 2}, {1000, height});
        auto* back = card->addComponent<platform::Image>("Panel");
        back->setColor({1, 1, 1, 0.92f});
        back->setRaycastTarget(false);
        // From the card's top down: heading, English, Japanese.
        float y = height - kPadding;
        scenes::kit::label(e, card, "HeadingText", {500, y - kHeadingHeight / 2}, {kTextWidth, kHeadingHeight},
                           c.heading, 40, kHeading, TextAlignment::Left);
        y -= kHeadingHeight;
        scenes::kit::label(e, card, "EnglishText", {500, y - en / 2}, {kTextWidth, en}, c.english, 33, kBody,
                           TextAlignment::TopLeft);
        y -= en + kParagraphGap;
        scenes::kit::label(e, card, "JapaneseText", {500, y - ja / 2}, {kTextWidth, ja}, c.japanese, 32, kBodyJa,
                           TextAlignment::TopLeft);
        top -= height + kCardGap;
    }

    scenes::menu::homeButton(e, canvas, {540, 180});
    e.createObject("BackKey")->addComponent<game::DesktopBackKey>();  // Escape on the desktop goes home
}

scenes::SceneRegistration reg("PrivacyScene", buildPrivacyScene);

}  // namespace
