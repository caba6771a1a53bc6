// The pause menu's answers to keys, buttons and the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/PauseMenu.h"
#include "tests/support/Languages.h"

namespace {

using app::PauseMenu;
using Action = PauseMenu::Action;
using Kind = platform::LiveInput::MenuInput::Kind;

// A key input leaves the position empty; inputs that need a place on the menu are built with at().
platform::LiveInput::MenuInput key(Kind k) {
    return {k, {}};
}
// Aims at the centre of the item's rectangle, so a case stays right if the layout moves. `dx`
// shifts the point sideways in canvas units, which is how a case presses beside a button at the
// same height.
platform::LiveInput::MenuInput at(Kind k, int item, float dx = 0) {
    const platform::Rect r = PauseMenu::itemRect(item);
    return {k, {r.center().x + dx, r.center().y}};
}

TEST(PauseMenu, KeysAndPointerChooseResumeOrQuit) {
    // `last` is the answer to the final input only; every input before it has to answer None.
    struct Case {
        const char* what;
        std::vector<platform::LiveInput::MenuInput> inputs;
        Action last;
    };
    // A click is a PointerDown and a PointerUp, and the answer comes with the release: the press
    // alone must give None, and so must a release on another item than the one pressed.
    const Case cases[] = {
        {"the pause key again", {key(Kind::Toggle)}, Action::Resume},
        {"back", {key(Kind::Back)}, Action::Resume},
        {"choose at once: RESUME is selected first", {key(Kind::Activate)}, Action::Resume},
        {"down, choose", {key(Kind::Down), key(Kind::Activate)}, Action::Quit},
        {"up wraps round to QUIT", {key(Kind::Up), key(Kind::Activate)}, Action::Quit},
        {"down twice is back on RESUME", {key(Kind::Down), key(Kind::Down), key(Kind::Activate)}, Action::Resume},
        {"back from QUIT still resumes", {key(Kind::Down), key(Kind::Back)}, Action::Resume},
        {"a click on QUIT",
         {at(Kind::PointerDown, PauseMenu::kQuit), at(Kind::PointerUp, PauseMenu::kQuit)},
         Action::Quit},
        {"a click on RESUME",
         {at(Kind::PointerDown, PauseMenu::kResume), at(Kind::PointerUp, PauseMenu::kResume)},
         Action::Resume},
        {"a press on QUIT released on RESUME",
         {at(Kind::PointerDown, PauseMenu::kQuit), at(Kind::PointerUp, PauseMenu::kResume)},
         Action::None},
        {"a press beside the buttons",
         {at(Kind::PointerDown, PauseMenu::kQuit, 500), at(Kind::PointerUp, PauseMenu::kQuit, 500)},
         Action::None},
        {"the pointer over QUIT selects it for the keys",
         {at(Kind::PointerMove, PauseMenu::kQuit), key(Kind::Activate)},
         Action::Quit},
    };
    for (const Case& c : cases) {
        // A new menu for each case, as the selection is kept between inputs and would otherwise
        // leak from one case into the next.
        PauseMenu menu;
        Action a = Action::None;
        for (std::size_t i = 0; i < c.inputs.size(); ++i) {
            a = menu.handle(c.inputs[i]);
            // With {Down, Activate}, input 0 is checked here for None and input 1 is left for the
            // check after the loop, against Quit.
            if (i + 1 < c.inputs.size()) {
                EXPECT_EQ(a, Action::None) << c.what << ": input " << i;
            }
        }
        EXPECT_EQ(a, c.last) << c.what;
    }
}

TEST(PauseMenu, TheOverlayShowsTheTitleAndTheSelectedButton) {
    PauseMenu menu;
    // Copies the strings out, so the result outlives a temporary overlay passed in.
    auto texts = [](const platform::Overlay& o) {
        std::vector<std::string> t;
        for (const auto& x : o.texts) t.push_back(x.text);
        return t;
    };
    platform::Overlay o = menu.overlay();
    EXPECT_GT(o.dim.a, 0.3f);
    const std::vector<std::string> shown = texts(o);
    for (const char* t : {"PAUSED", "ポーズ中", "RESUME", "QUIT"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), t), shown.end()) << t;
    // Each button says itself in Japanese too, inside its own rectangle; and so do the keys' help.
    for (int item : {PauseMenu::kResume, PauseMenu::kQuit}) {
        const platform::Rect r = PauseMenu::itemRect(item);
        std::string inside;
        // Only texts wholly inside the button count, edges included. They are joined, so the two
        // languages may come as one text or as several.
        for (const auto& t : o.texts)
            if (t.rect.x >= r.x && t.rect.xMax() <= r.xMax() && t.rect.y >= r.y && t.rect.yMax() <= r.yMax())
                inside += t.text + "\n";
        EXPECT_TRUE(bbtest::bothLanguages(inside)) << item << ": " << inside;
    }
    for (const auto& t : o.texts)
        if (t.text.find("Esc") != std::string::npos || t.text.find("Enter") != std::string::npos) {
            EXPECT_TRUE(bbtest::bothLanguages(t.text)) << t.text;
        }
    // The selected button is framed: a box just round it (the menu's panel holds both), and
    // none round the other.
    auto framed = [](const platform::Overlay& ov, int item) {
        // The box must reach past the button on all four sides, so one of exactly the button's
        // size is no frame. The height limit rules out the panel: round a button 100 high, a box
        // 120 high counts and one 150 high does not.
        const platform::Rect r = PauseMenu::itemRect(item);
        return std::any_of(ov.boxes.begin(), ov.boxes.end(), [&](const platform::Overlay::Box& b) {
            return b.rect.x < r.x && b.rect.xMax() > r.xMax() && b.rect.y < r.y && b.rect.yMax() > r.yMax() &&
                   b.rect.height < r.height * 1.5f;
        });
    };
    EXPECT_TRUE(framed(o, PauseMenu::kResume));
    EXPECT_FALSE(framed(o, PauseMenu::kQuit));
    // The selection lives in the menu, so the overlay has to be asked for again; `o` still shows
    // RESUME selected.
    menu.handle(key(Kind::Down));
    EXPECT_TRUE(framed(menu.overlay(), PauseMenu::kQuit));
    EXPECT_FALSE(framed(menu.overlay(), PauseMenu::kResume));
    // The buttons lie on the canvas, apart.
    const platform::Rect a = PauseMenu::itemRect(PauseMenu::kResume), b = PauseMenu::itemRect(PauseMenu::kQuit);
    // Canvas y grows upwards: RESUME's lower edge lies above QUIT's upper edge.
    EXPECT_GT(a.y, b.yMax());
    EXPECT_GE(b.y, 0);
    EXPECT_LE(a.xMax(), 1080);
    // The frame rate the game ran at before the pause, once it is known.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "59 FPS"), 0);
    // The rate is shown as a whole number, 59.4 as "59 FPS". `shown` was taken before this call,
    // so it serves as the overlay without a rate.
    menu.setFrameRate(59.4);
    const std::vector<std::string> withRate = texts(menu.overlay());
    EXPECT_EQ(std::count(withRate.begin(), withRate.end(), "59 FPS"), 1);
}

}  // namespace
