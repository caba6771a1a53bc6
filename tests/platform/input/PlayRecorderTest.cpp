// The recorder of plays: what it keeps from live devices and from a script, by frame from where
// the play began, replays to the same reactions in the same frames after that start; and a
// replay is held apart from the live input, and never recorded again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/PlayRecorder.h"
#include "tests/platform/input/InputFixture.h"

using namespace platform;
using inputtest::InputFixture;

namespace {

// Reactions by frame counted from `origin`.
void buildScreen(InputFixture& f, std::vector<std::string>& trace, const std::int64_t& origin) {
    auto at = [&f, &origin] { return "@" + std::to_string(f.engine.time().frameCount - origin); };
    auto* go = f.control<Button>("GoButton", {200, 200});
    go->onClick.addListener([&trace, at] { trace.push_back("click" + at()); });
    auto* slider = f.control<Slider>("Canvas Slider", {540, 600}, {600, 60});
    slider->onValueChanged.addListener(
        [&trace, at](float v) { trace.push_back("slider " + std::to_string(v) + at()); });
    struct Keys : Behaviour {
        InputSystem* in = nullptr;
        std::vector<std::string>* trace = nullptr;
        std::function<std::string()> at;
        void update() override {
            if (in->keyPressed(Key::Space)) trace->push_back("space" + at());
        }
    };
    auto* k = f.engine.createObject("Keys")->addComponent<Keys>();
    k->in = &f.input;
    k->trace = &trace;
    k->at = at;
}

using E = InputEvent;
const std::vector<std::vector<E>> kLiveFrames = {
    {E::pointerDown({200, 200}), E::pointerUp({200, 200})},  // before the play: not kept
    {},
    {E::pointerDown({200, 200})},  // play frame 0: press...
    {E::pointerUp({205, 200})},    // 1 ...click
    {E::pointerDown({300, 600})},  // 2 grab the slider
    {E::pointerMove({600, 600})},  // 3
    {E::pointerMove({800, 600})},  // 4
    {E::pointerUp({800, 600})},    // 5
    {E::keyDown(Key::Space)},      // 6
    {E::keyUp(Key::Space)},        // 7
    {},
};

TEST(PlayRecorder, LiveInputReplaysByFrameFromWherePlayBegan) {
    std::vector<std::string> live, replay;
    std::vector<ScriptStep> steps;
    {
        std::int64_t origin = 1000;  // until the play begins, reactions count as before it
        InputFixture f;
        buildScreen(f, live, origin);
        auto& rec = f.engine.addSystem<PlayRecorder>();
        // Begins in the third frame before its input is read, as a stage's load (step 1) does.
        struct Starter : System {
            PlayRecorder* rec = nullptr;
            std::int64_t* origin = nullptr;
            Starter() : System(SystemSlot::Driver) {}
            void sampleInput(Engine& e) override {
                if (e.time().frameCount != 3) return;
                *origin = 3;
                rec->begin(e);
            }
        };
        auto& starter = f.engine.addSystem<Starter>();
        starter.rec = &rec;
        starter.origin = &origin;
        auto& m = f.manual();
        for (std::size_t i = 0; i < kLiveFrames.size(); ++i) {
            m.next = kLiveFrames[i];
            f.engine.frame();
        }
        steps = rec.end();
        EXPECT_FALSE(rec.recording());
    }
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front().verb, ScriptVerb::Tap);
    EXPECT_EQ(steps.front().frame, 1) << "the click lands where the finger lifts";
    EXPECT_EQ(steps.back().verb, ScriptVerb::Key);
    EXPECT_EQ(steps.back().frame, 6);

    // The reactions from the play's start (frame 0), the click before it left out.
    std::vector<std::string> fromStart;
    for (const auto& s : live)
        if (s.find("@-") == std::string::npos) fromStart.push_back(s);
    {
        std::int64_t origin = 0;
        InputFixture f;
        buildScreen(f, replay, origin);
        Script script;
        script.steps = steps;
        auto source = std::make_unique<ScriptedInput>(script);
        ScriptedInput* player = source.get();
        // A replay that starts later in a longer run: the frame origin is what counts.
        f.engine.runFrames(40);
        f.input.beginReplay(std::move(source));
        origin = f.engine.time().frameCount + 1;
        player->setFrameOrigin(origin);
        f.engine.runFrames(10);
        EXPECT_TRUE(player->finished());
        EXPECT_TRUE(player->errors().empty());
    }
    EXPECT_EQ(replay, fromStart);
}

TEST(PlayRecorder, KeepsAScriptsOwnStepsAndNothingOfAReplay) {
    InputFixture f;
    std::vector<std::string> trace;
    std::int64_t origin = 0;
    buildScreen(f, trace, origin);
    auto& rec = f.engine.addSystem<PlayRecorder>();
    f.script("0.05 click Canvas/GoButton\n0.1 slider \"Canvas/Canvas Slider\" 0.5\n0.1 key space\n0.2 load Stage\n");
    f.engine.registerScene("Stage", [](Engine& e) { InputFixture::makeCanvas(e); });
    rec.begin(f.engine);
    f.engine.runFrames(8);
    const auto steps = rec.end();
    ASSERT_EQ(steps.size(), 3u) << "the load is no step of a play";
    EXPECT_EQ(steps[0].verb, ScriptVerb::Click);
    EXPECT_EQ(steps[0].target, "Canvas/GoButton");
    EXPECT_EQ(steps[0].frame, 3);  // begun before frame 1: frames count from 0
    EXPECT_EQ(steps[1].verb, ScriptVerb::Slider);
    EXPECT_EQ(steps[2].frame, steps[1].frame);

    // A replay: the live input is held back from the game, and the recorder keeps nothing.
    InputFixture g;
    auto& rec2 = g.engine.addSystem<PlayRecorder>();
    auto& live = g.manual();
    Script replayed;
    replayed.steps = steps;
    auto source = std::make_unique<ScriptedInput>(replayed);
    source->setFrameOrigin(1);
    g.input.beginReplay(std::move(source));
    rec2.begin(g.engine);
    live.next = {E::keyDown(Key::Back)};
    g.engine.frame();
    EXPECT_FALSE(g.input.keyPressed(Key::Back)) << "the watcher's keys do not reach the game";
    ASSERT_EQ(g.input.liveEvents().size(), 1u) << "but whatever leaves the replay sees them";
    g.engine.runFrames(8);
    EXPECT_TRUE(rec2.end().empty());
    g.input.endReplay();
    live.next = {E::keyDown(Key::Back)};
    g.engine.frame();
    EXPECT_TRUE(g.input.keyPressed(Key::Back)) << "after the replay the live input is the game's again";
}

}  // namespace
