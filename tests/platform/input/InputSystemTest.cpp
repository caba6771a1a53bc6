/*
 * Feeds hand-written events into the input system frame by frame and checks what the game would
 * read: pointer edges and positions, axes, keys, and the controls they drive. Assigning m.next and
 * calling engine.frame() is one step; the events apply to that frame, after which presses and
 * releases lapse while held state and the stick value carry over. The joystick and text tests go
 * one stage further and check the UI controls behind the input state.
 */
#include <gtest/gtest.h>

#include "platform/input/JoystickKeys.h"
#include "tests/platform/input/InputFixture.h"

using namespace platform;
using inputtest::InputFixture;

TEST(InputState, PointerEdgesLastOneFrameAndHeldLastsUntilRelease) {
    InputFixture f;
    auto& m = f.manual();
    m.next = {InputEvent::pointerDown({100, 200})};
    f.engine.frame();
    EXPECT_TRUE(f.input.pointerPressed());
    EXPECT_TRUE(f.input.pointerHeld());
    EXPECT_EQ(f.input.pointerPosition(), (Vec2{100, 200}));
    m.next = {InputEvent::pointerMove({130, 190})};
    f.engine.frame();
    EXPECT_FALSE(f.input.pointerPressed());
    EXPECT_TRUE(f.input.pointerHeld());
    // A mouse axis is a tenth of the frame's move: 130 - 100 = 30 gives 3, and 190 - 200 = -10
    // gives -1.
    EXPECT_FLOAT_EQ(f.input.axis("Mouse X"), 3);
    EXPECT_FLOAT_EQ(f.input.axis("Mouse Y"), -1);
    m.next = {InputEvent::pointerUp({130, 190}), InputEvent::pointerDown({5, 5}, 1)};
    f.engine.frame();
    EXPECT_TRUE(f.input.pointerReleased());
    EXPECT_FALSE(f.input.pointerHeld());
    EXPECT_TRUE(f.input.pointerHeld(1));
    f.engine.frame();
    EXPECT_FALSE(f.input.pointerReleased());
    EXPECT_TRUE(f.input.pointerHeld(1));
    EXPECT_FLOAT_EQ(f.input.axis("Mouse X"), 0);
}

TEST(InputState, ArrowKeysDriveTheAxesAndOverrideTheStick) {
    InputFixture f;
    auto& m = f.manual();
    m.next = {InputEvent::stick(0.25f, 0.5f)};
    f.engine.frame();
    EXPECT_FLOAT_EQ(f.input.axis("Horizontal"), 0.25f);
    m.next = {InputEvent::keyDown(Key::Left), InputEvent::keyDown(Key::Up)};
    f.engine.frame();
    // A pressed arrow pushes the axis to full and hides the stick's 0.25, which is kept underneath
    // and shows again once the keys leave the axis free.
    EXPECT_FLOAT_EQ(f.input.axis("Horizontal"), -1);
    EXPECT_FLOAT_EQ(f.input.axis("Vertical"), 1);
    m.next = {InputEvent::keyDown(Key::Right)};
    f.engine.frame();
    EXPECT_FLOAT_EQ(f.input.axis("Horizontal"), 0.25f);  // both arrows cancel: the stick shows
    m.next = {InputEvent::keyUp(Key::Left), InputEvent::keyUp(Key::Up)};
    f.engine.frame();
    EXPECT_FLOAT_EQ(f.input.axis("Horizontal"), 1);
    EXPECT_FLOAT_EQ(f.input.axis("Vertical"), 0.5f);
    EXPECT_TRUE(f.input.keyReleased(Key::Left));
    EXPECT_FLOAT_EQ(f.input.axis("Jump"), 0);
    EXPECT_FLOAT_EQ(f.input.axis("Jump"), 0);
    // An unknown axis reads 0 and leaves a log entry under "input" instead of failing.
    EXPECT_TRUE(f.engine.log().contains("no input axis named 'Jump'", "input"));
}

TEST(InputState, WasdSteerLikeTheArrowsAndTheirNamesRoundTrip) {
    InputFixture f;
    auto& m = f.manual();
    m.next = {InputEvent::keyDown(Key::A), InputEvent::keyDown(Key::S)};
    f.engine.frame();
    EXPECT_FLOAT_EQ(f.input.axis("Horizontal"), -1);
    EXPECT_FLOAT_EQ(f.input.axis("Vertical"), -1);
    m.next = {InputEvent::keyDown(Key::Right)};  // an arrow against a letter: they cancel
    f.engine.frame();
    EXPECT_FLOAT_EQ(f.input.axis("Horizontal"), 0);
    for (Key k : {Key::W, Key::A, Key::S, Key::D}) EXPECT_EQ(keyFromName(keyName(k)), k);
    EXPECT_EQ(keyName(Key::D), "d");
}

// The keys push an on-screen joystick to its rim while no pointer holds it; letting go
// centres it; a press on it takes over.
TEST(InputState, KeysSteerTheJoystickUntilThePointerTakesIt) {
    InputFixture f;
    auto* stick = f.control<Joystick>("Joystick", {300, 300}, {200, 200});
    stick->sceneObject().addComponent<JoystickKeys>();
    auto& m = f.manual();
    m.next = {InputEvent::keyDown(Key::Right)};
    f.engine.frame();
    EXPECT_FLOAT_EQ(stick->horizontal(), 1);
    EXPECT_FLOAT_EQ(stick->vertical(), 0);
    m.next = {InputEvent::keyDown(Key::W)};
    f.engine.frame();
    // Both keys together would be (1, 1), outside the rim; scaling to length 1 gives 1 / sqrt(2) =
    // 0.7071 for each part.
    EXPECT_NEAR(stick->horizontal(), 0.7071f, 1e-4f) << "two keys: the diagonal on the rim";
    EXPECT_NEAR(stick->vertical(), 0.7071f, 1e-4f);

    // A press at the stick's left edge wins over the held keys, and keeps the stick after.
    m.next = {InputEvent::pointerDown({250, 300})};
    f.engine.frame();
    // 250 is 50 left of the centre at 300, and half the 200 wide control is 100, so the value is
    // -50 / 100.
    EXPECT_FLOAT_EQ(stick->horizontal(), -0.5f);
    EXPECT_FLOAT_EQ(stick->vertical(), 0);
    // The keys go up along with the pointer, so nothing is left to hold the stick off centre.
    m.next = {InputEvent::pointerUp({250, 300}), InputEvent::keyUp(Key::Right), InputEvent::keyUp(Key::W)};
    f.engine.frame();
    EXPECT_FLOAT_EQ(stick->horizontal(), 0);

    // Letting go of the keys centres it; a value set otherwise (a script) is left alone.
    m.next = {InputEvent::keyDown(Key::Down)};
    f.engine.frame();
    EXPECT_FLOAT_EQ(stick->vertical(), -1);
    m.next = {InputEvent::keyUp(Key::Down)};
    f.engine.frame();
    EXPECT_FLOAT_EQ(stick->vertical(), 0);
    stick->setValue(0.5f, 0.5f);
    // No key is held or let go in this frame, so the steering component must not write, or it
    // would wipe out the value with 0.
    f.engine.frame();
    EXPECT_FLOAT_EQ(stick->horizontal(), 0.5f);

    // An inactive stick is not steered.
    stick->setValue(0, 0);
    stick->sceneObject().setActive(false);
    m.next = {InputEvent::keyDown(Key::Left)};
    f.engine.frame();
    EXPECT_FLOAT_EQ(stick->horizontal(), 0);
}

TEST(InputState, PointerAndTypingReachTheControlsThroughTheUiSystem) {
    InputFixture f;
    auto* b = f.control<Button>("B", {300, 300});
    auto* field = f.control<InputField>("Name", {300, 600});
    int clicks = 0;
    b->onClick.addListener([&] { ++clicks; });
    std::string ended;
    field->onEndEdit.addListener([&](const std::string& t) { ended = t; });
    auto& m = f.manual();
    m.next = {InputEvent::pointerDown({300, 300})};
    f.engine.frame();
    EXPECT_TRUE(b->pressed());
    // (310, 310) is still inside the button, which spans x 200 to 400 and y 250 to 350, so press
    // and release make a click.
    m.next = {InputEvent::pointerUp({310, 310})};
    f.engine.frame();
    EXPECT_EQ(clicks, 1);
    // A press and release within one frame must still give the field focus, because the typed text
    // that follows has to land in it.
    m.next = {InputEvent::pointerDown({300, 600}), InputEvent::pointerUp({300, 600})};
    f.engine.frame();
    m.next = {InputEvent::typed("Ann"), InputEvent::typed("a")};
    f.engine.frame();
    // "Anna" loses its last letter here; Return then ends the edit, which hands "Ann" to the
    // listener and drops the focus.
    m.next = {InputEvent::keyDown(Key::Backspace), InputEvent::keyUp(Key::Backspace)};
    f.engine.frame();
    m.next = {InputEvent::keyDown(Key::Return)};
    f.engine.frame();
    EXPECT_EQ(field->text(), "Ann");
    EXPECT_EQ(ended, "Ann");
    EXPECT_FALSE(field->focused());
}
