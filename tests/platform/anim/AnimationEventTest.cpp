// Clip events: called by name on the object's behaviours exactly once per pass, after every
// pose of the frame is applied, in hierarchy order, and safely when handlers destroy things.
#include <gtest/gtest.h>

#include "tests/platform/anim/AnimTestSupport.h"

using namespace platform;
using animtest::frames;
using animtest::logLinesWith;
using animtest::Receiver;

namespace {

std::shared_ptr<AnimatorController> single(AnimationClipPtr clip) {
    auto c = AnimatorController::make();
    std::string name = clip->name();
    c->addState(std::move(name), std::move(clip));
    return c;
}

struct PassCase {
    const char* name;
    double frameSeconds;
    int frameCount;
    bool loop;
    int expectStart, expectMiddle, expectEnd;
};

TEST(AnimationEvents, ExactlyOncePerPass) {
    const PassCase cases[] = {
        // Non-looping 1 s clip, events at 0, 0.5 and 1: each once, however the frames fall.
        {"small frames", 1.0 / 60.0, 120, false, 1, 1, 1},
        {"one frame skips the clip", 2.5, 1, false, 1, 1, 1},
        {"frames land on the event times", 0.25, 12, false, 1, 1, 1},
        // Looping: once per loop. 3 s of frames pass starts 0, 1, 2, 3 and middles 0.5, 1.5, 2.5;
        // the end of a pass (1, 2, 3) belongs to that pass.
        {"loop, frames land on the event times", 0.25, 12, true, 4, 3, 3},
        {"loop, one frame over several passes", 2.5, 1, true, 3, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine(frames(c.frameSeconds));
        engine.addSystem<AnimationSystem>();
        SceneObject* o = engine.createObject("Humanoid");
        auto* rx = o->addComponent<Receiver>(std::vector<std::string>{"Starting", "Shout", "End"});
        auto clip = AnimationClip::make("Intro", 1.0f, c.loop);
        clip->event(0.5f, "Shout").event(0.0f, "Starting").event(1.0f, "End");
        o->addComponent<Animator>(single(clip));
        engine.runFrames(c.frameCount);
        EXPECT_EQ(rx->count("Starting"), c.expectStart);
        EXPECT_EQ(rx->count("Shout"), c.expectMiddle);
        EXPECT_EQ(rx->count("End"), c.expectEnd);
    }
}

TEST(AnimationEvents, OrderedByTimeWithinAFrame) {
    Engine engine(frames(2.0));
    engine.addSystem<AnimationSystem>();
    SceneObject* o = engine.createObject("Humanoid");
    auto* rx = o->addComponent<Receiver>(std::vector<std::string>{"A", "B", "C"});
    auto clip = AnimationClip::make("Clip", 1.0f);
    clip->event(0.75f, "C").event(0.25f, "A").event(0.5f, "B");
    o->addComponent<Animator>(single(clip));
    engine.frame();
    EXPECT_EQ(rx->calls, (std::vector<std::string>{"A", "B", "C"}));
}

TEST(AnimationEvents, EveryBehaviourWithTheMethodIsCalled) {
    Engine engine;
    engine.addSystem<AnimationSystem>();
    SceneObject* o = engine.createObject("Bat");
    auto* a = o->addComponent<Receiver>(std::vector<std::string>{"ElaseCollider"});
    auto* b = o->addComponent<Receiver>(std::vector<std::string>{"Other"});
    auto* c = o->addComponent<Receiver>(std::vector<std::string>{"ElaseCollider"});
    auto clip = AnimationClip::make("Swing", 0.4f);
    clip->event(0.1f, "ElaseCollider");
    o->addComponent<Animator>(single(clip));
    engine.runFrames(30);
    EXPECT_EQ(a->count("ElaseCollider"), 1);
    EXPECT_TRUE(b->calls.empty());
    EXPECT_EQ(c->count("ElaseCollider"), 1);
}

TEST(AnimationEvents, AMissingMethodIsLoggedOnceAndPlaybackGoesOn) {
    Engine engine(frames(0.25));
    engine.addSystem<AnimationSystem>();
    SceneObject* o = engine.createObject("Humanoid2");
    auto* rx = o->addComponent<Receiver>(std::vector<std::string>{"Run"});
    auto clip = AnimationClip::make("Suprise", 1.0f, true);
    clip->event(0.2f, "Escape").event(0.6f, "Run");
    o->addComponent<Animator>(single(clip));
    engine.runFrames(12);
    EXPECT_EQ(rx->count("Run"), 3);
    EXPECT_EQ(logLinesWith(engine, "'Escape'"), 1);

    // An object without any behaviour at all.
    SceneObject* bare = engine.createObject("Robot");
    bare->addComponent<Animator>(single(clip));
    engine.runFrames(8);
    EXPECT_EQ(rx->count("Run"), 5);
}

TEST(AnimationEvents, SentAfterEveryPoseOfTheFrameInHierarchyOrder) {
    Engine engine(frames(0.25));
    engine.addSystem<AnimationSystem>();
    std::vector<std::string> journal;

    SceneObject* first = engine.createObject("First");
    SceneObject* second = engine.createObject("Second");
    SceneObject* hand = engine.createObject("Hand", second);

    // The later object's animator is added first; hierarchy order still decides.
    auto moving = AnimationClip::make("Move", 1.0f);
    moving->positionKey("Hand", 0.0f, Vec3{0, 0, 0}).positionKey("Hand", 1.0f, Vec3{4, 0, 0});
    moving->event(0.5f, "Tick");
    second->addComponent<Receiver>(std::vector<std::string>{"Tick"}, &journal);
    second->addComponent<Animator>(single(moving));

    auto ticking = AnimationClip::make("Tick", 1.0f);
    ticking->event(0.5f, "Tick");
    SceneObject* child = engine.createObject("Child", first);
    auto* seen = child->addComponent<Receiver>(std::vector<std::string>{}, &journal);
    float handXAtEvent = -1;
    seen->exposeMethod("Tick", [&] {
        journal.push_back("Child.Tick");
        handXAtEvent = hand->transform().position().x;
    });
    child->addComponent<Animator>(single(ticking));

    engine.runFrames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"Child.Tick", "Second.Tick"}));
    // The child of "First" runs its handler first, yet sees the pose "Second" got this frame.
    EXPECT_FLOAT_EQ(handXAtEvent, 2.0f);
}

// The order is taken again only when it can have changed: when an animator joins, or an object
// moves to another parent. Animated objects that swap places by a change of parents, and one
// made afterwards, are each served in their new place in the hierarchy.
TEST(AnimationEvents, TheHierarchyOrderFollowsChangesOfParentsAndNewAnimators) {
    Engine engine(frames(0.25));
    engine.addSystem<AnimationSystem>();
    std::vector<std::string> journal;
    // One event in every frame.
    auto tick = AnimationClip::make("Tick", 0.25f, true);
    tick->event(0.125f, "Tick");
    auto animated = [&](const char* name, SceneObject* parent) {
        SceneObject* o = engine.createObject(name, parent);
        o->addComponent<Receiver>(std::vector<std::string>{"Tick"}, &journal);
        o->addComponent<Animator>(single(tick));
        return o;
    };
    SceneObject* a = animated("A", nullptr);
    SceneObject* b = animated("B", nullptr);
    engine.runFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"A.Tick", "B.Tick"}));

    journal.clear();
    a->setParent(b);  // now "B/A": after its new parent
    engine.runFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"B.Tick", "A.Tick"}));

    journal.clear();
    SceneObject* holder = engine.createObject("Holder");
    animated("C", holder);  // a new root's child comes last
    engine.runFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"B.Tick", "A.Tick", "C.Tick"}));

    journal.clear();
    b->setParent(holder);  // "Holder/C", then "Holder/B" and its "Holder/B/A"
    engine.runFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"C.Tick", "B.Tick", "A.Tick"}));
}

// Destroys or deactivates another animated object from inside an event handler.
class Saboteur : public Behaviour {
public:
    Saboteur(SceneObject* victim, bool immediate) : victim_(victim), immediate_(immediate) {
        exposeMethod("Hit", [this] {
            ++hits;
            if (!victim_) return;
            if (immediate_)
                engine().destroyImmediate(victim_);
            else
                victim_->setActive(false);
        });
    }
    int hits = 0;

private:
    ObjectRef victim_;
    bool immediate_;
};

TEST(AnimationEvents, HandlersMayDestroyOrDeactivateAnimatedObjects) {
    for (bool immediate : {true, false}) {
        SCOPED_TRACE(immediate ? "destroyed" : "deactivated");
        Engine engine(frames(0.5));
        engine.addSystem<AnimationSystem>();
        auto clip = AnimationClip::make("Clip", 1.0f);
        clip->event(0.25f, "Hit").event(0.5f, "Hit");

        // Hierarchy order: "Killer", then "Holder/Victim"; both pass two events this frame.
        SceneObject* killer = engine.createObject("Killer");
        SceneObject* holder = engine.createObject("Holder");
        SceneObject* victim = engine.createObject("Victim", holder);
        auto* vr = victim->addComponent<Receiver>(std::vector<std::string>{"Hit"});
        victim->addComponent<Animator>(single(clip));
        auto* k = killer->addComponent<Saboteur>(victim, immediate);
        killer->addComponent<Animator>(single(clip));
        Handle<Receiver> victimReceiver(vr);

        engine.frame();
        EXPECT_EQ(k->hits, 2);
        if (immediate) {
            EXPECT_FALSE(victimReceiver);
        } else {
            EXPECT_TRUE(vr->calls.empty());
            EXPECT_FALSE(victim->activeInHierarchy());
        }
        engine.runFrames(3);
        EXPECT_EQ(k->hits, 2);
        if (!immediate) {
            EXPECT_TRUE(vr->calls.empty());
        }
    }
}

TEST(AnimationEvents, AHandlerDeactivatingItsOwnObjectDropsTheRestOfItsEvents) {
    Engine engine(frames(1.0));
    engine.addSystem<AnimationSystem>();
    SceneObject* o = engine.createObject("Humanoid2");
    auto* rx = o->addComponent<Receiver>(std::vector<std::string>{"Run"});
    rx->exposeMethod("Escape", [&] {
        rx->calls.push_back("Escape");
        o->setActive(false);
    });
    // A second receiver of the same event is not called on the object that just left.
    auto* late = o->addComponent<Receiver>(std::vector<std::string>{"Escape"});
    auto clip = AnimationClip::make("Suprise", 1.0f);
    clip->event(0.25f, "Escape").event(0.5f, "Run");
    o->addComponent<Animator>(single(clip));
    engine.frame();
    EXPECT_EQ(rx->calls, (std::vector<std::string>{"Escape"}));
    EXPECT_TRUE(late->calls.empty());
}

}  // namespace
