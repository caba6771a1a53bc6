// The account screens: "Loginsignin" (user name, masked password, log in or sign up) and
// "LogOut" (who is logged in, and the way out). Both show the logged-in user at the top and
// the outcome of the last request in their status line "Debug_Text", and lead home.
#include <string>

#include "game/online/Loginsignin.h"
#include "game/online/Logout.h"
#include "game/online/getCurrentUser.h"
#include "game/state/DesktopBackKey.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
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
using scenes::kit::control;
using scenes::kit::label;

using scenes::kit::kGold;
constexpr Color kSoft{0.85f, 0.9f, 1.0f, 1};
constexpr Color kStatus{1.0f, 0.93f, 0.7f, 1};

// The longest user name the backend takes; passwords are 8 to 256 bytes there, and a field of
// 64 characters holds any a player types.
constexpr int kUserNameLimit = 32;
constexpr int kPasswordLimit = 64;

// The frame both account screens share: only the title differs. It returns the canvas, which the
// builders use as the parent of their other controls.
SceneObject* screen(Engine& e, const char* title) {
    SceneObject* canvas = scenes::kit::canvas(e);
    scenes::kit::fill(e, canvas, "Background")->addComponent<platform::Image>("AccountBack")->setRaycastTarget(false);
    label(e, canvas, "TitleText", {540, 1800}, {1000, 110}, title, 80, kGold);
    label(e, canvas, "SubtitleText", {540, 1715}, {1000, 60},
          "ランキング名とは別のアカウント / separate from the ranking name", 28, kSoft);
    return canvas;
}

// "CurrentUser_Text" with the plain words under it, and the behaviour that keeps both current.
void currentUser(Engine& e, SceneObject* canvas, float y) {
    // The arrow binds tighter than the ampersand, so this is the address of the object that holds
    // the label, not of the label. The two lines sit around y: for 1600 their centres are at 1622
    // and 1566.
    SceneObject* text = &label(e, canvas, "CurrentUser_Text", {540, y + 22}, {860, 60}, "", 34, kSoft)->sceneObject();
    SceneObject* words = &label(e, canvas, "CurrentUser_Words", {540, y - 34}, {960, 60}, "", 40)->sceneObject();
    auto* current = e.createObject("CurrentUser")->addComponent<game::getCurrentUser>();
    current->CurrentUser_Text = text;
    current->CurrentUser_Words = words;
}

// The status line, and the same in English under it; `*english` gets the second.
SceneObject* status(Engine& e, SceneObject* canvas, float y, SceneObject** english) {
    // The two boxes stay apart: the first reaches down to y - 35 and the English one up to y - 37,
    // so 445 and 443 for a y of 480. The english pointer is written without a test and must not be
    // null.
    auto* text = label(e, canvas, "Debug_Text", {540, y + 30}, {1000, 130}, "", 38, kStatus);
    text->setRaycastTarget(false);
    auto* en = label(e, canvas, "Debug_TextEnglish", {540, y - 62}, {1000, 50}, "", 32, kSoft);
    en->setRaycastTarget(false);
    *english = &en->sceneObject();
    return &text->sceneObject();
}

// Makes a caption and, below it, an object with both the box picture and the input component, and
// returns that object rather than the InputField. The caption clears the box by 15 units: at y =
// 1330 the box ends at 1390 and the caption begins at 1405. The caption object's name is derived
// from the field's, such as "UserNameCaption".
SceneObject* field(Engine& e, SceneObject* canvas, const char* name, float y, const char* caption, const char* hint,
                   int limit, bool password) {
    label(e, canvas, (std::string(name) + "Caption").c_str(), {540, y + 105}, {820, 60}, caption, 40, kSoft,
          TextAlignment::Left);
    SceneObject* o = control(e, canvas, name, {540, y}, {820, 120});
    o->addComponent<platform::Image>("FieldBase");
    auto* f = o->addComponent<platform::InputField>();
    // Only the upper limit is set on the field; the shortest length appears just in the hint text.
    f->setCharacterLimit(limit);
    f->setPlaceholder(hint);
    f->setPassword(password);
    return o;
}

// T is deduced from both the target and the action, so the two must name the same class, and the
// action takes no arguments and returns nothing.
template <class T>
void onClick(SceneObject* button, T* target, void (T::*action)()) {
    // The listener holds a handle instead of the bare pointer, so a click after the target is gone
    // does nothing.
    platform::Handle<T> h = target;
    button->getComponent<platform::Button>()->onClick.addListener([h, action] {
        if (h) (h.get()->*action)();
    });
}

void buildLoginsignin(Engine& e) {
    SceneObject* canvas = screen(e, "ACCOUNT  アカウント");
    currentUser(e, canvas, 1600);
    SceneObject* user = field(e, canvas, "UserName", 1330, "ユーザー名  USER NAME", "1〜32文字 / 1 to 32 characters",
                              kUserNameLimit, false);
    SceneObject* pass = field(e, canvas, "PassWord", 1080, "パスワード  PASSWORD", "8文字以上 / 8 characters or more",
                              kPasswordLimit, true);
    SceneObject* logIn = scenes::kit::button(e, canvas, "LogInButton", {540, 850}, {620, 140}, "ログイン  LOG IN",
                                             {"ButtonBase", scenes::kit::kButtonColour, 54});
    SceneObject* signUp = scenes::kit::button(e, canvas, "SignUpButton", {540, 680}, {620, 140}, "新規登録  SIGN UP",
                                              {"ButtonBase", Color{0.2f, 0.62f, 0.35f, 1}, 54});
    // Null only until status() fills it in, so that call has to come before the account component
    // is given its labels.
    SceneObject* english = nullptr;
    SceneObject* debug = status(e, canvas, 480, &english);
    scenes::menu::homeButton(e, canvas, {540, 150}, {420, 130});

    // One component serves both buttons. It is created after the controls because it is handed the
    // objects of the two fields and the two status lines, which must exist by then.
    auto* account = e.createObject("Account")->addComponent<game::Loginsignin>();
    account->UserName = user;
    account->PassWord = pass;
    account->Debug_Text = debug;
    account->Debug_TextEnglish = english;
    onClick(logIn, account, &game::Loginsignin::Login);
    // SIGN UP calls Signin and LOG IN calls Login; the names are close enough to swap by mistake.
    onClick(signUp, account, &game::Loginsignin::Signin);
    e.createObject("BackKey")->addComponent<game::DesktopBackKey>();  // Escape on the desktop goes home
}

void buildLogOut(Engine& e) {
    SceneObject* canvas = screen(e, "LOG OUT  ログアウト");
    // A card with who is logged in.
    SceneObject* card = control(e, canvas, "UserCard", {540, 1360}, {900, 440});
    // The icon, the user lines and the hint are children of the canvas, not of the card, so moving
    // the card means moving them too. The card spans heights 1140 to 1580, and they fill 1165 to
    // 1555 of it.
    card->addComponent<platform::Image>("Panel")->setColor({0.55f, 0.62f, 0.9f, 0.95f});
    control(e, canvas, "UserIcon", {540, 1480}, {150, 150})
        ->addComponent<platform::Image>("IconProfile")
        ->setRaycastTarget(false);
    currentUser(e, canvas, 1340);
    label(e, canvas, "HintText", {540, 1220}, {860, 110},
          "ログアウトすると、この端末のログインが終わります\nLogging out ends this device's log-in", 32, kSoft);
    SceneObject* out = scenes::kit::button(e, canvas, "LogOutButton", {540, 950}, {620, 140}, "ログアウト  LOG OUT",
                                           {"ButtonBase", Color{0.85f, 0.3f, 0.25f, 1}, 54});
    SceneObject* english = nullptr;
    SceneObject* debug = status(e, canvas, 740, &english);
    scenes::menu::homeButton(e, canvas, {540, 150}, {420, 130});

    auto* logout = e.createObject("Account")->addComponent<game::Logout>();
    logout->Debug_Text = debug;
    logout->Debug_TextEnglish = english;
    onClick(out, logout, &game::Logout::Logout_user);
    e.createObject("BackKey")->addComponent<game::DesktopBackKey>();
}

// Nothing calls the builders directly: constructing these objects lists them under the names by
// which the scenes are loaded, so a renamed scene needs its callers changed as well.
scenes::SceneRegistration loginsignin("Loginsignin", buildLoginsignin);
scenes::SceneRegistration logOut("LogOut", buildLogOut);

}  // namespace
