/*
 * Checks how an Engine finds objects, removes them, swaps scenes and builds from prefabs, with
 * short tests of Random and StaticField at the side. Removal and scene loads take effect in a
 * frame, not in the call, so the tests look at handles or names both before and after frame().
 * Marker::starts and the registered static fields are shared by the whole process and outlive the
 * Engine of a test.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"

using namespace platform;

namespace {
class Marker : public Behaviour {
public:
    static inline int starts = 0;
    void start() override { ++starts; }
};
}  // namespace

TEST(Finding, PathsFindActiveObjectsOnlyChildLookupFindsInactiveToo) {
    Engine engine;
    auto* canvas = engine.createObject("Canvas");
    auto* slider = engine.createObject("Slider", canvas);
    auto* hidden = engine.createObject("Hidden", canvas);
    engine.createObject("Deep", hidden);
    hidden->setActive(false);

    struct Case {
        const char* path;
        bool byFind;
        bool byChild;
    } cases[] = {
        {"Canvas/Slider", true, false}, {"Canvas/Hidden", false, false}, {"Canvas/Hidden/Deep", false, false},
        {"Slider", true, false},        {"Canvas/Nope", false, false},
    };
    // A bare name such as Slider is found below a root as well. One inactive object on the way is
    // enough to hide the rest, so Deep is missed though it was never switched off itself.
    for (auto& c : cases) EXPECT_EQ(engine.find(c.path) != nullptr, c.byFind) << c.path;
    EXPECT_EQ(engine.find("Canvas/Slider"), slider);
    EXPECT_EQ(canvas->child("Hidden"), hidden);
    EXPECT_NE(canvas->child("Hidden/Deep"), nullptr);
    EXPECT_EQ(canvas->child("Nope"), nullptr);
    // child() follows a path step by step; findDescendant() takes a bare name and searches deeper
    // levels.
    EXPECT_EQ(canvas->findDescendant("Deep")->path(), "Canvas/Hidden/Deep");
    canvas->setActive(false);
    EXPECT_EQ(engine.find("Canvas/Slider"), nullptr);
    EXPECT_FALSE(slider->activeInHierarchy());
    EXPECT_TRUE(slider->activeSelf());
}

TEST(Finding, ByTag) {
    Engine engine;
    auto* a = engine.createObject("A");
    a->setTag("Player");
    auto* b = engine.createObject("B");
    b->setTag("Player");
    b->setActive(false);
    EXPECT_EQ(engine.findWithTag("Player"), a);
    EXPECT_EQ(engine.findAllWithTag("Player").size(), 1u);
}

TEST(Handles, CompareEqualToNoneOnceDestroyed) {
    Engine engine;
    auto* o = engine.createObject("Doomed");
    engine.createObject("Child", o);
    ObjectRef ref(o);
    // Taken now, as the child goes with its parent and could not be looked up later.
    ObjectRef child(o->child("Child"));
    engine.destroy(o);
    EXPECT_TRUE(ref != nullptr);  // still here until the end of the frame
    engine.frame();
    EXPECT_TRUE(ref == nullptr);
    EXPECT_TRUE(child == nullptr);
    EXPECT_THROW((void)ref->name(), MissingObjectError);
    EXPECT_EQ(engine.objectCount(), 0u);
}

TEST(Handles, DelayedDestroyFallsDueAfterItsDelay) {
    Engine engine;
    auto* o = engine.createObject("Timed");
    ObjectRef ref(o);
    engine.frame();
    engine.destroy(o, 0.5f);
    // 0.5 s is 30 frames: still there after 29, gone with the 30th.
    engine.runFrames(29);
    EXPECT_TRUE(ref != nullptr);
    engine.frame();
    EXPECT_TRUE(ref == nullptr);
}

TEST(Scenes, LoadReplacesObjectsAtTheNextFrameAndKeepsSurvivors) {
    Engine engine;
    Marker::starts = 0;
    engine.registerScene("One", [](Engine& e) {
        e.createObject("Old")->addComponent<Marker>();
        auto* music = e.createObject("BGM");
        e.dontDestroyOnLoad(music);
    });
    engine.registerScene("Two", [](Engine& e) { e.createObject("New")->addComponent<Marker>(); });
    EXPECT_FALSE(engine.loadScene("Missing"));
    EXPECT_TRUE(engine.log().contains("no scene named 'Missing'"));
    engine.loadScene("One");
    engine.frame();
    EXPECT_EQ(engine.activeSceneName(), "One");
    ObjectRef old(engine.find("Old"));
    engine.loadScene("Two");
    EXPECT_EQ(engine.activeSceneName(), "One");  // not before the next frame
    engine.frame();
    EXPECT_EQ(engine.activeSceneName(), "Two");
    EXPECT_TRUE(old == nullptr);
    EXPECT_NE(engine.find("BGM"), nullptr);
    EXPECT_NE(engine.find("New"), nullptr);
    // One start from Old and one from New; BGM carries no Marker.
    EXPECT_EQ(Marker::starts, 2);
}

TEST(Resources, InstantiateNamesTheCloneAndPlacesItWithIdentityRotation) {
    Engine engine;
    engine.registerPrefab("Cube", [](Engine& e) {
        auto* o = e.createObject("Cube");
        // A turn of its own, which instantiate() must replace with identity.
        o->transform().setEulerAngles({0, 45, 0});
        e.createObject("Part", o);
        return o;
    });
    auto* c = engine.instantiate("Cube", {1, 2, 3});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name(), "Cube(Clone)");
    EXPECT_EQ(c->transform().position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(c->transform().rotation(), Quat::identity());
    EXPECT_NE(c->child("Part"), nullptr);
    EXPECT_EQ(engine.instantiate("Nothing", {}), nullptr);
    EXPECT_TRUE(engine.log().contains("no resource named 'Nothing'"));
}

TEST(RandomNumbers, IntegerRangesExcludeTheTopFloatRangesIncludeBoth) {
    Random r(42);
    // Indexed by the value itself, so 20 needs a 21st slot and slot 0 stays empty. The assertions
    // in the loop run before the index is used.
    int seen[21] = {};
    for (int i = 0; i < 20000; ++i) {
        int v = r.range(1, 21);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 20);
        ++seen[v];
    }
    // 20000 draws over 20 values average 1000 each, and the seed is fixed, so a value not seen at
    // all points to a wrong range.
    for (int v = 1; v <= 20; ++v) EXPECT_GT(seen[v], 0) << v;
    EXPECT_EQ(r.range(5, 5), 5);
    for (int i = 0; i < 1000; ++i) {
        float f = r.range(5.0f, 10.0f);
        ASSERT_GE(f, 5.0f);
        ASSERT_LE(f, 10.0f);
    }
    Random a(7), b(7);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
}

namespace {
// Constructing a field lists it under its class and field name; the third argument is the value
// resetAll() goes back to, whatever was assigned since.
StaticField<int> testCounter{"TestManager", "counter", 3};
StaticField<std::string> testName{"TestManager", "name", "none"};
}  // namespace

TEST(StaticFieldsTest, ListedByClassAndRestoredToInitialValues) {
    testCounter = 10;
    testCounter += 5;
    testName = "x";
    EXPECT_EQ(testCounter, 15);
    bool listed = false;
    for (auto& e : StaticFields::all())
        if (e.className == "TestManager" && e.field == "counter") listed = std::get<int>(e.read()) == 15;
    EXPECT_TRUE(listed);
    StaticFields::resetAll();
    EXPECT_EQ(testCounter, 3);
    EXPECT_EQ(testName.get(), "none");
}

TEST(Scenes, ObjectsDestroyedJustBeforeALoadAreNotTouchedAgain) {
    Engine engine;
    engine.registerScene("A", [](Engine& e) {
        e.createObject("Old");
        e.createObject("Part")->addComponent<Marker>();
    });
    engine.loadScene("A");
    engine.frame();
    // Between frames, as a test or a tool would do it: both kinds of pending removal.
    engine.destroy(engine.find("Old"));
    // The object and the component are both still waiting for removal when the load clears the
    // scene they belong to; each may be deleted only once.
    engine.destroy(engine.find("Part")->getComponent<Marker>());
    engine.loadScene("A");
    engine.frame();
    // A second frame, so that a removal left over from the old scene would show on the new objects
    // of the same names.
    engine.frame();
    EXPECT_NE(engine.find("Old"), nullptr);
    EXPECT_NE(engine.find("Part")->getComponent<Marker>(), nullptr);
    EXPECT_EQ(engine.objectCount(), 2u);
}
