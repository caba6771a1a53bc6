/*
 * Runs an Engine frame by frame and checks the order in which systems, behaviours, deferred calls
 * and sequences get their turn. TraceSystem, SlotProbe and Tracer append words to the shared
 * g_trace, which the tests compare as a whole, so a test that reads it clears it first. Counter
 * and Waiter note the frame number instead, for checks on when something falls due. A frame
 * advances time by 1/60 s, so delays turn into frames: 0.5 s is 30 of them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

using namespace platform;

namespace {

std::vector<std::string> g_trace;

class TraceSystem : public System {
public:
    TraceSystem() : System(SystemSlot::Observer) {}
    void sampleInput(Engine&) override { g_trace.push_back("input"); }
    void deliver(Engine&) override { g_trace.push_back("deliver"); }
    void fixedStep(Engine&, float) override { g_trace.push_back("physics"); }
    void animate(Engine&, float) override { g_trace.push_back("animate"); }
    void render(Engine&) override { g_trace.push_back("render"); }
};

class Tracer : public Behaviour {
public:
    explicit Tracer(std::string tag) : tag_(std::move(tag)) { BB_EXPOSE(Later); }
    void awake() override { g_trace.push_back(tag_ + ".awake"); }
    void start() override { g_trace.push_back(tag_ + ".start"); }
    void update() override {
        g_trace.push_back(tag_ + ".update");
        if (scheduleInUpdate) {
            // Cleared before scheduling, so only one update asks for the call and the sequence;
            // the second frame then shows just the resumed half.
            scheduleInUpdate = false;
            invoke("Later", 0);
            startSequence(Seq());
        }
    }
    void Later() { g_trace.push_back(tag_ + ".Later"); }
    // The part before co_await runs at once inside startSequence(), so seq0 lands between a.update
    // and b.update; seq1 follows in the next frame, after the updates.
    Sequence Seq() {
        g_trace.push_back(tag_ + ".seq0");
        co_await nextFrame();
        g_trace.push_back(tag_ + ".seq1");
    }
    bool scheduleInUpdate = false;

private:
    std::string tag_;
};

class Counter : public Behaviour {
public:
    Counter() { BB_EXPOSE(Tick); }
    void Tick() { ticks.push_back(engine().time().frameCount); }
    std::vector<std::int64_t> ticks;
};

std::vector<std::string> since(std::size_t from) {
    return {g_trace.begin() + static_cast<long>(from), g_trace.end()};
}

}  // namespace

TEST(FrameOrder, LoadThenInputDeliverPhysicsUpdateCallsSequencesAnimationRender) {
    g_trace.clear();
    Engine engine;
    engine.addSystem<TraceSystem>();
    engine.registerScene("S", [](Engine& e) {
        auto* a = e.createObject("A");
        a->addComponent<Tracer>("a")->scheduleInUpdate = true;
        auto* b = e.createObject("B", a);
        b->addComponent<Tracer>("b");
    });
    ASSERT_TRUE(engine.loadScene("S"));
    engine.frame();  // physics accumulator: 1/60 < 0.02, so no step this frame
    // Later, asked for with delay 0, still waits until the updates are done: it comes after
    // b.update, although a asked for it before b had its turn.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"a.awake", "b.awake", "a.start", "b.start", "input", "deliver",
                                                 "a.update", "a.seq0", "b.update", "a.Later", "animate", "render"}));
    std::size_t mark = g_trace.size();
    engine.frame();  // 2/60 s >= 0.02: one physics step before the updates
    EXPECT_EQ(since(mark), (std::vector<std::string>{"input", "deliver", "physics", "a.update", "b.update", "a.seq1",
                                                     "animate", "render"}));
}

TEST(FrameOrder, FixedStepsAverageFiftyPerSecond) {
    g_trace.clear();
    Engine engine;
    engine.addSystem<TraceSystem>();
    engine.runFrames(60);
    // 60 frames of 1/60 s make 1 s, and 1 s / 0.02 s is 50 steps. The count is exact, so a step
    // lost to rounding in the accumulator fails here.
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "physics"), 50);
}

// Systems that say where they run, each writing its name in the steps it works in.
template <int N>
class SlotProbe : public System {
public:
    SlotProbe(SystemSlot slot, std::string name) : System(slot), name_(std::move(name)) {}
    void sampleInput(Engine&) override { g_trace.push_back("input:" + name_); }
    void sceneUnloaded(Engine&) override { g_trace.push_back("unloaded:" + name_); }
    void endFrame(Engine&) override { g_trace.push_back("end:" + name_); }

private:
    std::string name_;
};

TEST(FrameOrder, SystemsRunInTheOrderOfTheirSlotsWhateverOrderTheyWereAddedIn) {
    std::vector<std::string> expected;
    // Step by step, then slot by slot: 15 entries from unloaded:driver to end:observer. The
    // unloaded ones lead because the load takes effect before input is sampled, and they are
    // expected even though no scene was loaded before.
    for (const char* step : {"unloaded:", "input:", "end:"})
        for (const char* name : {"driver", "input", "ui", "audio", "observer"})
            expected.push_back(std::string(step) + name);
    // Every order of adding them, by the permutations of five.
    std::array<int, 5> order{0, 1, 2, 3, 4};
    int orders = 0;
    // next_permutation() walks upwards from the sorted start and returns false after the last
    // order; do-while includes the start itself, which gives 5! = 120.
    do {
        g_trace.clear();
        Engine engine;
        for (int i : order) {
            // The probe's type must be known at compile time, hence a case for each. A different N
            // makes each a distinct type, which lets the lookup of SlotProbe<1> below mean the Ui
            // one alone.
            switch (i) {
            case 0:
                engine.addSystem<SlotProbe<0>>(SystemSlot::Observer, "observer");
                break;
            case 1:
                engine.addSystem<SlotProbe<1>>(SystemSlot::Ui, "ui");
                break;
            case 2:
                engine.addSystem<SlotProbe<2>>(SystemSlot::Audio, "audio");
                break;
            case 3:
                engine.addSystem<SlotProbe<3>>(SystemSlot::Input, "input");
                break;
            case 4:
                engine.addSystem<SlotProbe<4>>(SystemSlot::Driver, "driver");
                break;
            }
        }
        engine.registerScene("S", [](Engine&) {});
        engine.loadScene("S");
        engine.frame();
        ASSERT_EQ(g_trace, expected) << "added in the order " << order[0] << order[1] << order[2] << order[3]
                                     << order[4];
        ASSERT_NE(engine.system<SlotProbe<1>>(), nullptr) << "still found by type";
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 120);
}

TEST(Lifecycle, ObjectsCreatedDuringPlayStartBeforeTheirFirstUpdate) {
    g_trace.clear();
    Engine engine;
    engine.frame();
    auto* o = engine.createObject("Late");
    o->addComponent<Tracer>("late");
    // awake runs inside addComponent(); start waits for the next frame, right before the first
    // update.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"late.awake"}));
    engine.frame();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"late.awake", "late.start", "late.update"}));
}

TEST(Lifecycle, InactiveObjectsAwakeOnFirstActivationAndDoNotUpdate) {
    g_trace.clear();
    Engine engine;
    auto* o = engine.createObject("Sleeper");
    o->setActive(false);
    o->addComponent<Tracer>("s");
    engine.runFrames(3);
    EXPECT_TRUE(g_trace.empty());
    // The awake held back so far runs inside this call, without a frame.
    o->setActive(true);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"s.awake"}));
    engine.frame();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"s.awake", "s.start", "s.update"}));
    // A disabled behaviour does not update; re-enabling does not start it twice.
    o->getComponent<Tracer>()->setEnabled(false);
    engine.frame();
    o->getComponent<Tracer>()->setEnabled(true);
    engine.frame();
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "s.start"), 1);
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "s.update"), 2);
}

TEST(DeferredCalls, RequestedEveryFrameTheFirstRequestFallsDueFirst) {
    Engine engine;
    auto* c = engine.createObject("C")->addComponent<Counter>();
    engine.frame();
    const std::int64_t first = engine.time().frameCount;
    // A behaviour that asks for the same call in every frame: due 1 s after the first ask.
    for (int i = 0; i < 90; ++i) {
        // Each request is queued on its own and does not postpone the earlier ones; if it did,
        // nothing would fall due while the loop runs.
        c->invoke("Tick", 1.0f);
        engine.frame();
    }
    ASSERT_FALSE(c->ticks.empty());
    EXPECT_EQ(c->ticks.front(), first + 60);
    EXPECT_EQ(c->ticks.size(), 31u);  // requests of frames 1..31 fell due in frames 61..91
}

TEST(DeferredCalls, DueOrderWithTiesInRequestOrder) {
    g_trace.clear();
    Engine engine;
    auto* o = engine.createObject("O");
    auto* x = o->addComponent<Tracer>("x");
    auto* y = o->addComponent<Tracer>("y");
    g_trace.clear();
    y->invoke("Later", 0.5f);
    x->invoke("Later", 0.5f);
    x->invoke("Later", 0.2f);
    // 0.2 s is 12 frames and 0.5 s is 30, so 40 frames cover all three. The 0.2 s call was
    // requested last and runs first; the two at 0.5 s keep the order y, x.
    engine.runFrames(40);
    std::vector<std::string> calls;
    for (auto& t : g_trace)
        if (t.ends_with(".Later")) calls.push_back(t);
    EXPECT_EQ(calls, (std::vector<std::string>{"x.Later", "y.Later", "x.Later"}));
}

TEST(DeferredCalls, DieWithTheirObjectButRunWhileItIsInactive) {
    Engine engine;
    auto* a = engine.createObject("A");
    auto* ca = a->addComponent<Counter>();
    auto* b = engine.createObject("B");
    auto* cb = b->addComponent<Counter>();
    ca->invoke("Tick", 0.1f);
    cb->invoke("Tick", 0.1f);
    EXPECT_EQ(engine.pendingCalls().size(), 2u);
    EXPECT_EQ(engine.pendingCalls()[0].method, "Tick");
    a->setActive(false);
    // 0.1 s is 6 frames, so both calls would be due within the 10. Only ca is read afterwards,
    // since cb goes with b.
    engine.destroy(b);
    engine.runFrames(10);
    EXPECT_EQ(ca->ticks.size(), 1u);
    EXPECT_TRUE(engine.pendingCalls().empty());
}

TEST(DeferredCalls, UnknownMethodIsLoggedNotCalled) {
    Engine engine;
    auto* c = engine.createObject("C")->addComponent<Counter>();
    // The name is looked up when the call is requested: the log entry is there without a frame
    // having run, and nothing is queued.
    c->invoke("Nope", 0);
    EXPECT_TRUE(engine.log().contains("no method 'Nope'"));
    EXPECT_TRUE(engine.pendingCalls().empty());
}

namespace {
class Waiter : public Behaviour {
public:
    // The coroutine reaches steps and engine() through this after each wait, so it must not be
    // resumed once the Waiter is gone.
    Sequence Run() {
        steps.push_back(engine().time().frameCount);
        co_await waitSeconds(0.5);
        steps.push_back(engine().time().frameCount);
        co_await waitFrames(3);
        steps.push_back(engine().time().frameCount);
    }
    std::vector<std::int64_t> steps;
};
class Thrower : public Behaviour {
public:
    void update() override { throw std::runtime_error("boom"); }
};
}  // namespace

TEST(Sequences, WaitForSecondsAndFramesAndEndWithTheirObject) {
    Engine engine;
    auto* o = engine.createObject("W");
    auto* w = o->addComponent<Waiter>();
    engine.frame();
    w->startSequence(w->Run());
    // No frame lies between, so f0 is also the frame of the first step. The waits add up: 30
    // frames for 0.5 s, then 3 more, giving f0 + 33.
    const auto f0 = engine.time().frameCount;
    engine.runFrames(60);
    ASSERT_EQ(w->steps.size(), 3u);
    EXPECT_EQ(w->steps[1], f0 + 30);
    EXPECT_EQ(w->steps[2], f0 + 33);

    auto* w2 = engine.createObject("W2")->addComponent<Waiter>();
    w2->startSequence(w2->Run());
    // Unlike a deferred call, a sequence does not go on while its object is inactive: the first
    // step stays the only one.
    w2->sceneObject().setActive(false);
    engine.runFrames(60);
    EXPECT_EQ(w2->steps.size(), 1u);
}

TEST(Lifecycle, AThrowingBehaviourIsLoggedAndTheFrameGoesOn) {
    Engine engine;
    // Created first, so its update throws before Good has had its turn in the frame.
    engine.createObject("Bad")->addComponent<Thrower>();
    auto* c = engine.createObject("Good")->addComponent<Counter>();
    c->invoke("Tick", 0);
    engine.runFrames(2);
    EXPECT_EQ(c->ticks.size(), 1u);
    EXPECT_TRUE(engine.log().contains("Thrower on 'Bad': update failed: boom", "behaviour"));
}

namespace {
class Killer : public Behaviour {
public:
    SceneObject* victim = nullptr;
    void update() override {
        if (victim) engine().destroyImmediate(victim);
        // Dropped at once, as the pointer dangles after the destroy; the next update would
        // otherwise pass it on again.
        victim = nullptr;
    }
};
}  // namespace

TEST(Lifecycle, AnImmediateDestroyDuringUpdatesSkipsTheDeletedBehaviour) {
    g_trace.clear();
    Engine engine;
    // K comes before V, so the kill happens while V's update is still ahead in the same pass; W
    // behind it shows that the pass goes on.
    auto* k = engine.createObject("K")->addComponent<Killer>();
    auto* v = engine.createObject("V");
    v->addComponent<Tracer>("v");
    engine.createObject("W")->addComponent<Tracer>("w");
    engine.frame();
    g_trace.clear();
    k->victim = v;
    engine.frame();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"w.update"}));
}
