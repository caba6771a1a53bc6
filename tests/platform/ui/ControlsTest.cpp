/*
 * Drives the UI controls with simulated pointer gestures and direct setter calls, then checks the
 * events they fire and the values they settle on. A gesture is a run of fixture calls, and each
 * call sets one pointer sample and runs one engine frame, so press, drag and release take three
 * frames. Table-driven tests build a new fixture per case, so no value, listener or focus carries
 * over from one row to the next. The last test uses a bare engine with no UI system, to show which
 * behaviour belongs to the controls alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/platform/ui/UiFixture.h"

using namespace platform;
using uitest::UiFixture;

namespace {

// Records a button's events as words in the order they fire. The listeners capture this object's
// address, so it must stay where it is for as long as the button can fire.
struct Traced {
    std::vector<std::string> trace;
    void attach(Button* b) {
        b->onPointerDown.addListener([this] { trace.push_back("down"); });
        b->onPointerUp.addListener([this] { trace.push_back("up"); });
        b->onPointerExit.addListener([this] { trace.push_back("exit"); });
        b->onClick.addListener([this] { trace.push_back("click"); });
    }
};

// The buttons under test are 200 x 100 around (500, 500), covering x 400..600 and y 450..550. The
// first two points are therefore inside and kOut is outside.
constexpr Vec2 kIn{500, 500};
constexpr Vec2 kIn2{520, 510};
constexpr Vec2 kOut{900, 100};

}  // namespace

TEST(ButtonEvents, GesturesGiveDownUpClickAndExitInOrder) {
    enum Step { Down, Drag, Up, Tap };
    struct Case {
        const char* name;
        std::vector<std::pair<Step, Vec2>> gesture;
        std::vector<std::string> expected;
    };
    // A click needs both press and release over the button, but the pointer may leave in between.
    // Exit marks the moment of leaving: two drags outside in a row give only one "exit". A release
    // outside still gives "up", because the button took the press, while a press that began
    // elsewhere gives nothing at all.
    const Case cases[] = {
        {"press and release over", {{Down, kIn}, {Drag, kIn2}, {Up, kIn2}}, {"down", "up", "click"}},
        {"tap within one frame", {{Tap, kIn}}, {"down", "up", "click"}},
        {"leave while held", {{Down, kIn}, {Drag, kOut}, {Up, kOut}}, {"down", "exit", "up"}},
        {"leave and come back",
         {{Down, kIn}, {Drag, kOut}, {Drag, kOut}, {Drag, kIn}, {Up, kIn}},
         {"down", "exit", "up", "click"}},
        {"pressed elsewhere, released over", {{Down, kOut}, {Drag, kIn}, {Up, kIn}}, {}},
    };
    for (const Case& c : cases) {
        UiFixture f;
        auto* b = f.box<Button>("GoButton", {500, 500}, {200, 100});
        Traced t;
        t.attach(b);
        for (auto [step, p] : c.gesture) {
            switch (step) {
            case Down:
                f.down(p);
                break;
            case Drag:
                f.drag(p);
                break;
            case Up:
                f.up(p);
                break;
            case Tap:
                f.tap(p);
                break;
            }
        }
        EXPECT_EQ(t.trace, c.expected) << c.name;
        // Every gesture in the table ends with a release, so no row may leave the button pressed.
        EXPECT_FALSE(b->pressed()) << c.name;
    }
}

// pressed() means held and under the pointer: dragging off clears it while the pointer is still
// down, and dragging back sets it again without a new press.
TEST(ButtonEvents, PressedStateFollowsThePointer) {
    UiFixture f;
    auto* b = f.box<Button>("B", {500, 500}, {200, 100});
    f.down(kIn);
    EXPECT_TRUE(b->pressed());
    f.drag(kOut);
    EXPECT_FALSE(b->pressed());
    f.drag(kIn);
    EXPECT_TRUE(b->pressed());
    f.up(kIn);
    EXPECT_FALSE(b->pressed());
    // With no new sample the edges are not used twice.
    Traced t;
    // Attached only after the gesture, so the trace can hold nothing but what the one extra frame
    // below produces.
    t.attach(b);
    f.engine.frame();
    EXPECT_TRUE(t.trace.empty());
}

TEST(ButtonEvents, HiddenDisabledOrNonInteractableControlsGetNothing) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing;
        // what they change comes in as arguments.
        void (*spoil)(UiFixture&, Button*);
    };
    // Each row switches off a different level: the button's object, its component, its
    // interactable flag, the canvas object and the canvas component. Any one of them must silence
    // the button.
    const Case cases[] = {
        {"object inactive", [](UiFixture&, Button* b) { b->sceneObject().setActive(false); }},
        {"component disabled", [](UiFixture&, Button* b) { b->setEnabled(false); }},
        {"not interactable", [](UiFixture&, Button* b) { b->setInteractable(false); }},
        {"canvas inactive", [](UiFixture& f, Button*) { f.canvas->setActive(false); }},
        {"canvas disabled", [](UiFixture& f, Button*) { f.canvas->getComponent<Canvas>()->setEnabled(false); }},
    };
    for (const Case& c : cases) {
        UiFixture f;
        auto* b = f.box<Button>("B", {500, 500}, {200, 100});
        Traced t;
        t.attach(b);
        c.spoil(f, b);
        f.down(kIn);
        f.up(kIn);
        // The direct route is refused as well as the pointer route: press() reports false and
        // fires no click.
        EXPECT_FALSE(b->press()) << c.name;
        EXPECT_TRUE(t.trace.empty()) << c.name;
    }
}

TEST(ButtonEvents, HidingDuringThePressCancelsItAndAThrowingListenerIsLoggedNotFatal) {
    UiFixture f;
    auto* b = f.box<Button>("B", {500, 500}, {200, 100});
    Traced t;
    t.attach(b);
    f.down(kIn);
    b->sceneObject().setActive(false);
    // No frame has run since the object was hidden, so hiding itself must clear the pressed state.
    EXPECT_FALSE(b->pressed());
    f.up(kIn);
    // Shown again only after the release. The trace stays at "down": the cancelled press gives no
    // exit, no up and no late click.
    b->sceneObject().setActive(true);
    EXPECT_EQ(t.trace, (std::vector<std::string>{"down"}));

    // A pointer-up listener that hides the button: no click follows.
    t.trace.clear();
    // Added after the tracing listener. The tap presses and releases in a single frame, so the
    // button must check again between "up" and "click" whether it may still fire.
    b->onPointerUp.addListener([b] { b->sceneObject().setActive(false); });
    f.tap(kIn);
    EXPECT_EQ(t.trace, (std::vector<std::string>{"down", "up"}));

    // A listener that throws is logged; the listeners after it still run.
    UiFixture g;
    auto* c = g.box<Button>("Canvas2Button", {500, 500}, {200, 100});
    int after = 0;
    c->onClick.addListener([] { throw std::runtime_error("boom"); });
    c->onClick.addListener([&] { ++after; });
    // press() returns true although the first listener throws: the result says that the click was
    // delivered, not that every listener succeeded.
    EXPECT_TRUE(c->press());
    EXPECT_EQ(after, 1);
    // The message names the object by its path, here the fixture's canvas "Canvas" followed by the
    // button's own name.
    EXPECT_TRUE(g.engine.log().contains("Canvas/Canvas2Button: click listener failed: boom", "ui"));
}

// The power slider's four steps, as the stage's snapping handler sets them.
static void snap(Slider* s, float v) {
    // Narrow gaps between the bands leave a value alone, such as 0.166 between 0.165 and 0.168.
    // Each target lies in its own band (0.333 maps to 0.333), so a second pass changes nothing and
    // the snapping comes to rest.
    if (v >= 0 && v <= 0.165f)
        s->setValue(0);
    else if (v > 0.168f && v <= 0.49800003f)
        s->setValue(0.333f);
    else if (v > 0.501f && v <= 0.83100003f)
        s->setValue(0.666f);
    else if (v > 0.835f && v <= 1)
        s->setValue(1);
}

// A setValue made inside a listener must not call the listeners again from within; it leads to
// another round once the current call has returned. That is why a snapped value costs two handler
// calls at depth one.
TEST(SliderValue, SnappingHandlerSettlesWithoutRecursionAndLaterListenersSeeTheFinalValue) {
    struct Case {
        float set, expected;
        int handlerCalls;
    };
    // 0.17 is reported, snapped to 0.333 and reported again: two calls. 0.166 and 0.5 fall in
    // gaps, so one call is enough. 1.7 is clamped to 1 before anyone is told, and snapping 1 to 1
    // is no change, so that is one call too.
    const Case cases[] = {{0.166f, 0.166f, 1}, {0.5f, 0.5f, 1}, {0.17f, 0.333f, 2},
                          {0.9f, 1.0f, 2},     {0.1f, 0.0f, 2}, {1.7f, 1.0f, 1}};
    for (const Case& c : cases) {
        UiFixture f;
        auto* s = f.box<Slider>("Slider", {540, 300}, {600, 60});
        // A start value that equals none of the values set below, so the setValue under test is a
        // real change in every row.
        s->setValueWithoutNotify(0.6f);
        int calls = 0, depth = 0, maxDepth = 0;
        std::vector<float> seenByLater;
        s->onValueChanged.addListener([&, s](float v) {
            ++calls;
            // A nested call would raise depth to 2 before the outer call lowers it, and maxDepth
            // would keep that.
            maxDepth = std::max(maxDepth, ++depth);
            snap(s, v);
            --depth;
        });
        s->onValueChanged.addListener([&](float v) { seenByLater.push_back(v); });
        s->setValue(c.set);
        EXPECT_FLOAT_EQ(s->value(), c.expected) << c.set;
        EXPECT_EQ(calls, c.handlerCalls) << c.set;
        EXPECT_EQ(maxDepth, 1) << c.set;
        // Must stop the test here, since back() on an empty vector is undefined.
        ASSERT_FALSE(seenByLater.empty());
        EXPECT_FLOAT_EQ(seenByLater.back(), c.expected) << c.set;
    }
}

TEST(SliderValue, ClampsToItsRangeFiresOnlyOnChangeAndFightingListenersTerminate) {
    UiFixture f;
    auto* s = f.box<Slider>("Slider", {540, 300}, {600, 60});
    int events = 0;
    s->onValueChanged.addListener([&](float) { ++events; });
    s->setValue(-3);
    EXPECT_EQ(s->value(), 0);
    EXPECT_EQ(events, 0);  // already 0: no change, no event
    s->setValue(0.25f);
    s->setValue(0.25f);
    EXPECT_EQ(events, 1);
    s->setRange(10, 2);  // bounds given the wrong way round
    EXPECT_EQ(s->minValue(), 2);
    EXPECT_EQ(s->maxValue(), 10);
    // The old value 0.25 lies below the new range 2..10, so setRange lifts it to 2, and that
    // counts as a change with its own event.
    EXPECT_EQ(s->value(), 2);
    EXPECT_EQ(events, 2);
    // NaN compares false with both bounds, so an ordinary clamp would let it through; the slider
    // has to keep its old value.
    s->setValue(std::nanf(""));
    EXPECT_EQ(s->value(), 2);

    // Two listeners that never agree: the notification rounds are bounded and reported.
    s->onValueChanged.removeAllListeners();
    // 5 is answered with 9, 9 with 3 and 3 with 9 again. All of these lie within 2..10, so
    // clamping never ends the exchange and only the limit on rounds does.
    s->onValueChanged.addListener([s](float v) { s->setValue(v < 6 ? 9 : 3); });
    s->setValue(5);
    EXPECT_TRUE(f.engine.log().contains("kept changing", "ui"));
}

TEST(SliderValue, PointerPressAndDragSetTheValueAlongTheSlider) {
    UiFixture f;
    auto* s = f.box<Slider>("Slider", {540, 300}, {600, 60});  // x from 240 to 840
    // (390 - 240) / 600 = 0.25: the press alone sets the value, before any drag.
    f.down({390, 300});
    EXPECT_FLOAT_EQ(s->value(), 0.25f);
    f.drag({1000, 900});  // far outside: clamped, and still dragging
    EXPECT_FLOAT_EQ(s->value(), 1.0f);
    // x = 690 would mean 0.75, so a value still at 1 shows that the release position is not read.
    f.up({690, 300});
    EXPECT_FLOAT_EQ(s->value(), 1.0f);  // the release itself does not move it
    auto* v = f.box<Slider>("Vertical", {100, 1000}, {40, 400});
    v->setDirection(Slider::Direction::BottomToTop);
    // The slider spans y 800..1200, so (900 - 800) / 400 = 0.25, counted from the bottom.
    f.tap({100, 900});
    EXPECT_FLOAT_EQ(v->value(), 0.25f);
}

TEST(InputFieldEdit, TextEventsLimitFocusAndTyping) {
    UiFixture f;
    auto* field = f.box<InputField>("InputField", {540, 960}, {600, 80});
    std::vector<std::string> changed, ended;
    field->onValueChanged.addListener([&](const std::string& t) { changed.push_back(t); });
    field->onEndEdit.addListener([&](const std::string& t) { ended.push_back(t); });
    field->setPlaceholder("Enter name");
    EXPECT_EQ(field->displayText(), "Enter name");

    // The limit counts characters, not bytes, and longer text is cut rather than refused: 15 bytes
    // become 12 here, with no character split.
    field->setCharacterLimit(4);
    field->setText("あいうえお");  // five characters, three bytes each
    EXPECT_EQ(field->text(), "あいうえ");
    field->setText("あいうえ");  // same text: no event
    EXPECT_EQ(changed, (std::vector<std::string>{"あいうえ"}));

    // Emptied first, so that the typing below starts from nothing: "Bo" and "bby" make "Bobb" at
    // the limit, and one erase leaves "Bob".
    field->setText("");
    f.tap({540, 960});
    EXPECT_TRUE(field->focused());
    f.ui.typeText("Bo");
    f.ui.typeText("bby");  // cut at four
    f.ui.eraseText();
    EXPECT_EQ(field->text(), "Bob");
    f.tap({100, 100});  // a tap elsewhere ends the edit
    EXPECT_FALSE(field->focused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Bob"}));
    f.ui.typeText("x");  // nothing is focused any more
    EXPECT_EQ(field->text(), "Bob");
    field->setPassword(true);
    field->setText("ひみつ");
    // One star per character, not per byte; only the displayed text is masked.
    EXPECT_EQ(field->displayText(), "***");
    EXPECT_EQ(field->text(), "ひみつ");
}

TEST(DropdownChoice, ValueClampsFiresOnChangeAndTheOpenListChoosesARow) {
    UiFixture f;
    auto* d = f.box<Dropdown>("Dropdown", {540, 1500}, {400, 100});  // rows below y = 1450
    d->setOptions({"Stage 1", "Stage 2", "Stage 3"});
    std::vector<int> seen;
    d->onValueChanged.addListener([&](int v) { seen.push_back(v); });
    // 7 is clamped to 2 and fires, 2 is then no change, and -1 is clamped to 0 and fires: two
    // events from three calls.
    d->setValue(7);
    d->setValue(2);
    d->setValue(-1);
    EXPECT_EQ(seen, (std::vector<int>{2, 0}));
    EXPECT_EQ(d->selectedText(), "Stage 1");

    f.tap({540, 1500});
    EXPECT_TRUE(d->expanded());
    EXPECT_EQ(f.ui.openDropdown(), d);
    EXPECT_TRUE(f.ui.isPointerOverControl({540, 1200}));  // the open list counts as under the pointer
    // (1450 - 1200) / 100 = 2.5, which falls in row 2.
    f.tap({540, 1200});                                   // rows: 0 at 1350..1450, 1 at 1250..1350, 2 at 1150..1250
    EXPECT_FALSE(d->expanded());
    EXPECT_EQ(d->value(), 2);
    EXPECT_FALSE(f.ui.isPointerOverControl({540, 1200}));
    f.tap({540, 1500});
    f.tap({100, 100});  // outside the list: closes, chooses nothing
    EXPECT_FALSE(d->expanded());
    EXPECT_EQ(d->value(), 2);
}

TEST(JoystickValues, DirectValuesClampAndADragStaysInTheUnitCircleThenReturnsToRest) {
    UiFixture f;
    auto* j = f.box<Joystick>("Joystick", {300, 300}, {200, 200});  // reach 100
    struct Case {
        float h, v, eh, ev;
    };
    // Direct values are clamped per axis, so (3, -7) gives (1, -1), a corner outside the unit
    // circle. Only a drag is limited by its length.
    for (Case c : {Case{0.5f, 0.5f, 0.5f, 0.5f}, Case{3, -7, 1, -1}, Case{-1, 0, -1, 0}}) {
        j->setValue(c.h, c.v);
        EXPECT_FLOAT_EQ(j->horizontal(), c.eh);
        EXPECT_FLOAT_EQ(j->vertical(), c.ev);
    }
    j->setValue(0, 0);
    // 50 units right of the centre with a reach of 100 gives 0.5.
    f.down({350, 300});
    EXPECT_FLOAT_EQ(j->horizontal(), 0.5f);
    EXPECT_FLOAT_EQ(j->vertical(), 0.0f);
    f.drag({600, 600});  // far out along the diagonal
    // The offset (300, 300) is shortened to length 1 with its direction kept, so each axis is the
    // square root of 0.5, about 0.707.
    EXPECT_NEAR(j->horizontal(), std::sqrt(0.5f), 1e-5);
    EXPECT_NEAR(j->vertical(), std::sqrt(0.5f), 1e-5);
    EXPECT_TRUE(j->held());
    f.up({600, 600});
    EXPECT_EQ(j->horizontal(), 0);
    EXPECT_EQ(j->vertical(), 0);
    EXPECT_FALSE(j->held());
}

TEST(ScrollView, VerticalDragScrollsTheContentWithinRangeAndEatsTheClick) {
    UiFixture f;
    auto* view = f.box<ScrollRect>("Scroll View", {540, 960}, {600, 400});  // y 760..1160
    auto* content = f.engine.createObject("Content", &view->sceneObject());
    auto* rt = content->addComponent<RectTransform>();
    // Stretched over the view's width and hung from its top edge: 600 wide, 1000 high, with the
    // top at y = 1160.
    rt->setAnchors({0, 1}, {1, 1});
    rt->setPivot({0.5f, 1});
    rt->setSizeDelta({0, 1000});
    view->setContent(content);
    // Centred 950 above the content's lower edge, so it covers y 1060..1160 on the canvas and the
    // press at 1100 lands on it.
    auto* row = f.box<Button>("Row", {300, 950}, {600, 100}, content);
    Traced t;
    t.attach(row);
    // 1000 of content less 400 of view leaves 600 to scroll. The normalized position is 1 at the
    // top and 0 at the bottom.
    EXPECT_FLOAT_EQ(view->maxOffset(), 600);
    EXPECT_FLOAT_EQ(view->verticalNormalizedPosition(), 1);

    f.down({540, 1100});
    f.drag({540, 1105});  // within the threshold: still a press
    f.drag({540, 1300});
    f.up({540, 1300});
    // 1300 - 1100 = 200: the scroll is measured from the press, so the distance used up by the
    // threshold is not lost.
    EXPECT_FLOAT_EQ(view->offset(), 200);
    // The row moved up with the content and is still under the pointer, but a scroll is no click.
    EXPECT_EQ(t.trace, (std::vector<std::string>{"down", "up"}));

    view->scrollBy(5000);
    EXPECT_FLOAT_EQ(view->offset(), 600);
    EXPECT_FLOAT_EQ(view->verticalNormalizedPosition(), 0);
    view->setVerticalNormalizedPosition(1);
    EXPECT_FLOAT_EQ(content->transform().localPosition().y, 0);
    // With a smaller viewport child the content can scroll further.
    auto* viewport = f.engine.createObject("Viewport", &view->sceneObject());
    viewport->addComponent<RectTransform>()->place({300, 200}, {600, 300});
    view->setViewport(viewport);
    // The viewport's height now counts instead of the view's: 1000 - 300 = 700.
    EXPECT_FLOAT_EQ(view->maxOffset(), 700);
    // Scrolling to the top by moving the content's transform, as the ranking screen does.
    view->setOffset(300);
    // The view must read its position from the content's transform; an offset remembered from the
    // call above would still say 300.
    content->transform().setLocalPosition({content->transform().localPosition().x, 0, 0});
    EXPECT_FLOAT_EQ(view->verticalNormalizedPosition(), 1);
}

TEST(ControlsWithoutTheSystem, WorkAsPlainDataHolders) {
    Engine engine;
    auto* o = engine.createObject("Slider");
    auto* s = o->addComponent<Slider>();
    // Outside the slider's range, so an event that never came cannot pass for a value.
    float got = -1;
    s->onValueChanged.addListener([&](float v) { got = v; });
    s->setValue(0.4f);
    EXPECT_FLOAT_EQ(got, 0.4f);
    auto* b = engine.createObject("Button")->addComponent<Button>();
    int clicks = 0;
    b->onClick.addListener([&] { ++clicks; });
    // No canvas at all is no obstacle to press(), whereas an inactive or disabled canvas above the
    // button is.
    EXPECT_TRUE(b->press());
    EXPECT_EQ(clicks, 1);
    // Frames must also run through with controls present and no UI system to serve them.
    engine.runFrames(2);
}
