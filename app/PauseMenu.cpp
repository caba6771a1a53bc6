/*
 * Turns menu input into a resume, a quit or nothing, and describes the menu as boxes and texts for
 * the window to draw. itemRect() is the one source of the button layout: itemAt() tests the
 * pointer against it and overlay() draws from it, so a button is hit where it is seen. Between
 * calls handle() keeps the selection and the button a press began on; overlay() reads the
 * selection to light one button.
 */
#include "app/PauseMenu.h"

#include <cstdio>

namespace app {

namespace {
constexpr float kWidth = 1080;  // the canvas width
constexpr float kButtonWidth = 600, kButtonHeight = 150;
const char* const kCaptions[] = {"RESUME", "QUIT"};
const char* const kJapanese[] = {"つづける", "やめる"};
}  // namespace

// Centred across the canvas: x = (1080 - 600) / 2 = 240. RESUME spans y 825 to 975 and QUIT 605 to
// 755, so the two do not overlap and the order itemAt() tries them in does not matter.
platform::Rect PauseMenu::itemRect(int item) {
    const float cy = item == kResume ? 900.0f : 680.0f;
    return {(kWidth - kButtonWidth) * 0.5f, cy - kButtonHeight * 0.5f, kButtonWidth, kButtonHeight};
}

int PauseMenu::itemAt(platform::Vec2 p) {
    for (int i = 0; i < kItems; ++i)
        if (itemRect(i).contains(p)) return i;
    return -1;
}

PauseMenu::Action PauseMenu::handle(const platform::LiveInput::MenuInput& in) {
    using Kind = platform::LiveInput::MenuInput::Kind;
    auto choose = [](int item) { return item == kQuit ? Action::Quit : Action::Resume; };
    switch (in.kind) {
    case Kind::Toggle:
    case Kind::Back:
        return Action::Resume;
    case Kind::Activate:
        return choose(selected_);
    case Kind::Up:
        // Adding kItems - 1 instead of subtracting 1 keeps the left side of % from going negative:
        // from RESUME, (0 + 2 - 1) % 2 gives QUIT.
        selected_ = (selected_ + kItems - 1) % kItems;
        return Action::None;
    case Kind::Down:
        selected_ = (selected_ + 1) % kItems;
        return Action::None;
    case Kind::PointerMove:
        // Off the buttons the selection stays as it was, so Activate still has a button to act on.
        if (int i = itemAt(in.position); i >= 0) selected_ = i;
        return Action::None;
    case Kind::PointerDown:
        pressed_ = itemAt(in.position);
        if (pressed_ >= 0) selected_ = pressed_;
        return Action::None;
    case Kind::PointerUp: {
        // A press that slid off its button chooses nothing, as with the game's buttons.
        const int at = itemAt(in.position), began = pressed_;
        // Cleared on every release, so an old press cannot pair with a later release.
        pressed_ = -1;
        // Both are -1 when press and release miss the buttons; without the first test they would
        // match, and choose(-1) would resume.
        return at >= 0 && at == began ? choose(at) : Action::None;
    }
    }
    return Action::None;
}

platform::Overlay PauseMenu::overlay() const {
    platform::Overlay o;
    // The game's own looks ("Panel", "Button"), drawn plain when they are not registered.
    o.dim = {0.02f, 0.03f, 0.08f, 0.5f};
    o.boxes.push_back({{100, 430, kWidth - 200, 980}, {1, 1, 1, 1}, "Panel"});
    o.texts.push_back({"PAUSED", {0, 1150, kWidth, 200}, 170, {1, 0.85f, 0.15f, 1}});
    o.texts.push_back({"ポーズ中", {0, 1075, kWidth, 80}, 60, {1, 0.93f, 0.6f, 1}});
    for (int i = 0; i < kItems; ++i) {
        const platform::Rect r = itemRect(i);
        const bool on = i == selected_;
        // Pushed before the face and 12 units larger on each side, so it shows as a border around
        // the selected button.
        if (on) o.boxes.push_back({{r.x - 12, r.y - 12, r.width + 24, r.height + 24}, {1, 0.85f, 0.15f, 1}, "Button"});
        const platform::Color face =
            i == kResume ? platform::Color{0.2f, 0.7f, 0.3f, 1} : platform::Color{0.85f, 0.3f, 0.25f, 1};
        const float k = on ? 1.0f : 0.62f;
        o.boxes.push_back({r, {face.r * k, face.g * k, face.b * k, 1}, "Button"});
        const platform::Color ink{1, 1, 1, on ? 1.0f : 0.75f};
        o.texts.push_back({kJapanese[i], {r.x, r.y + r.height * 0.55f, r.width, r.height * 0.4f}, 44, ink});
        o.texts.push_back({kCaptions[i], {r.x, r.y + r.height * 0.08f, r.width, r.height * 0.5f}, 64, ink});
    }
    const platform::Color help{0.85f, 0.88f, 1, 0.9f};
    o.texts.push_back({"P・Esc・Start でつづける / P, Esc, Start: resume", {0, 530, kWidth, 56}, 32, help});
    o.texts.push_back({"↑↓ でえらんで Enter・A で決定 / Up, Down, then Enter or A", {0, 470, kWidth, 56}, 30, help});
    if (framesPerSecond_ > 0) {
        char rate[48];
        std::snprintf(rate, sizeof rate, "%.0f FPS", framesPerSecond_);
        o.texts.push_back({rate, {kWidth - 330, 1800, 300, 80}, 44, help});
    }
    return o;
}

}  // namespace app
