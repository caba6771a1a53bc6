// Parameters, transitions, triggers, exit times, state names and controller binding.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "tests/platform/anim/AnimTestSupport.h"

using namespace platform;
using animtest::frames;
using animtest::logLinesWith;

namespace {

// An engine with the animation system and one animated object. The animator starts without a
// controller, so each test binds its own. The engine owns obj and anim, so both pointers are valid
// just as long as the object lives.
struct Rig {
    explicit Rig(Engine::Config config = {}) : engine(config) {
        engine.addSystem<AnimationSystem>();
        obj = engine.createObject("Humanoid");
        anim = obj->addComponent<Animator>();
    }
    Engine engine;
    SceneObject* obj;
    Animator* anim;
};

// One row of the condition table: define puts conditions on the transition from "Idle" to
// "Target", set changes parameters once the controller is bound, and taken says whether a single
// frame must switch the state.
struct TransitionCase {
    const char* name;
    std::function<void(AnimatorController::Transition&)> define;
    std::function<void(Animator&)> set;
    bool taken;
};

TEST(AnimatorTransitions, ConditionsOnEveryParameterType) {
    const TransitionCase cases[] = {
        {"bool true, set", [](auto& t) { t.whenTrue("B"); }, [](Animator& a) { a.setBool("B", true); }, true},
        {"bool true, unset", [](auto& t) { t.whenTrue("B"); }, [](Animator&) {}, false},
        {"bool false on a true default", [](auto& t) { t.whenFalse("On"); },
         [](Animator& a) { a.setBool("On", false); }, true},
        {"bool false, still true", [](auto& t) { t.whenFalse("On"); }, [](Animator&) {}, false},
        {"float greater", [](auto& t) { t.whenGreater("F", 0.5f); }, [](Animator& a) { a.setFloat("F", 0.6f); }, true},
        {"float greater is strict", [](auto& t) { t.whenGreater("F", 0.5f); },
         [](Animator& a) { a.setFloat("F", 0.5f); }, false},
        {"float less", [](auto& t) { t.whenLess("F", 0.5f); }, [](Animator& a) { a.setFloat("F", 0.4f); }, true},
        {"float less, above", [](auto& t) { t.whenLess("F", -1.0f); }, [](Animator&) {}, false},
        {"int greater", [](auto& t) { t.whenGreater("I", 2.0f); }, [](Animator& a) { a.setInteger("I", 3); }, true},
        {"int equals", [](auto& t) { t.whenEquals("I", 2); }, [](Animator& a) { a.setInteger("I", 2); }, true},
        {"int equals, other", [](auto& t) { t.whenEquals("I", 2); }, [](Animator& a) { a.setInteger("I", 3); }, false},
        {"int not equal", [](auto& t) { t.whenNotEqual("I", 0); }, [](Animator& a) { a.setInteger("I", -4); }, true},
        {"trigger set", [](auto& t) { t.whenTriggered("T"); }, [](Animator& a) { a.setTrigger("T"); }, true},
        {"trigger set then reset", [](auto& t) { t.whenTriggered("T"); },
         [](Animator& a) {
             // Both calls come before any frame, so the transition must never see the trigger: a
             // reset takes back a trigger that was not used yet.
             a.setTrigger("T");
             a.resetTrigger("T");
         },
         false},
        {"all conditions needed", [](auto& t) { t.whenTrue("B").whenGreater("F", 1.0f); },
         [](Animator& a) { a.setBool("B", true); }, false},
        {"all conditions met", [](auto& t) { t.whenTrue("B").whenGreater("F", 1.0f); },
         [](Animator& a) {
             // F becomes 2.0, above the limit of 1.0, and B is true. The row before sets B alone
             // and must stay in "Idle".
             a.setBool("B", true);
             a.setFloat("F", 2.0f);
         },
         true},
        {"wrong type never fires", [](auto& t) { t.whenTrue("F"); }, [](Animator& a) { a.setFloat("F", 1.0f); }, false},
        {"unknown parameter never fires", [](auto& t) { t.whenTrue("Nope"); }, [](Animator&) {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each row keeps parameter values and the current state from leaking into
        // the next one.
        Rig r;
        auto ctl = AnimatorController::make();
        // "On" starts as true for the whenFalse rows: a bool that starts as false would meet the
        // condition before set had done anything.
        ctl->addBool("B").addBool("On", true).addFloat("F").addInteger("I").addTrigger("T");
        ctl->addState("Idle");
        ctl->addState("Target");
        // The order matters: the definition is complete before the bind, and set runs after it,
        // because the values live in the animator and start from the controller's defaults.
        c.define(ctl->addTransition("Idle", "Target"));
        r.anim->setController(ctl);
        c.set(*r.anim);
        r.engine.frame();
        EXPECT_EQ(r.anim->currentStateName(), c.taken ? "Target" : "Idle");
    }
}

TEST(AnimatorTransitions, AnyStateFirstAndNotToItself) {
    Rig r;
    auto ctl = AnimatorController::make();
    ctl->addBool("Hit").addBool("Go");
    ctl->addState("Idle");
    ctl->addState("Walk");
    ctl->addState("Rest");
    ctl->addTransition("Idle", "Walk").whenTrue("Go");
    // Added after the transition from "Idle", and both conditions hold in the same frame. "Rest"
    // wins because transitions from any state are tried first, not because of the order of
    // definition.
    ctl->addAnyTransition("Rest").whenTrue("Hit");
    r.anim->setController(ctl);
    r.anim->setBool("Go", true);
    r.anim->setBool("Hit", true);
    r.engine.frame();
    EXPECT_EQ(r.anim->currentStateName(), "Rest");
    // Staying in "Rest" with "Hit" still true: no restart every frame.
    r.engine.runFrames(30);
    EXPECT_EQ(r.anim->currentStateName(), "Rest");
    // A state without a clip runs as if it were 1 s long. The frame that entered "Rest" counts
    // too, so 1 + 30 frames give 31 / 60, about 0.517. A restart in every frame would leave it
    // near 1 / 60.
    EXPECT_NEAR(r.anim->normalizedTime(), 31.0f / 60.0f, 1e-4f);
}

TEST(AnimatorTriggers, ConsumedByTheTransitionThatUsesIt) {
    Rig r;
    auto ctl = AnimatorController::make();
    ctl->addTrigger("idleTrigger").addTrigger("bowTrigger");
    ctl->addState("Idle");
    // 0.25 s is 15 frames at the default 60 per second.
    ctl->addState("Bow", AnimationClip::make("Bow", 0.25f));
    ctl->addTransition("Idle", "Bow").whenTriggered("bowTrigger");
    ctl->addTransition("Bow", "Idle").atExit(1.0f);
    r.anim->setController(ctl);

    r.anim->setTrigger("bowTrigger");
    // getBool also reads triggers, which lets the test see whether one is still waiting.
    EXPECT_TRUE(r.anim->getBool("bowTrigger"));
    r.engine.frame();
    EXPECT_EQ(r.anim->currentStateName(), "Bow");
    EXPECT_FALSE(r.anim->getBool("bowTrigger"));

    // A trigger that no transition can use yet waits until one takes it.
    r.anim->setTrigger("bowTrigger");
    r.anim->setTrigger("idleTrigger");
    // One of Bow's 15 frames has played, so its end is about 14 frames away. The other 6 or so
    // cover the way through Idle and the start of the second Bow, which stays short of its half at
    // 7.5 frames.
    r.engine.runFrames(20);
    // Back to Idle at the end of the clip, then into Bow again with the waiting trigger.
    EXPECT_EQ(r.anim->currentStateName(), "Bow");
    EXPECT_LT(r.anim->normalizedTime(), 0.5f);
    EXPECT_FALSE(r.anim->getBool("bowTrigger"));
    EXPECT_TRUE(r.anim->getBool("idleTrigger"));  // nothing uses it
}

TEST(AnimatorExitTime, WaitsForTheNormalizedTimeOfTheSource) {
    // 0.125 is exact in binary, so the sums of frame times below carry no rounding and can be
    // compared closely.
    Rig r(frames(0.125));
    auto ctl = AnimatorController::make();
    ctl->addBool("Swing").addBool("Late");
    ctl->addState("Idle", AnimationClip::make("Idle", 1.0f, true));
    ctl->addState("Swing", AnimationClip::make("Swing", 0.5f));
    ctl->addState("Wave", AnimationClip::make("Wave", 1.0f, true));
    ctl->addTransition("Idle", "Swing").whenTrue("Swing");
    // No condition besides the exit time, so the end of the clip alone sends the animator back.
    ctl->addTransition("Swing", "Idle").atExit(1.0f);
    // Looping source: the exit fraction is reached once per pass, when the time passes it.
    ctl->addTransition("Idle", "Wave").atExit(0.5f).whenTrue("Late");
    r.anim->setController(ctl);

    r.anim->setBool("Swing", true);
    r.engine.frame();  // into Swing, 0.125 s of it played
    r.anim->setBool("Swing", false);
    EXPECT_EQ(r.anim->currentStateName(), "Swing");
    r.engine.runFrames(3);  // 0.5 s: the end is reached now, the transition is tried next frame
    EXPECT_EQ(r.anim->currentStateName(), "Swing");
    // 4 frames x 0.125 s = 0.5 s, the whole clip.
    EXPECT_FLOAT_EQ(r.anim->normalizedTime(), 1.0f);
    r.engine.frame();
    EXPECT_EQ(r.anim->currentStateName(), "Idle");
    // Transitions are tried before time advances, so the frame that enters "Idle" already plays
    // 0.125 s of its 1 s clip.
    EXPECT_FLOAT_EQ(r.anim->normalizedTime(), 0.125f);

    // 0.125 + 5 x 0.125 = 0.75. The mark at 0.5 was passed while "Late" was still false, so that
    // chance is gone for this pass.
    r.engine.runFrames(5);  // Idle at 0.75: past its 0.5 mark
    r.anim->setBool("Late", true);
    // 0.75 + 6 x 0.125 = 1.5, the mark of the second pass. Being past 0.5 with "Late" set was not
    // enough in the frames between, and the crossing itself is noticed when transitions are tried
    // in the next frame.
    r.engine.runFrames(6);  // 1.5 reached by the last advance
    EXPECT_EQ(r.anim->currentStateName(), "Idle");
    r.engine.frame();
    EXPECT_EQ(r.anim->currentStateName(), "Wave");
}

TEST(AnimatorSpeed, StateSpeedParameterAndAnimatorSpeedMultiply) {
    Rig r(frames(0.25));
    auto ctl = AnimatorController::make();
    ctl->addFloat("Speed", 0.0f);
    // The progress per frame is 0.25 s x 2 (state) x parameter x animator speed / 2 s of clip.
    ctl->addState("Run", AnimationClip::make("Run", 2.0f, true)).setSpeed(2.0f).setSpeedParameter("Speed");
    r.anim->setController(ctl);
    // The parameter is 0, so the product is 0 and the state stands still however many frames run.
    r.engine.runFrames(4);
    EXPECT_FLOAT_EQ(r.anim->normalizedTime(), 0.0f);
    r.anim->setFloat("Speed", 1.0f);
    r.engine.runFrames(2);  // 2 x 0.25 s x 2
    EXPECT_FLOAT_EQ(r.anim->normalizedTime(), 0.5f);
    r.anim->setSpeed(0.5f);
    // 2 x 0.25 s x 2 x 1 x 0.5 = 0.5 s, a quarter of the 2 s clip: 0.5 + 0.25 = 0.75.
    r.engine.runFrames(2);
    EXPECT_FLOAT_EQ(r.anim->normalizedTime(), 0.75f);
    r.anim->setFloat("Speed", -3.0f);  // held, not played backwards
    r.engine.runFrames(2);
    EXPECT_FLOAT_EQ(r.anim->normalizedTime(), 0.75f);
}

TEST(AnimatorStates, ShortAndFullNamesOfTheBaseLayer) {
    Rig r;
    auto ctl = AnimatorController::make();
    ctl->addState("Idle");
    ctl->addState("Jump");
    // Without a controller the queries answer with an empty name and false instead of failing.
    EXPECT_EQ(r.anim->currentStateName(), "");
    EXPECT_FALSE(r.anim->isInState("Idle"));
    r.anim->setController(ctl);
    EXPECT_EQ(r.anim->currentStateName(), "Idle");
    EXPECT_EQ(r.anim->currentStateFullName(), "Base Layer.Idle");
    EXPECT_TRUE(r.anim->isInState("Idle"));
    EXPECT_TRUE(r.anim->isInState("Base Layer.Idle"));
    EXPECT_FALSE(r.anim->isInState("Base Layer.Jump"));
    // The full name has to match as a whole: a part of the layer name, a missing dot or an empty
    // state name are all refused.
    EXPECT_FALSE(r.anim->isInState("Layer.Idle"));
    EXPECT_FALSE(r.anim->isInState("Base Layer Idle"));
    EXPECT_FALSE(r.anim->isInState("Base Layer."));
    // play() switches at once; no frame is needed before the new state can be read.
    r.anim->play("Jump");
    EXPECT_TRUE(r.anim->isInState("Base Layer.Jump"));
    r.anim->play("Nowhere");  // logged, state kept
    EXPECT_EQ(r.anim->currentStateName(), "Jump");
    EXPECT_EQ(logLinesWith(r.engine, "Nowhere"), 1);
}

TEST(AnimatorStates, DefaultStateCanBeChosen) {
    Rig r;
    auto ctl = AnimatorController::make();
    ctl->addState("Walk");
    ctl->addState("Idle");
    // "Walk" was added first and would otherwise be the starting state, so the test fails if this
    // call has no effect.
    ctl->setDefaultState("Idle");
    r.anim->setController(ctl);
    EXPECT_EQ(r.anim->currentStateName(), "Idle");
}

TEST(AnimatorParameters, UnknownOrMistypedNamesWarnOnceAndDoNothing) {
    Rig r;
    auto ctl = AnimatorController::make();
    ctl->addBool("Ok").addFloat("Speed", 1.0f);
    ctl->addState("Idle");
    r.anim->setController(ctl);
    // Six calls use "Missing", through two different setters, and three misuse "Speed". One log
    // line per name is expected, so a mistake repeated in every frame cannot flood the log.
    for (int i = 0; i < 3; ++i) {
        r.anim->setBool("Missing", true);
        r.anim->setTrigger("Missing");
        r.anim->setBool("Speed", true);
    }
    EXPECT_FALSE(r.anim->getBool("Missing"));
    EXPECT_FLOAT_EQ(r.anim->getFloat("Speed"), 1.0f);
    EXPECT_EQ(logLinesWith(r.engine, "'Missing'"), 1);
    EXPECT_EQ(logLinesWith(r.engine, "'Speed'"), 1);
    // NaN is refused and the last good value stays; stored, it would make every later greater or
    // less comparison false.
    r.anim->setFloat("Speed", std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(r.anim->getFloat("Speed"), 1.0f);
    r.anim->setBool("Ok", true);
    EXPECT_TRUE(r.anim->getBool("Ok"));
}

TEST(AnimatorController, RebindingRestartsFromTheDefaultState) {
    Rig r;
    auto ctl = AnimatorController::make();
    ctl->addBool("Move");
    ctl->addState("Idle");
    ctl->addState("Walk");
    ctl->addTransition("Idle", "Walk").whenTrue("Move");
    r.anim->setController(ctl);
    r.anim->setBool("Move", true);
    r.engine.runFrames(3);
    ASSERT_EQ(r.anim->currentStateName(), "Walk");

    r.anim->setController(ctl);  // the same again: nothing happens
    EXPECT_EQ(r.anim->currentStateName(), "Walk");
    EXPECT_TRUE(r.anim->getBool("Move"));

    // Unbinding first is what makes the next bind a real one, since binding the controller already
    // in use is ignored.
    r.anim->setController(nullptr);
    EXPECT_EQ(r.anim->currentStateName(), "");
    r.engine.frame();  // no controller: nothing to advance, nothing breaks
    r.anim->setController(ctl);
    // The state, its time and the parameters all start over: "Move" was true before the unbinding
    // and is back to its default of false.
    EXPECT_EQ(r.anim->currentStateName(), "Idle");
    EXPECT_FLOAT_EQ(r.anim->normalizedTime(), 0.0f);
    EXPECT_FALSE(r.anim->getBool("Move"));
}

TEST(AnimatorController, SharedAndExtendedAfterBinding) {
    Rig r;
    auto ctl = AnimatorController::make();
    ctl->addBool("Pit");
    ctl->addState("Idle");
    r.anim->setController(ctl);
    // Both animators use the same controller object, so a definition added to it later concerns
    // both.
    auto* other = r.engine.createObject("Robot")->addComponent<Animator>(ctl);
    r.anim->setBool("Pit", true);
    EXPECT_FALSE(other->getBool("Pit"));  // values are per animator

    // Definitions grown later reach the animators that already use them; values stay.
    ctl->addBool("Start", true);
    ctl->addState("Walk");
    ctl->addTransition("Idle", "Walk").whenTrue("Start");
    EXPECT_TRUE(r.anim->getBool("Pit"));
    EXPECT_TRUE(other->getBool("Start"));
    r.engine.frame();
    EXPECT_EQ(other->currentStateName(), "Walk");
}

TEST(AnimatorController, BrokenDefinitionsAreLoggedOnceAndIgnored) {
    Rig r;
    auto ctl = AnimatorController::make();
    ctl->addBool("Go");
    ctl->addState("Idle");
    // Misspelt target here, misspelt source in the next one. Each typo is unique in the log, so
    // the lines can be counted separately.
    ctl->addTransition("Idle", "Swnig").whenTrue("Go");
    ctl->addTransition("Idel", "Idle").whenTrue("Go");
    ctl->addTransition("Idle", "Idle");  // neither conditions nor exit time
    r.anim->setController(ctl);
    r.anim->setBool("Go", true);
    // Several frames with "Go" true: the broken transitions are passed over each time, yet logged
    // just once.
    r.engine.runFrames(5);
    EXPECT_EQ(r.anim->currentStateName(), "Idle");
    EXPECT_EQ(logLinesWith(r.engine, "Swnig"), 1);
    EXPECT_EQ(logLinesWith(r.engine, "Idel"), 1);
    EXPECT_EQ(logLinesWith(r.engine, "neither conditions nor an exit time"), 1);

    auto empty = AnimatorController::make();
    // A controller without states has no default to enter, so the frame must cope with having no
    // current state.
    r.anim->setController(empty);
    r.engine.frame();
    EXPECT_EQ(r.anim->currentStateName(), "");
}

TEST(AnimatorWithoutSystem, IsAPlainHolderOfParametersAndState) {
    Engine engine;
    auto ctl = AnimatorController::make();
    ctl->addBool("Swing");
    ctl->addState("Idle");
    ctl->addState("Swing");
    ctl->addTransition("Idle", "Swing").whenTrue("Swing");
    auto* anim = engine.createObject("Humanoid")->addComponent<Animator>(ctl);
    anim->setBool("Swing", true);
    // The condition holds during all three frames, but transitions are tried by the system and not
    // by the animator, so the state stays.
    engine.runFrames(3);
    EXPECT_TRUE(anim->getBool("Swing"));
    EXPECT_EQ(anim->currentStateName(), "Idle");
}

TEST(AnimatorSystem, AnimatorsLiveBeforeTheSystemWasAddedStillAdvance) {
    Engine engine;
    auto ctl = AnimatorController::make();
    ctl->addState("Idle", AnimationClip::make("Idle", 1.0f, true));
    auto* anim = engine.createObject("Humanoid")->addComponent<Animator>(ctl);
    // The animator became live before this line, so the system has to pick up those already
    // present and not just the ones that join later.
    engine.addSystem<AnimationSystem>();
    engine.runFrames(6);
    // 6 / 60 of a 1 s clip is 0.1; the tolerance covers the rounding of 1 / 60.
    EXPECT_NEAR(anim->normalizedTime(), 0.1f, 1e-5f);
}

TEST(AnimatorSystem, InactiveObjectsDoNotAdvance) {
    Rig r(frames(0.25));
    auto ctl = AnimatorController::make();
    ctl->addBool("Go");
    ctl->addState("Idle", AnimationClip::make("Idle", 1.0f, true));
    ctl->addState("Walk");
    ctl->addTransition("Idle", "Walk").whenTrue("Go");
    r.anim->setController(ctl);
    SceneObject* parent = r.engine.createObject("Stage");
    r.obj->setParent(parent);
    r.engine.frame();
    // The animator's own object is not touched: being inactive through a parent has to stop it as
    // well.
    parent->setActive(false);
    r.anim->setBool("Go", true);  // parameters may still be set
    r.engine.runFrames(3);
    // Still the 0.25 of the one frame before the parent was switched off.
    EXPECT_FLOAT_EQ(r.anim->normalizedTime(), 0.25f);
    EXPECT_EQ(r.anim->currentStateName(), "Idle");
    // Disabled before the parent comes back, so no frame runs with both on. The next frame then
    // tests the component's own switch alone.
    r.anim->setEnabled(false);
    parent->setActive(true);
    r.engine.frame();
    EXPECT_EQ(r.anim->currentStateName(), "Idle");
    r.anim->setEnabled(true);
    r.engine.frame();
    // "Go" was set while the object was inactive and kept its value, so the first frame that runs
    // the animator again takes the transition.
    EXPECT_EQ(r.anim->currentStateName(), "Walk");
    EXPECT_EQ(r.engine.system<AnimationSystem>()->animatorCount(), 1u);
    r.engine.destroy(r.obj);
    // The count is read after a frame, which gives the destroy time to finish and the animator to
    // leave the system.
    r.engine.frame();
    EXPECT_EQ(r.engine.system<AnimationSystem>()->animatorCount(), 0u);
}

}  // namespace
