/*
 * Provides what a costume screen needs to offer locked uniforms: the padlock picture, a lock with
 * its touch area for each slot, the two dialogs and the object that carries the video reward. The
 * caller places one lock per slot with lock() and builds the dialogs once with panels(), which
 * leaves both hidden. The behaviours wired to the buttons do the rest, so this code holds no state
 * of its own.
 */
#include "scenes/menus/UnlockKit.h"

#include <string>

#include "game/home/ButtonGetCostume.h"
#include "game/home/ButtonLock.h"
#include "game/home/GoogleAdmobReward.h"
#include "game/home/VideoErrorButton.h"
#include "platform/render/PictureRegistry.h"
#include "platform/ui/Image.h"
#include "scenes/kit/SceneKit.h"
#include "scenes/pictures/PictureKit.h"

namespace scenes::unlock {

namespace {

using platform::Color;
using platform::Engine;
using platform::PictureCanvas;
using platform::SceneObject;
using platform::Vec2;
using scenes::pictures::rgb;

// A locked slot: the uniform shows dimly through, a padlock on it and a small play mark
// saying a video opens it.
void drawLock(PictureCanvas& c) {
    const float W = static_cast<float>(c.width()), H = static_cast<float>(c.height());
    // Only partly opaque, so the uniform behind stays visible.
    c.rect(0, 0, W, H, rgb(0x0b1020, 0.62f), 14);
    c.ring(W * 0.5f, H * 0.4f, W * 0.16f, W * 0.055f, rgb(0xe5e7eb));
    // Painted after the ring and starting at the ring's centre height, the body hides its lower
    // half and leaves the shackle. On the 160 by 200 canvas the ring is centred at (80, 80) and
    // the body begins at y = 80.
    c.rect(W * 0.27f, H * 0.4f, W * 0.46f, H * 0.32f, rgb(0xfacc15), W * 0.05f);
    c.rect(W * 0.3f, H * 0.42f, W * 0.4f, H * 0.08f, rgb(0xffffff, 0.3f), W * 0.03f);
    c.disc(W * 0.5f, H * 0.53f, W * 0.05f, rgb(0x78350f));
    c.rect(W * 0.482f, H * 0.53f, W * 0.036f, H * 0.11f, rgb(0x78350f));
    // The play mark, bottom right.
    c.disc(W * 0.8f, H * 0.83f, W * 0.13f, rgb(0xdc2626));
    // The corners average to about (0.8, 0.83), the disc's centre, so the triangle looks centred.
    c.polygon({{W * 0.76f, H * 0.77f}, {W * 0.87f, H * 0.83f}, {W * 0.76f, H * 0.89f}}, rgb(0xffffff));
}

// lock() asks for the picture by this name, so the two strings must match.
const platform::PictureRegistration kLock("UniformLock", 160, 200, drawLock);

constexpr Color kQuestion{1, 1, 1, 1};
constexpr Color kYes{0.1f, 0.6f, 0.3f, 1};
constexpr Color kNo{0.45f, 0.47f, 0.55f, 1};

// Returns the cover, not the window, so that switching it off hides the whole dialog. Callers
// fetch the box as the child "Window".
SceneObject* dialog(Engine& e, SceneObject* canvas, const char* name, Vec2 size) {
    // A dim cover over the whole screen takes the touches meant for what lies behind.
    SceneObject* panel = kit::fill(e, canvas, name);
    panel->addComponent<platform::Image>()->setColor({0, 0, 0, 0.55f});
    SceneObject* box = kit::control(e, panel, "Window", {540, 960}, size);
    box->addComponent<platform::Image>("Panel");
    return panel;
}

}  // namespace

// The slot number ends both names: slot 3 makes "LockImage3" and "LockButton3".
void lock(Engine& e, SceneObject* content, int slot, Vec2 center, Vec2 size) {
    const std::string n = std::to_string(slot);
    kit::control(e, content, ("LockImage" + n).c_str(), center, size)
        ->addComponent<platform::Image>("UniformLock")
        ->setRaycastTarget(false);
    // The button is the touch area over the lock; it draws nothing of its own.
    SceneObject* button = kit::control(e, content, ("LockButton" + n).c_str(), center, size);
    button->addComponent<platform::Image>()->setColor(Color::clear());
    // A plain control has no Button, so it is added before the click is wired.
    button->addComponent<platform::Button>();
    kit::wireClick<game::ButtonLock>(button);
}

// Texts use the window's coordinates but buttons the screen's: the window's bottom is at 960 - 280
// = 680, so a button at y = 790 stands 110 above it.
void panels(Engine& e, SceneObject* canvas) {
    SceneObject* ask = dialog(e, canvas, "LockPanel", {900, 560});
    SceneObject* window = ask->child("Window");
    // Japanese first, as every question of the game asks it.
    kit::label(e, window, "QuestionTextJa", {450, 420}, {820, 120}, "動画を見てこのユニフォームを解放しますか？", 44,
               kQuestion);
    kit::label(e, window, "QuestionText", {450, 320}, {820, 80}, "Watch a short video to unlock this uniform?", 36,
               {0.88f, 0.92f, 1.0f, 1});
    kit::wireClick<game::ButtonGetCostume>(
        kit::button(e, ask, "YesButton", {330, 790}, {330, 130}, kit::kYes, {"ButtonBase", kYes, 52}));
    kit::wireClick<game::ButtonGetCostume>(
        kit::button(e, ask, "NoButton", {750, 790}, {330, 130}, kit::kNo, {"ButtonBase", kNo, 52}));

    SceneObject* error = dialog(e, canvas, "ErrorPanel", {900, 560});
    SceneObject* errorWindow = error->child("Window");
    kit::label(e, errorWindow, "MessageTextJa", {450, 420}, {820, 120},
               "いま見られる動画がありません。\nこのユニフォームをプレゼントします！", 42, kQuestion);
    kit::label(e, errorWindow, "MessageText", {450, 300}, {820, 110},
               "No video is ready right now.\nThis uniform is yours anyway!", 38, {0.88f, 0.92f, 1.0f, 1});
    kit::wireClick<game::VideoErrorButton>(
        kit::button(e, error, "Button", {540, 790}, {360, 130}, "OK", {"ButtonBase", kYes, 56}));

    // Both dialogs start hidden.
    ask->setActive(false);
    error->setActive(false);
}

SceneObject* reward(Engine& e) {
    SceneObject* o = e.createObject("Reward");
    o->addComponent<game::GoogleAdmobReward>();
    return o;
}

}  // namespace scenes::unlock
