/*
 * Checks how rectangles follow from anchors, which control or graphic answers at a point, and what
 * the report helpers list. The hit tests ask the UI system directly instead of playing gestures,
 * so changes to flags, order and activity must show in the very next query. The only frame run
 * here follows a destroy() call. Points and sizes are in canvas units on a 1080 x 1920 canvas.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiReport.h"
#include "tests/platform/ui/UiFixture.h"

using namespace platform;
using uitest::UiFixture;

// The size is the parent's size times the anchor span, plus the size delta. The pivot then says
// which point of that rectangle sits at the anchored position, measured from the matching point
// between the anchors.
TEST(RectTransformLayout, AnchorsPivotAndSizeGiveTheCanvasRectangle) {
    struct Case {
        Vec2 aMin, aMax, pivot, pos, size;
        Rect expected;
    };
    // Parent: a 400 x 200 panel with its lower-left corner at (100, 300).
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {250, 375, 100, 50}},
        {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {110, 320, 100, 50}},
        {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 50}, {400, 450, 100, 50}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 300, 400, 200}},
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {5, 0}, {-20, -10}, {115, 305, 380, 190}},
        {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 40}, {100, 460, 400, 40}},
    };
    for (const Case& c : cases) {
        UiFixture f;
        auto* panel = f.engine.createObject("Panel", f.canvas);
        panel->addComponent<RectTransform>()->place({300, 400}, {400, 200});
        auto* child = f.engine.createObject("Child", panel);
        auto* rt = child->addComponent<RectTransform>();
        // Traced for the row with delta (-20, -10): the anchors span the whole panel, so the size
        // is 380 x 190. The centre pivot sits at (300 + 5, 400), which puts the corner at (305 -
        // 190, 400 - 95) = (115, 305).
        rt->setAnchors(c.aMin, c.aMax);
        rt->setPivot(c.pivot);
        rt->setSizeDelta(c.size);
        rt->setAnchoredPosition(c.pos);
        EXPECT_EQ(rt->worldRect(), c.expected)
            << "anchors (" << c.aMin.x << "," << c.aMin.y << ")-(" << c.aMax.x << "," << c.aMax.y << ")";
    }
}

TEST(RectTransformLayout, MovingTheTransformMovesTheControlAndTheCanvasIsTheWholeScreen) {
    UiFixture f;
    // The canvas was never given a position or size; its rectangle comes from being a canvas.
    EXPECT_EQ(f.canvas->getComponent<RectTransform>()->worldRect(), (Rect{0, 0, 1080, 1920}));
    auto* img = f.box("Content", {540, 960}, {100, 100});
    // The centre moves to (540, 0), so the 100 x 100 box starts at (490, -50). It may hang off the
    // screen, and z has no part in the rectangle.
    img->transform().setLocalPosition({540, 0, 7});
    EXPECT_EQ(img->sceneObject().getComponent<RectTransform>()->worldRect(), (Rect{490, -50, 100, 100}));
}

TEST(HitTest, TopmostRaycastTargetWinsAndOptOutsPassTouchesThrough) {
    UiFixture f;
    auto* back = f.box<Button>("Back", {500, 500}, {400, 400});
    // Front covers 450..550 on both axes and Back 300..700, so (650, 650) reaches Back alone and
    // (900, 900) neither.
    auto* front = f.box<Button>("Front", {500, 500}, {100, 100});
    EXPECT_EQ(f.ui.controlAt({500, 500}), front);  // later in the hierarchy is on top
    EXPECT_EQ(f.ui.controlAt({650, 650}), back);
    EXPECT_EQ(f.ui.controlAt({900, 900}), nullptr);
    EXPECT_FALSE(f.ui.isPointerOverControl({900, 900}));

    // An image that is no raycast target lets the touch through to the button behind.
    front->sceneObject().getComponent<Image>()->setRaycastTarget(false);
    EXPECT_EQ(f.ui.controlAt({500, 500}), back);
    front->sceneObject().getComponent<Image>()->setRaycastTarget(true);
    // So does a control that ignores hits, and it never counts as over a control.
    front->setIgnoresHits(true);
    EXPECT_EQ(f.ui.controlAt({500, 500}), back);
    back->setIgnoresHits(true);
    // Both images are still raycast targets at this point. A control that ignores hits takes its
    // own image out of the answer too, unlike a plain image without a control.
    EXPECT_FALSE(f.ui.isPointerOverControl({500, 500}));
    back->setIgnoresHits(false);
    front->setIgnoresHits(false);

    // A hidden control neither answers nor blocks.
    front->sceneObject().setActive(false);
    EXPECT_EQ(f.ui.controlAt({500, 500}), back);
    // A disabled image is not drawn and not hit.
    back->sceneObject().getComponent<Image>()->setEnabled(false);
    // Only the image is disabled, the button component is not: a control is hit through its
    // graphic, not through its rectangle. Front is still hidden, so nothing is left to answer.
    EXPECT_EQ(f.ui.controlAt({500, 500}), nullptr);
}

TEST(HitTest, LabelsBubbleToTheirButtonPlainImagesCountAsOverAControlCanvasesOrder) {
    UiFixture f;
    auto* button = f.box<Button>("Button", {300, 300}, {200, 100});
    auto* text = f.engine.createObject("Text", &button->sceneObject());
    // The label covers the whole button and lies above its image, so it is the graphic that gets
    // hit. The button is then found by going up from the label to its parent.
    text->addComponent<RectTransform>()->fillParent();
    text->addComponent<Label>("GO");
    EXPECT_EQ(f.ui.controlAt({300, 300}), button);
    EXPECT_EQ(f.ui.graphicAt({300, 300}), text->getComponent<Label>());

    // A plain panel image is a user-interface element under the pointer, but no control.
    f.box("Panel", {800, 800}, {200, 200});
    EXPECT_TRUE(f.ui.isPointerOverControl({800, 800}));
    EXPECT_EQ(f.ui.controlAt({800, 800}), nullptr);

    // A canvas with a higher sort order lies over a later one.
    UiFixture g;
    g.canvas->getComponent<Canvas>()->setSortOrder(5);
    auto* onTop = g.box<Button>("A", {300, 300}, {200, 200});
    auto* other = g.makeCanvas("Other");
    // This canvas was created later and would win on a tie; the first one is on top only through
    // its sort order of 5.
    auto* below = g.box<Button>("B", {300, 300}, {200, 200}, other);
    EXPECT_EQ(g.ui.controlAt({300, 300}), onTop);
    g.canvas->getComponent<Canvas>()->setEnabled(false);
    // Disabling the canvas component alone takes all its controls out of the hit test and uncovers
    // the button below.
    EXPECT_EQ(g.ui.controlAt({300, 300}), below);
    // Objects outside any canvas are never hit.
    auto* loose = g.engine.createObject("Loose");
    // It has a rectangle and an image, which is all that a plain panel on a canvas needs to count
    // as hit.
    loose->addComponent<RectTransform>()->place({100, 100}, {50, 50});
    loose->addComponent<Image>();
    EXPECT_FALSE(g.ui.isPointerOverControl({100, 100}));
}

TEST(UiReportHelpers, ListOnlyActiveLabelsAndControlsPerActiveCanvas) {
    UiFixture f;
    auto* time = f.engine.createObject("TimeTMP", f.canvas);
    time->addComponent<Label>("180");
    auto* finish = f.engine.createObject("FinishTMP", f.canvas);
    // The object stays active and only the label is disabled, which must be enough to leave it
    // out, just as for the slider below.
    finish->addComponent<Label>("FINISH")->setEnabled(false);
    auto* hiddenText = f.engine.createObject("Hidden", f.canvas);
    hiddenText->addComponent<Label>("secret");
    hiddenText->setActive(false);
    f.box<Button>("GoButton", {100, 100}, {50, 50});
    f.box<Button>("SwingButton", {200, 100}, {50, 50})->sceneObject().setActive(false);
    f.box<Slider>("Slider", {300, 100}, {50, 50})->setEnabled(false);
    // Built without an image yet still expected in the list: the report goes by controls, not by
    // what can be hit.
    f.box<Joystick>("Joystick", {400, 100}, {50, 50}, nullptr, false);
    auto* second = f.makeCanvas("Canvas2");
    f.box<InputField>("InputField", {100, 100}, {50, 50}, second);
    f.box<Dropdown>("Dropdown", {100, 300}, {50, 50}, second);
    // An image without a control, so it must not appear among the controls.
    f.box("JustAPicture", {100, 500}, {50, 50}, second);
    auto* off = f.makeCanvas("OffCanvas");
    f.box<Button>("Nope", {100, 100}, {50, 50}, off);
    off->setActive(false);

    using Labels = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(activeLabelTexts(f.engine), (Labels{{"Canvas/TimeTMP", "180"}}));
    using Controls = std::vector<std::pair<std::string, std::vector<std::string>>>;
    // An inactive canvas is missing altogether rather than listed with no entries. Canvases and
    // their controls come in the order they were created here.
    EXPECT_EQ(activeControlPaths(f.engine), (Controls{{"Canvas", {"Canvas/GoButton", "Canvas/Joystick"}},
                                                      {"Canvas2", {"Canvas2/InputField", "Canvas2/Dropdown"}}}));
}

TEST(HitTest, CanvasesBelowSceneObjectsAndInsideOtherCanvasesAreHitTooAndLeaveWhenDestroyed) {
    UiFixture f;
    auto* back = f.box<Button>("Back", {500, 500}, {300, 300});
    // A canvas carried by a 3D object created later: drawn after the root canvas, so on top.
    auto* holder = f.engine.createObject("Humanoid");
    auto* worldUi = f.engine.createObject("FaceCanvas", holder);
    // This canvas gets no rectangle of its own, yet boxes on it are placed and hit in the same
    // canvas units.
    worldUi->addComponent<Canvas>();
    auto* face = f.box<Button>("Face", {500, 500}, {100, 100}, worldUi);
    EXPECT_EQ(f.ui.controlAt({500, 500}), face);
    // A canvas inside the root canvas with a higher order lies over the later one.
    auto* inner = f.engine.createObject("Popup", f.canvas);
    inner->addComponent<Canvas>()->setSortOrder(3);
    auto* popup = f.box<Button>("Ok", {500, 500}, {50, 50}, inner);
    EXPECT_EQ(f.ui.controlAt({500, 500}), popup);
    f.engine.destroy(inner);
    // The frame lets the queued destruction take place before the next query.
    f.engine.frame();
    EXPECT_EQ(f.ui.controlAt({500, 500}), face);
    // Takes effect without a frame, and removes the canvas below the holder along with it.
    f.engine.destroyImmediate(holder);
    EXPECT_EQ(f.ui.controlAt({500, 500}), back);
    // Only the root canvas may remain; the two destroyed ones must have left the list as well as
    // the hit test.
    EXPECT_EQ(Canvas::activeCanvases(f.engine).size(), 1u);
}
