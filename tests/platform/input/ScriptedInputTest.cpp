/*
 * Runs scripts against real controls and checks what they do and in which frame. A script is
 * parsed first and its steps wait for their time; a step then looks up its control by path, acts
 * on it or adds an error line, and the play goes on. Because the lookup happens so late, a step
 * can name a control from a scene that an earlier step loads. Frames are counted from 1 at 60 per
 * second, which is where the frame numbers and run lengths come from.
 */
#include <gtest/gtest.h>

#include "tests/platform/input/InputFixture.h"

using namespace platform;
using inputtest::InputFixture;

TEST(ScriptPlayer, RunsEachStepInTheFirstFrameThatReachedItsTimeInFileOrder) {
    InputFixture f;
    auto* go = f.control<Button>("GoButton", {540, 300});
    auto* slider = f.control<Slider>("Slider", {540, 600}, {600, 60});
    std::vector<std::string> trace;
    go->onPointerDown.addListener([&] { trace.push_back("down@" + std::to_string(f.engine.time().frameCount)); });
    go->onPointerUp.addListener([&] { trace.push_back("up@" + std::to_string(f.engine.time().frameCount)); });
    go->onClick.addListener([&] { trace.push_back("click@" + std::to_string(f.engine.time().frameCount)); });
    slider->onValueChanged.addListener([&](float v) {
        // Four characters are enough for these values: 0.250000 becomes 0.25.
        trace.push_back("slider " + std::to_string(v).substr(0, 4) + "@" + std::to_string(f.engine.time().frameCount));
    });
    // Frame n runs at n/60 s: 0.5 s is frame 30, 0.51 s frame 31; steps out of time order
    // each wait for their own time; two steps due together run in file order.
    auto& player = f.script(
        "0.51 slider Canvas/Slider 0.25\n"
        "0.5 click Canvas/GoButton\n"
        "0.51 slider Canvas/Slider 0.75\n"
        "1 click Canvas/GoButton\n");
    // Frame 29 is at 0.483 s, just short of the earliest step.
    f.engine.runFrames(29);
    EXPECT_TRUE(trace.empty());
    f.engine.runFrames(2);
    // A scripted click is a whole press: down, up and click arrive within one frame. The slider
    // step in the first line of the script waits behind the click, as its time is later.
    EXPECT_EQ(trace, (std::vector<std::string>{"down@30", "up@30", "click@30", "slider 0.25@31", "slider 0.75@31"}));
    EXPECT_FALSE(player.finished());
    // 31 + 29 = 60 frames, which is exactly the 1 s of the last step.
    f.engine.runFrames(29);
    EXPECT_EQ(trace.back(), "click@60");
    EXPECT_TRUE(player.finished());
    EXPECT_TRUE(player.errors().empty());
}

TEST(ScriptPlayer, MissingInactiveOrWrongControlsAreErrorLinesNotCrashes) {
    InputFixture f;
    // Three ways to be out of reach: the object is inactive, the control is not interactable, or
    // the component is disabled. The first and the last are reported just like a path that does
    // not exist; the second has its own message.
    f.control<Button>("GoButton", {540, 300})->sceneObject().setActive(false);
    f.control<Button>("Locked", {540, 500})->setInteractable(false);
    f.control<Slider>("Slider", {540, 700})->setEnabled(false);
    auto* d = f.control<Dropdown>("Dropdown", {540, 900});
    // Two options have the indices 0 and 1, so 2 is the first one out of range.
    d->setOptions({"1", "2"});
    f.control<Button>("Plain", {540, 1100});
    f.engine.registerScene("Known", [](Engine&) {});
    auto& player = f.script(
        "0 click Canvas/GoButton\n"
        "0 click Canvas/Nowhere\n"
        "0 click Canvas/Locked\n"
        "0 slider Canvas/Slider 1\n"
        "0 dropdown Canvas/Dropdown 2\n"
        "0 type Canvas/Plain hi\n"
        "0 load NoSuchScene\n"
        "0 bogus\n"
        "0 dropdown Canvas/Dropdown 1\n");
    // The steps are due at once. The extra frames would show an error twice if a failed step were
    // tried again.
    f.engine.runFrames(3);
    const std::vector<std::string> expected = {
        "line 8: unknown verb 'bogus'",
        "line 1: no active control 'Canvas/GoButton'",
        "line 2: no active control 'Canvas/Nowhere'",
        "line 3: control 'Canvas/Locked' is not interactable",
        "line 4: no active control 'Canvas/Slider'",
        "line 5: 'Canvas/Dropdown' has no option 2",
        "line 6: 'Canvas/Plain' is no input field",
        "line 7: no scene 'NoSuchScene'",
    };
    EXPECT_EQ(player.errors(), expected);
    EXPECT_EQ(f.input.errors(), expected);
    EXPECT_EQ(d->value(), 1);  // the good step after the bad ones still ran
    EXPECT_TRUE(f.engine.log().contains("line 2: no active control", "script"));
}

TEST(ScriptPlayer, TapGoesThroughTheHitTest) {
    InputFixture f;
    auto* under = f.control<Button>("Under", {300, 300});
    f.control<Button>("Other", {800, 300});
    int clicks = 0;
    under->onClick.addListener([&] { ++clicks; });
    f.script(
        "0.1 tap 300 300\n"
        "0.2 tap 800 300\n"
        "0.3 tap 10 10\n");
    // Nine frames: the tap at 0.1 s has run, the one at 0.2 s has not.
    f.engine.runSeconds(0.15);
    EXPECT_EQ(clicks, 1);
    // A panel drawn over the button takes the next tap at the same point; once it is hidden
    // the tap reaches the button again.
    auto* cover = f.engine.createObject("Cover", f.canvas);
    cover->addComponent<RectTransform>()->place({300, 300}, {400, 400});
    // The panel has no button and no listener; the image alone is enough for the hit test to find
    // it.
    cover->addComponent<Image>();
    f.script("0.3 tap 300 300\n0.5 tap 300 300\n");
    f.engine.runSeconds(0.2);
    EXPECT_EQ(clicks, 1);
    cover->setActive(false);
    f.engine.runSeconds(0.2);
    EXPECT_EQ(clicks, 2);
}

TEST(ScriptPlayer, KeyBackIsPressedForExactlyOneFrame) {
    InputFixture f;
    f.script("0.05 key back\n0.05 key left\n");
    std::vector<bool> back, left;
    for (int i = 0; i < 5; ++i) {
        f.engine.frame();
        // Read after the frame, so this is the state the frame's own scripts saw. A key step
        // counts as pressed but never as held.
        back.push_back(f.input.backPressed());
        left.push_back(f.input.keyPressed(Key::Left));
        EXPECT_FALSE(f.input.keyHeld(Key::Back));
    }
    // 0.05 s is reached in frame 3.
    EXPECT_EQ(back, (std::vector<bool>{false, false, true, false, false}));
    EXPECT_EQ(left, back);
}

TEST(ScriptPlayer, LoadLoadsTheSceneAndLaterStepsFindItsControls) {
    InputFixture f;
    int clicks = 0;
    f.engine.registerScene("StageSelectScene", [&](Engine& e) {
        auto* c = InputFixture::makeCanvas(e);
        auto* b = InputFixture::control<Button>(e, c, "StartButton", {540, 300});
        // The button does not exist when the script below is parsed, only once the scene has been
        // built.
        b->onClick.addListener([&] { ++clicks; });
    });
    f.script(
        "0 load StageSelectScene\n"
        "0.5 click Canvas/StartButton\n");
    f.engine.frame();
    // The load step runs in frame 1 but only asks for the scene; the switch comes with the next
    // frame.
    EXPECT_EQ(f.engine.activeSceneName(), "");
    f.engine.frame();
    EXPECT_EQ(f.engine.activeSceneName(), "StageSelectScene");
    // Thirty more frames end at frame 32, past the click due in frame 30.
    f.engine.runSeconds(0.5);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(f.input.errors().empty());
}

TEST(ScriptPlayer, TypeDropdownSliderAndJoystickDriveTheirControls) {
    InputFixture f;
    auto* field = f.control<InputField>("InputField", {540, 300});
    field->setCharacterLimit(5);
    std::vector<std::string> events;
    field->onValueChanged.addListener([&](const std::string& t) { events.push_back("changed " + t); });
    field->onEndEdit.addListener([&](const std::string& t) { events.push_back("end " + t); });
    auto* d = f.control<Dropdown>("Dropdown", {540, 600});
    d->setOptions({"1", "2", "3", "4", "5", "6"});
    auto* slider = f.control<Slider>("Slider", {540, 900});
    // The power slider's snapping handler.
    slider->onValueChanged.addListener([slider](float v) {
        // The range includes 1, so setting 1 on a slider that already holds 1 must not notify
        // again, or the handler would call itself without end.
        if (v > 0.835f && v <= 1) slider->setValue(1);
    });
    auto* stick = f.control<Joystick>("Joystick", {540, 1200});
    f.script(
        "0 type Canvas/InputField Batter Up\n"
        "0 dropdown Canvas/Dropdown 3\n"
        "0 slider Canvas/Slider 0.9\n"
        "0 joystick 0.5 -3\n");
    f.engine.frame();
    // The limit of 5 cuts the text to "Batte". It arrives as one change and one end of edit, not
    // letter by letter.
    EXPECT_EQ(events, (std::vector<std::string>{"changed Batte", "end Batte"}));
    EXPECT_EQ(d->value(), 3);
    // The step sets 0.9, and the handler moves it on to 1 within the same frame.
    EXPECT_FLOAT_EQ(slider->value(), 1);
    EXPECT_FLOAT_EQ(stick->horizontal(), 0.5f);
    // -3 is cut to -1 while 0.5 stays as it is: the axes are limited one by one, not scaled
    // together to length 1. The step names no control, and the input axes report the same values
    // as the stick.
    EXPECT_FLOAT_EQ(stick->vertical(), -1);
    EXPECT_FLOAT_EQ(f.input.axis("Horizontal"), 0.5f);
    EXPECT_FLOAT_EQ(f.input.axis("Vertical"), -1);
}
