// "StartingScene", the home screen: the heroine in her stored hat and uniform on the field with
// the pitcher behind her, their speech bubbles, the player's name plate, the way to play and the
// ways to the other screens, the settings panel, the first-run name panel and the desktop's
// quit question.
#include <array>
#include <cstdlib>
#include <string>
#include <utility>

#include "game/home/ButtonFitting.h"
#include "game/home/StartHuman.h"
#include "game/home/StartingGameManager.h"
#include "game/home/WordBatter.h"
#include "game/home/WordPitcher.h"
#include "game/online/ButtonChangeName.h"
#include "game/online/ButtonNameDecide.h"
#include "game/online/ButtonProfile.h"
#include "game/online/ButtonRanking.h"
#include "game/online/PlayerName.h"
#include "game/online/RankingOutbox.h"
#include "game/online/RankingServerEntry.h"
#include "game/progress/ButtonStage.h"
#include "game/settings/ButtonBGM.h"
#include "game/settings/ButtonSE.h"
#include "game/settings/ButtonSetting.h"
#include "game/settings/PrivacyButton.h"
#include "game/state/Scenes.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "scenes/characters/HomeSet.h"
#include "scenes/kit/SceneKit.h"
#include "scenes/kit/SceneRegistry.h"
#include "scenes/menus/MenuKit.h"

namespace {

using platform::Color;
using platform::Engine;
using platform::SceneObject;
using platform::TextAlignment;
using platform::Vec2;
using scenes::kit::control;
using scenes::kit::kGold;
using scenes::kit::label;
using scenes::kit::wireClick;

// Dark ink for the phrases inside the speech bubbles.
constexpr Color kInk{0.12f, 0.12f, 0.2f, 1};

// The phrases of the speech bubbles, word number k at k - 1: Japanese, then English.
constexpr std::array<const char*, 20> kBatterWords{"かっとばすよ！\nI'll knock it out!",
                                                   "今日も絶好調！\nFeeling great today!",
                                                   "ホームラン狙い！\nGoing for a homer!",
                                                   "街ごと飛ばそう\nLet's blast the city!",
                                                   "フルパワーでいくよ\nFull power!",
                                                   "タイミングが大事\nTiming is everything",
                                                   "スライダーは一番上！\nSlider to the top!",
                                                   "次のステージへ！\nOn to the next stage!",
                                                   "新しいユニフォーム欲しいな\nA new uniform?",
                                                   "この帽子、似合う？\nDoes this hat suit me?",
                                                   "ランキング1位になる！\nI'll be number one!",
                                                   "素振り100回！\n100 practice swings!",
                                                   "ゾンビも怖くない\nZombies don't scare me",
                                                   "宇宙までとばす！\nInto outer space!",
                                                   "応援よろしくね\nCheer for me!",
                                                   "ナイスピッチ！\nNice pitch!",
                                                   "もう一球！\nOne more ball!",
                                                   "ビルが崩れる音が好き\nI love the crash!",
                                                   "今日は何mいけるかな\nHow far today?",
                                                   "一緒にがんばろう！\nLet's do our best!"};
// Same length and order rule as the batter's list, since speech() takes both through one array
// type. The type fixes the length at 20: one phrase too many does not compile, while one too few
// compiles and leaves a null pointer in the last place.
constexpr std::array<const char*, 20> kPitcherWords{"打てるかな？\nCan you hit this?",
                                                    "今日の球は速いぞ\nFast ball today",
                                                    "手加減しないよ\nNo holding back",
                                                    "ど真ん中に投げるよ\nRight down the middle",
                                                    "ストライク！\nStrike!",
                                                    "肩があったまってきた\nMy arm's warmed up",
                                                    "逃げ足には自信がある\nI'm quick on my feet",
                                                    "ゾンビが来たら逃げる\nZombies? I run",
                                                    "次こそ三振だ\nStrikeout next time",
                                                    "いい当たりだね\nNice hit!",
                                                    "キャッチャーはどこ？\nWhere's the catcher?",
                                                    "ロボットに負けないぞ\nNo robot beats me",
                                                    "全力で投げる！\nFull power pitch!",
                                                    "街を壊しすぎないで\nGo easy on the city",
                                                    "グローブ新調したよ\nNew glove!",
                                                    "見送りも作戦だ\nLetting one go is fine",
                                                    "5球勝負だ\nFive balls, let's go",
                                                    "風が気持ちいい\nNice breeze today",
                                                    "変化球はないよ\nNo curveballs, promise",
                                                    "また来てね\nCome back soon"};

// The bubble's phrase in the system font: the caption follows the picture the speech
// behaviour shows ("BatterWord7" shows phrase 7).
class SpeechCaption : public platform::Behaviour {
public:
    std::string className() const override { return "SpeechCaption"; }
    // Finds the two components once and then runs update() straight away, so the phrase fits the
    // picture from the start. The label must sit on a direct child called "Text", the name
    // speech() gives it.
    void start() override {
        image_ = sceneObject().getComponent<platform::Image>();
        if (SceneObject* t = sceneObject().child("Text")) text_ = t->getComponent<platform::Label>();
        update();
    }
    // Polls the picture's name and does nothing while it is unchanged, so the label is written
    // only when the bubble changes. If the image or the label was not found, the behaviour stays
    // idle.
    void update() override {
        if (!image_ || !text_ || image_->picture() == shown_) return;
        // Remembered before the name is checked, so a picture that belongs to no phrase is looked
        // at once and not again at each update.
        shown_ = image_->picture();
        const std::string& p = shown_;
        // The name must be longer than the prefix and begin with it; anything else leaves the last
        // phrase standing.
        if (p.size() <= prefix.size() || p.compare(0, prefix.size(), prefix) != 0) return;
        // The digits after the prefix are the word number: "BatterWord7" with the prefix
        // "BatterWord" gives 7, which is index 6, "Slider to the top!". Without digits atoi gives
        // 0, and the range check below turns that away along with numbers above 20.
        const int k = std::atoi(p.c_str() + prefix.size());
        if (k >= 1 && k <= static_cast<int>(words->size())) text_->setText((*words)[static_cast<std::size_t>(k - 1)]);
    }
    // The picture names' common beginning, without the number.
    std::string prefix;
    // Points at the caller's phrases and does not own them, so they must outlive the behaviour;
    // the two lists here live as long as the program. Must be set before an update meets a
    // matching picture, because update() follows it without a null check.
    const std::array<const char*, 20>* words = nullptr;

private:
    // Both handles are filled by start() and tested at each update before use.
    platform::Handle<platform::Image> image_;
    platform::Handle<platform::Label> text_;
    // The picture name handled last; empty at first, so the first named picture counts as a
    // change.
    std::string shown_;
};

// Builds one bubble: the picture, the phrase on it, the behaviour Word that is given the picture
// names, and the SpeechCaption that follows whichever picture is showing. Picture and text meet
// only through the number in the picture's name, so prefix, picture names and phrase order have to
// stay in step.
template <class Word>
void speech(Engine& e, SceneObject* canvas, const char* name, Vec2 at, const char* prefix,
            const std::array<const char*, 20>& words) {
    SceneObject* o = control(e, canvas, name, at, {500, 263});
    // The bubble starts on picture 1 and the label below on words[0], the same phrase, so the two
    // agree before either behaviour has run.
    o->addComponent<platform::Image>(std::string(prefix) + "1")->setRaycastTarget(false);
    auto* text = label(e, o, "Text", {262, 150}, {400, 150}, words[0], 40, kInk);
    text->setRaycastTarget(false);
    auto* word = o->addComponent<Word>();
    // The names count from 1 while the array counts from 0: k = 0 gives "BatterWord1". The count
    // is WordBatter's for the pitcher too, so the images of each Word type need room for that many
    // names.
    for (int k = 0; k < game::WordBatter::kWords; ++k)
        word->images[static_cast<std::size_t>(k)] = prefix + std::to_string(k + 1);
    auto* caption = o->addComponent<SpeechCaption>();
    caption->prefix = prefix;
    // Keeps the address of the caller's array, so a temporary must not be passed as words.
    caption->words = &words;
}

// A square icon button.
SceneObject* iconButton(Engine& e, SceneObject* parent, const char* name, Vec2 at, float size, const char* icon) {
    return scenes::kit::iconButton(e, parent, name, at, {size, size}, icon);
}

// The first-run name panel. The overlay hands back its card through the pointer, and everything
// after that is placed in the card's own coordinates: x = 470 is the middle of its 940 width.
void buildNamePanel(Engine& e, SceneObject* canvas) {
    SceneObject* card = nullptr;
    scenes::menu::overlay(e, canvas, "Panel", "Panel", {940, 820}, &card);
    label(e, card, "TitleText", {470, 700}, {860, 100}, "なまえを入力してね", 64, kGold);
    label(e, card, "TitleEnglish", {470, 620}, {860, 60}, "Enter your player name", 40);
    label(e, card, "HintText", {470, 540}, {860, 60}, "ランキングにのるなまえです / shown in the ranking", 32,
          Color{0.85f, 0.88f, 1, 1});

    SceneObject* fieldObject = control(e, card, "InputField", {470, 420}, {820, 130});
    fieldObject->addComponent<platform::Image>("FieldBase");
    auto* field = fieldObject->addComponent<platform::InputField>();
    // The limit comes from PlayerName, so the field and the rest of the name code share one
    // number.
    field->setCharacterLimit(game::PlayerName::kFieldLimit);
    field->setPlaceholder("なまえ / name");

    // The line for a complaint about the name, in light red. It starts empty and switched off, so
    // nothing shows under the field until it is activated.
    SceneObject* message = control(e, card, "MessageText", {470, 300}, {880, 90});
    auto* text = message->addComponent<platform::Label>("");
    text->setFontSize(34);
    text->setColor({1, 0.55f, 0.5f, 1});
    message->setActive(false);

    SceneObject* decide = scenes::kit::button(e, card, "DecideButton", {470, 150}, {520, 150}, "決定  OK",
                                              {"PlayPlate", Color::white(), 60});
    wireClick<game::ButtonNameDecide>(decide);
}

// The ranking server's entry in the settings panel: the address, CONNECT (checks it and keeps
// it), THIS DEVICE ONLY, and the line that says what answers there.
void buildRankingServerEntry(Engine& e, SceneObject* panel) {
    // Centred at y = 560 and 560 high, the entry covers 280 to 840 of the panel. That keeps it
    // above the account button, whose top edge is at 215; a taller entry needs the neighbours
    // moved as well.
    SceneObject* entry = control(e, panel, "RankingServer", {430, 560}, {860, 560});
    // Added before the buttons because both of them call methods of this one component, instead of
    // each carrying a behaviour of its own.
    auto* server = entry->addComponent<game::RankingServerEntry>();
    label(e, entry, "Caption", {450, 500}, {780, 70}, "ランキングサーバー  RANKING SERVER", 44, Color::white(),
          TextAlignment::Left);

    SceneObject* fieldObject = control(e, entry, "AddressField", {430, 395}, {780, 110});
    fieldObject->addComponent<platform::Image>("FieldBase");
    auto* field = fieldObject->addComponent<platform::InputField>();
    // Room for any address a server has; the parser says what is wrong with a long one.
    field->setCharacterLimit(200);
    field->setPlaceholder("この端末のみ / this device only");

    // One look for both buttons; the small letters leave room for two lines of caption.
    const scenes::kit::ButtonLook look{"ButtonBase", scenes::kit::kButtonColour, 34};
    SceneObject* connect =
        scenes::kit::button(e, entry, "ConnectButton", {225, 250}, {370, 130}, "接続する\nCONNECT", look);
    scenes::kit::onClick(connect, server, &game::RankingServerEntry::Connect);
    SceneObject* local = scenes::kit::button(e, entry, "ThisDeviceButton", {630, 250}, {410, 130},
                                             "この端末のみ\nTHIS DEVICE ONLY", look);
    scenes::kit::onClick(local, server, &game::RankingServerEntry::ThisDeviceOnly);

    // Starts empty; its height of 170 leaves room for a message of several lines.
    label(e, entry, "StatusText", {430, 70}, {820, 170}, "", 34);
}

// Builds the settings panel: the two sound toggles, the ranking server's entry, the way to the
// account screen and the close button. It takes the manager because closing is the manager's job,
// so the manager must exist before this is called.
void buildSettingPanel(Engine& e, SceneObject* canvas, game::StartingGameManager* manager) {
    SceneObject* panel = control(e, canvas, "SettingPanel", {540, 1000}, {860, 1300});
    // Opaque: it is tall enough to reach over the speech bubbles.
    panel->addComponent<platform::Image>("Panel")->setColor({0.35f, 0.42f, 0.7f, 1});
    label(e, panel, "TitleText", {430, 1200}, {760, 100}, "設定  SETTINGS", 64, kGold);
    struct Row {
        const char* caption;
        const char* button;
        float y;
    };
    // The button's name does double duty here: it names the object and decides below which
    // behaviour the toggle gets.
    for (const Row& r : {Row{"音楽  MUSIC", "BGMButton", 1050}, Row{"効果音  SOUND", "SEButton", 900}}) {
        label(e, panel, (std::string(r.button) + "Caption").c_str(), {300, r.y}, {460, 100}, r.caption, 54,
              Color::white(), TextAlignment::Left);
        SceneObject* toggle = iconButton(e, panel, r.button, {680, r.y}, 130, "onImage");
        // Compared as a string_view so that the letters count; == on two plain char pointers would
        // compare addresses. Every row that is not "BGMButton" falls to the sound effects branch,
        // so a third kind of toggle needs a branch of its own.
        if (std::string_view(r.button) == "BGMButton") {
            // wireClick returns the behaviour it wired, which is then told the pictures for its
            // two states. The toggle itself is built with "onImage".
            auto* music = wireClick<game::ButtonBGM>(toggle);
            music->onImage = "onImage";
            music->offImage = "offImage";
        } else {
            auto* sound = wireClick<game::ButtonSE>(toggle);
            sound->onImage = "onImage";
            sound->offImage = "offImage";
        }
    }
    buildRankingServerEntry(e, panel);
    scenes::kit::loadOnClick(scenes::kit::button(e, panel, "AccountButton", {430, 150}, {620, 130},
                                                 "アカウント  ACCOUNT", {"ButtonBase", scenes::kit::kButtonColour, 50}),
                             std::string(game::Scenes::Loginsignin));
    // Sits on the panel's top right corner: 110 wide around (810, 1250), it reaches 5 units past
    // the 860 by 1300 panel on both sides.
    SceneObject* close = iconButton(e, panel, "CloseButton", {810, 1250}, 110, "IconClose");
    scenes::kit::onClick(close, manager, &game::StartingGameManager::ClosePanel);
}

// Creation order matters in two ways: the manager comes before whatever shows its values, and on
// the canvas later objects are drawn over earlier ones, so the panels are built last.
void buildStartingScene(Engine& e) {
    // The driver first: it loads the home values before the settings toggles show them.
    auto* manager = e.createObject("StartingGameManager")->addComponent<game::StartingGameManager>();
    // A best an earlier play could not send goes up from here once the ranking is reachable.
    e.createObject("UnsentBests")->addComponent<game::UnsentBestSender>();

    scenes::buildBallpark(e);
    // She faces us with the bat on her shoulder; the pitcher waits on the mound behind her (the
    // camera looks down -z, so +x is on the left of the screen).
    SceneObject* heroine = scenes::buildStandingHeroine(e, {0.3f, 0, 0}, -12, scenes::homeHeroineController());
    heroine->addComponent<game::StartHuman>();
    // The pitcher gets no controller. He stands 12 units from the camera along z and the heroine
    // 6.5, so perspective shows him at a little over half her scale.
    scenes::buildStandingPitcher(e, {-1.35f, 0, -5.5f}, 20, nullptr);
    platform::Camera* cam = scenes::kit::camera(e, "Main Camera", {0, 1.2f, 6.5f}, {0.1f, 0.75f, 0}, 0);
    cam->fieldOfView = 36;
    // Light blue wherever the ballpark leaves the picture open.
    cam->clearColor = {0.45f, 0.68f, 0.95f, 1};

    SceneObject* canvas = scenes::kit::canvas(e);

    // The player's name plate, and the button that changes the name.
    control(e, canvas, "NamePlate", {410, 1800}, {720, 182})
        ->addComponent<platform::Image>("NamePlate")
        ->setRaycastTarget(false);
    // "GUEST" stands here until a stored name is written over it; the id line below starts empty.
    label(e, canvas, "NameText", {480, 1826}, {520, 80}, "GUEST", 58, Color::white(), TextAlignment::Left)
        ->setRaycastTarget(false);
    label(e, canvas, "IdText", {480, 1762}, {520, 50}, "", 34, kGold, TextAlignment::Left)->setRaycastTarget(false);
    // The plate ends at x = 770, this button spans 780 to 910 and the gear 925 to 1055, so the
    // three touch areas stay apart on the 1080 wide canvas.
    wireClick<game::ButtonChangeName>(iconButton(e, canvas, "NameChangeButton", {845, 1800}, 130, "IconPencil"));
    wireClick<game::ButtonSetting>(iconButton(e, canvas, "SettingButton", {990, 1800}, 130, "IconGear"));

    // The second "BatterWord" is the picture prefix and the first is the object's name; they are
    // separate arguments that happen to be equal.
    speech<game::WordBatter>(e, canvas, "BatterWord", {300, 1460}, "BatterWord", kBatterWords);
    speech<game::WordPitcher>(e, canvas, "PitcherWord", {790, 1610}, "PitcherWord", kPitcherWords);

    SceneObject* play = scenes::kit::button(e, canvas, "StageButton", {540, 560}, {760, 190}, "PLAY  ステージへ",
                                            {"PlayPlate", Color::white(), 62});
    wireClick<game::ButtonStage>(play);

    // The ways to the other screens, each an icon with its caption under it.
    struct Way {
        const char* name;
        const char* icon;
        const char* caption;
        // Each way has a behaviour of a different type, which a table cannot hold as data. A
        // function pointer can hold the choice instead, and the lambdas below convert to it
        // because they capture nothing.
        void (*wire)(SceneObject*);
    };
    const Way ways[] = {{"FittingButton", "IconCostume", "きせかえ\nCOSTUME",
                         [](SceneObject* b) { wireClick<game::ButtonFitting>(b); }},
                        {"ProfileButton", "IconProfile", "プロフィール\nPROFILE",
                         [](SceneObject* b) { wireClick<game::ButtonProfile>(b); }},
                        {"RankingButton", "IconRanking", "ランキング\nRANKING",
                         [](SceneObject* b) { wireClick<game::ButtonRanking>(b); }},
                        {"PrivacyButton", "IconPrivacy", "プライバシー\nPRIVACY",
                         [](SceneObject* b) { wireClick<game::PrivacyButton>(b); }}};
    // The bound is written out, so it has to change together with the table: a fifth way would not
    // be built, and with only three the loop would read past the end.
    for (int i = 0; i < 4; ++i) {
        const Way& w = ways[i];
        // The columns stand at 150, 410, 670 and 930. The step of 260 is also the captions' width,
        // so neighbouring captions meet without overlapping, and the last one ends at 1060.
        const float x = 150 + 260 * static_cast<float>(i);
        w.wire(iconButton(e, canvas, w.name, {x, 300}, 170, w.icon));
        label(e, canvas, (std::string(w.name) + "Caption").c_str(), {x, 150}, {260, 100}, w.caption, 34)
            ->setRaycastTarget(false);
    }
    // The "new" badge on the costume button, shown while a new uniform waits.
    SceneObject* badge = control(e, canvas, "NewImage", {225, 385}, {150, 82});
    // The badge lies over the costume button's top right corner, so it must let touches through or
    // that corner would stop answering.
    badge->addComponent<platform::Image>("NewBadge")->setRaycastTarget(false);
    badge->setActive(false);

    // The panels follow everything else on the canvas so that they cover it, with the quit
    // question above the other two.
    buildSettingPanel(e, canvas, manager);
    buildNamePanel(e, canvas);
    scenes::menu::quitPanel(e, canvas);

    // The menus' music, carried on into the stage select.
    scenes::menu::menuMusic(e, "bgmMenu");
}

// Ties the scene's name to its builder while the program's static objects are set up; nothing else
// here calls buildStartingScene.
scenes::SceneRegistration reg("StartingScene", buildStartingScene);

}  // namespace
