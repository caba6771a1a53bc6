/*
 * Feeds live pointer, key and text events into a small screen, one batch per engine frame, while a
 * ScriptRecorder turns them into timed script lines. Where a test replays, those lines are joined
 * with newlines and run by a scripted player on a second, freshly built fixture, and the outcome
 * is compared with the live run. Both runs count frames from 1, so a reaction has to return with
 * the same frame number. Line times are the frame divided by 60, cut to four decimals: frame 5 is
 * written as 0.0833.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/input/JoystickKeys.h"
#include "platform/input/ScriptRecorder.h"
#include "tests/platform/input/InputFixture.h"

using namespace platform;
using inputtest::InputFixture;
using inputtest::ManualInput;

namespace {

// The same little screen in both runs; every reaction goes to the trace with its frame.
void buildScreen(InputFixture& f, std::vector<std::string>& trace) {
    // Holds the fixture by reference, and each listener keeps its own copy of this lambda, so the
    // fixture has to live as long as the controls that call it.
    auto at = [&f] { return "@" + std::to_string(f.engine.time().frameCount); };
    auto* go = f.control<Button>("GoButton", {200, 200});
    go->onClick.addListener([&trace, at] { trace.push_back("click" + at()); });
    auto* slider = f.control<Slider>("Power Slider", {540, 600}, {600, 60});  // x 240..840
    // std::to_string keeps six decimals, so traces compare slider values only that finely; the
    // exact digits are checked on the recorded line instead.
    slider->onValueChanged.addListener(
        [&trace, at](float v) { trace.push_back("slider " + std::to_string(v) + at()); });
    auto* field = f.control<InputField>("Name", {540, 900});
    field->onEndEdit.addListener([&trace, at](const std::string& t) { trace.push_back("end " + t + at()); });
    // Centred on x 540 and 200 wide, so the drag to x 640 in the frame table covers half its
    // width, which is full right.
    auto* stick = f.control<Joystick>("Joystick", {540, 1400}, {200, 200});
    auto* probe = f.engine.createObject("Probe");
    // The stick and the back key are polled once per frame rather than listened to, so a stick
    // held over several frames gives one entry for each of them.
    struct Watch : Behaviour {
        Joystick* j = nullptr;
        InputSystem* in = nullptr;
        std::vector<std::string>* trace = nullptr;
        std::function<std::string()> at;
        void update() override {
            // A resting stick writes nothing; otherwise each idle frame would add an entry and
            // bury the reactions that matter.
            if (j->horizontal() != 0 || j->vertical() != 0)
                trace->push_back("stick " + std::to_string(j->horizontal()) + "," + std::to_string(j->vertical()) +
                                 at());
            if (in->backPressed()) trace->push_back("back" + at());
        }
    };
    // update() uses these pointers unchecked, so all of them must be set before the first frame
    // runs.
    auto* w = probe->addComponent<Watch>();
    w->j = stick;
    w->in = &f.input;
    w->trace = &trace;
    w->at = at;
}

}  // namespace

TEST(ScriptRecorderRoundTrip, ARecordedPlayReplaysToTheSameReactionsInTheSameFrames) {
    // Declared outside both fixture scopes because the listeners write into them by reference and
    // the comparison comes after the fixtures are gone.
    std::vector<std::string> live, replay;
    std::vector<std::string> lines;
    {
        InputFixture f;
        buildScreen(f, live);
        auto& rec = f.engine.addSystem<ScriptRecorder>();
        auto& m = f.manual();
        using E = InputEvent;
        // Row i is played in frame i + 1. Events sharing a row arrive in the same frame, so row 10
        // presses and releases at once, and the last, empty row lets one frame pass without input.
        const std::vector<std::vector<E>> frames = {
            {E::pointerDown({200, 200})},                            // 1 press the button
            {E::pointerMove({210, 205})},                            // 2
            {E::pointerUp({210, 205})},                              // 3 click
            {E::pointerDown({300, 600})},                            // 4 grab the slider
            {E::pointerMove({700, 600})},                            // 5 drag it
            {E::pointerUp({700, 600})},                              // 6
            {E::pointerDown({200, 200})},                            // 7 press the button...
            {E::pointerMove({900, 100})},                            // 8 ...slide off
            {E::pointerUp({900, 100})},                              // 9 no click
            {E::pointerDown({540, 900}), E::pointerUp({540, 900})},  // 10 focus the field
            {E::typed("Ann")},                                       // 11
            {E::keyDown(Key::Return), E::keyUp(Key::Return)},        // 12 end the edit
            {E::pointerDown({540, 1400})},                           // 13 grab the stick
            {E::pointerMove({640, 1400})},                           // 14 full right
            {E::pointerUp({640, 1400})},                             // 15 let go
            {E::keyDown(Key::Back), E::keyUp(Key::Back)},            // 16
            {},
        };
        for (const auto& events : frames) {
            m.next = events;
            f.engine.frame();
        }
        // Copied out here because the recorder belongs to this fixture's engine and goes away with
        // it at the end of the scope.
        lines = rec.lines();
    }
    std::string script;
    for (auto& l : lines) script += l + "\n";
    {
        InputFixture f;
        buildScreen(f, replay);
        auto& player = f.script(script);
        // As many frames as the live table has rows, so the last recorded step has its frame and
        // finished() can be true.
        f.engine.runFrames(17);
        EXPECT_TRUE(player.errors().empty()) << player.errors().front();
        EXPECT_TRUE(player.finished());
    }
    EXPECT_EQ(replay, live) << script;
    // The live play did what the frames say.
    EXPECT_EQ(live.front(), "click@3");
    // Exactly one click: the second press began on the button but was released at (900, 100), and
    // must not count.
    EXPECT_EQ(std::count_if(live.begin(), live.end(), [](auto& s) { return s.rfind("click", 0) == 0; }), 1);
    EXPECT_NE(std::find(live.begin(), live.end(), "end Ann@12"), live.end());
    EXPECT_NE(std::find(live.begin(), live.end(), "back@16"), live.end());
    // The drag ends at x 700 on a track from 240 to 840: 460 / 600 = 0.766666651 as a float. Nine
    // significant digits are enough to read the same float back.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "0.0833 slider \"Canvas/Power Slider\" 0.766666651"), lines.end())
        << script;
}

TEST(ScriptRecorderRoundTrip, WritesTheFileAsItGoesAndReportsAnUnwritablePath) {
    std::string path = ::testing::TempDir() + "recorder_test_play.txt";
    {
        InputFixture f;
        f.control<Button>("GoButton", {200, 200});
        auto& rec = f.engine.addSystem<ScriptRecorder>(path);
        ASSERT_TRUE(rec.ok());
        auto& m = f.manual();
        m.next = {InputEvent::keyDown(Key::Left)};
        f.engine.frame();
        // Read while the recorder is still alive, so the line must have reached the file by the
        // end of its frame and not only when the recorder is destroyed.
        std::ifstream in(path);
        std::stringstream got;
        got << in.rdbuf();
        EXPECT_EQ(got.str(), "# recorded play: <seconds> <verb> <args>\n0.0166 key left\n");
    }
    std::remove(path.c_str());

    InputFixture g;
    // An unopenable path does not stop the system from being added: ok() turns false, the next
    // frame still runs, and the log names the path.
    auto& bad = g.engine.addSystem<ScriptRecorder>("/nonexistent/dir/play.txt");
    EXPECT_FALSE(bad.ok());
    g.engine.frame();
    EXPECT_TRUE(g.engine.log().contains("cannot write the recording to '/nonexistent/dir/play.txt'", "input"));
}

// Compares the full list of lines, so neither the scene load nor the press carried across it may
// leave a line of its own.
TEST(ScriptRecorderRoundTrip, DropdownRowsReplayAndAPressFromTheOldSceneWritesNothing) {
    InputFixture f;
    auto& rec = f.engine.addSystem<ScriptRecorder>();
    auto* d = f.control<Dropdown>("Dropdown", {540, 1500}, {400, 100});
    d->setOptions({"1", "2", "3"});
    f.engine.registerScene("Next", [](Engine& e) { InputFixture::makeCanvas(e); });
    auto& m = f.manual();
    using E = InputEvent;
    const std::vector<std::vector<E>> frames = {
        {E::pointerDown({540, 1500}), E::pointerUp({540, 1500})},  // open the list
        {E::pointerDown({540, 1300}), E::pointerUp({540, 1300})},  // row 1
        {E::pointerDown({100, 100})},                              // held while the scene changes
        {},
        {E::pointerUp({100, 100})},
    };
    int chosen = -1;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        m.next = frames[i];
        // The press from frame 3 is still down here. The load takes effect in frame 4 and the
        // release comes in frame 5, when the scene it was pressed in is gone.
        if (i == 3) {
            chosen = d->value();         // read now: the load destroys the drop-down with its scene
            f.engine.loadScene("Next");  // loads at the start of the next frame
        }
        f.engine.frame();
    }
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(rec.lines(), (std::vector<std::string>{"0.0166 tap 540 1500", "0.0333 tap 540 1300"}));
}

TEST(ScriptRecorderRoundTrip, APasswordIsNeverWrittenAndItsReplayLeavesTheFieldAlone) {
    std::vector<std::string> lines;
    const std::string path = ::testing::TempDir() + "recorder_password_play.txt";
    {
        InputFixture f;
        auto* name = f.control<InputField>("UserName", {540, 900});
        auto* pass = f.control<InputField>("PassWord", {540, 600});
        pass->setPassword(true);
        auto& rec = f.engine.addSystem<ScriptRecorder>(path);
        auto& m = f.manual();
        using E = InputEvent;
        const std::vector<std::vector<E>> frames = {
            {E::pointerDown({540, 900}), E::pointerUp({540, 900})},
            {E::typed("mika")},
            {E::pointerDown({540, 600}), E::pointerUp({540, 600})},  // the user name's edit ends here
            {E::typed("secret-pass")},
            {E::keyDown(Key::Return), E::keyUp(Key::Return)},
            {},
        };
        for (const auto& events : frames) {
            m.next = events;
            f.engine.frame();
        }
        // Makes sure both texts really reached their fields; without this, a password missing from
        // the file would prove nothing.
        ASSERT_EQ(name->text(), "mika");
        ASSERT_EQ(pass->text(), "secret-pass");
        lines = rec.lines();
    }
    std::ifstream in(path);
    std::stringstream file;
    file << in.rdbuf();
    std::remove(path.c_str());
    EXPECT_EQ(file.str().find("secret-pass"), std::string::npos) << file.str();
    // The password leaves only a comment line, with the time and the field but not the text. Its
    // time is frame 5, when Return ended the edit: 5 / 60 = 0.0833.
    EXPECT_NE(file.str().find("# 0.0833 password typed into Canvas/PassWord; not recorded\n"), std::string::npos)
        << file.str();
    // A typed text is written when its edit ends, not when the keys arrive: "mika" came in frame
    // 2, but the tap on the other field ended the edit in frame 3, so 3 / 60 = 0.05.
    EXPECT_NE(file.str().find("0.05 type Canvas/UserName mika\n"), std::string::npos) << file.str();

    std::string script;
    for (auto& l : lines) script += l + "\n";
    InputFixture f;
    auto* name = f.control<InputField>("UserName", {540, 900});
    auto* pass = f.control<InputField>("PassWord", {540, 600});
    pass->setPassword(true);
    auto& player = f.script(script);
    f.engine.runFrames(6);
    EXPECT_TRUE(player.errors().empty()) << player.errors().front();
    EXPECT_EQ(name->text(), "mika");
    // Still empty, since the script carries no text for this field, and the player reports no
    // error over it.
    EXPECT_EQ(pass->text(), "");
}

// Keys held to walk a stick are written as the stick's values, not as taps, so the walk
// replays frame for frame.
TEST(ScriptRecorderRoundTrip, KeysHeldOnAKeySteeredStickReplayAsItsValues) {
    auto build = [](InputFixture& f, std::vector<std::string>& trace) {
        auto* stick = f.control<Joystick>("Joystick", {540, 400}, {200, 200});
        stick->sceneObject().addComponent<JoystickKeys>();
        struct Watch : Behaviour {
            Joystick* j = nullptr;
            std::vector<std::string>* trace = nullptr;
            void update() override {
                // Written in every frame, zeros included, so entry i belongs to frame i + 1 and
                // the live and replay runs must have the same number of frames.
                trace->push_back(std::to_string(engine().time().frameCount) + ": " + std::to_string(j->horizontal()) +
                                 "," + std::to_string(j->vertical()));
            }
        };
        auto* w = f.engine.createObject("Probe")->addComponent<Watch>();
        w->j = stick;
        w->trace = &trace;
    };
    std::vector<std::string> live, replay, lines;
    {
        InputFixture f;
        build(f, live);
        auto& rec = f.engine.addSystem<ScriptRecorder>();
        using E = InputEvent;
        const std::vector<std::vector<E>> frames = {{E::keyDown(Key::W)},
                                                    {},
                                                    {},
                                                    {E::keyDown(Key::D)},
                                                    {},
                                                    {E::keyUp(Key::W)},
                                                    {},
                                                    {E::keyUp(Key::D)},
                                                    {},
                                                    {E::keyDown(Key::Back), E::keyUp(Key::Back)},
                                                    {}};
        for (const auto& events : frames) {
            f.manual().next = events;
            f.engine.frame();
        }
        lines = rec.lines();
    }
    std::string script;
    for (auto& l : lines) script += l + "\n";
    EXPECT_EQ(script.find("key w"), std::string::npos) << script;
    // Back does not steer the stick, so it must still come out as a key line.
    EXPECT_NE(script.find("key back"), std::string::npos) << "other keys are written as before";
    {
        InputFixture f;
        build(f, replay);
        auto& player = f.script(script);
        f.engine.runFrames(11);
        EXPECT_TRUE(player.errors().empty());
    }
    // The replay's stick has JoystickKeys as well, but W is never pressed there, so the scripted
    // values must hold against a component that sees no such key.
    EXPECT_EQ(replay, live) << script;
    EXPECT_EQ(live[2], "3: 0.000000,1.000000");
    // W and D together give a diagonal of length 1, so each axis is 1 / √2 = 0.707107 rather than
    // 1.
    EXPECT_EQ(live[4], "5: 0.707107,0.707107");
    EXPECT_EQ(live[8], "9: 0.000000,0.000000");
}
