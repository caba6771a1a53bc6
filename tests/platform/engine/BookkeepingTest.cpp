// The engine keeps its update list and its name and tag indexes between frames instead of
// walking the scene each time. These tests change the scene in every way that matters to
// them and check that what comes out is what a walk of the hierarchy gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"

using namespace platform;

namespace {

std::vector<std::string> g_updates;

class Named : public Behaviour {
public:
    explicit Named(std::string tag) : tag_(std::move(tag)) {}
    void update() override {
        g_updates.push_back(tag_);
        if (onUpdate) onUpdate();
    }
    const std::string& tag() const { return tag_; }
    std::function<void()> onUpdate;

private:
    std::string tag_;
};

Named* named(SceneObject* o, const std::string& tag) {
    return o->addComponent<Named>(tag);
}

std::vector<std::string> updatesOfOneFrame(Engine& engine) {
    g_updates.clear();
    engine.frame();
    return g_updates;
}

// What a walk of the active objects lists now: the order the updates must follow.
std::vector<std::string> walkOrder(Engine& engine) {
    std::vector<std::string> out;
    for (Behaviour* b : engine.activeBehaviours())
        if (auto* n = dynamic_cast<Named*>(b)) out.push_back(n->tag());
    return out;
}

using Names = std::vector<std::string>;

}  // namespace

TEST(UpdateOrder, FollowsTheHierarchyThroughReparentingActivationAndEnabling) {
    Engine engine;
    SceneObject* a = engine.createObject("A");
    SceneObject* b = engine.createObject("B");
    SceneObject* c = engine.createObject("C");
    SceneObject* a1 = engine.createObject("A1", a);
    named(a, "a");
    named(b, "b");
    named(c, "c");
    named(a1, "a1");
    engine.frame();  // starts

    struct Step {
        const char* what;
        std::function<void()> change;
        Names expected;
    } steps[] = {
        {"as built", [] {}, {"a", "a1", "b", "c"}},
        {"C under A, after A1", [&] { c->setParent(a); }, {"a", "a1", "c", "b"}},
        {"A inactive", [&] { a->setActive(false); }, {"b"}},
        {"A active again", [&] { a->setActive(true); }, {"a", "a1", "c", "b"}},
        {"A1 a root: the last one", [&] { a1->setParent(nullptr); }, {"a", "c", "b", "a1"}},
        {"a second behaviour on B, in attach order", [&] { named(b, "b2"); }, {"a", "c", "b", "b2", "a1"}},
        {"a disabled", [&] { a->getComponent<Named>()->setEnabled(false); }, {"c", "b", "b2", "a1"}},
        {"B's first behaviour removed", [&] { engine.destroy(b->getComponent<Named>()); }, {"c", "b2", "a1"}},
        {"A1 under C", [&] { a1->setParent(c); }, {"c", "a1", "b2"}},
        {"a enabled again", [&] { a->getComponent<Named>()->setEnabled(true); }, {"a", "c", "a1", "b2"}},
    };
    for (auto& s : steps) {
        s.change();
        engine.frame();  // starts what became live, and lets removals leave
        EXPECT_EQ(walkOrder(engine), s.expected) << s.what;
        EXPECT_EQ(updatesOfOneFrame(engine), s.expected) << s.what;
    }
}

TEST(UpdateOrder, ChangesDuringTheUpdatesTakeEffectNextFrame) {
    Engine engine;
    SceneObject* a = engine.createObject("A");
    SceneObject* b = engine.createObject("B");
    SceneObject* c = engine.createObject("C");
    Named* first = named(a, "a");
    named(b, "b");
    named(c, "c");
    Named* late = named(b, "late");
    late->setEnabled(false);
    engine.frame();

    // During A's update: a new child of A with a behaviour, B's second behaviour enabled, and
    // C moved in front of B (under A). This frame runs as it was listed; the new and the
    // enabled ones start next frame and take their places then.
    bool done = false;
    first->onUpdate = [&] {
        if (std::exchange(done, true)) return;
        named(engine.createObject("Spawned", a), "spawned");
        late->setEnabled(true);
        c->setParent(a);
    };
    EXPECT_EQ(updatesOfOneFrame(engine), (Names{"a", "b", "c"}));
    EXPECT_EQ(updatesOfOneFrame(engine), (Names{"a", "spawned", "c", "b", "late"}));
}

TEST(UpdateOrder, DestroysDuringTheUpdatesSkipTheDestroyedAndKeepTheRest) {
    Engine engine;
    SceneObject* a = engine.createObject("A");
    SceneObject* b = engine.createObject("B");
    SceneObject* c = engine.createObject("C");
    SceneObject* d = engine.createObject("D");
    SceneObject* e = engine.createObject("E");
    Named* first = named(a, "a");
    named(b, "b");
    named(c, "c");
    Named* self = named(d, "d");
    named(engine.createObject("D1", d), "d1");
    named(e, "e");
    engine.frame();

    // A destroys B at the end of the frame and C at once; D destroys itself (and its child)
    // at once from inside its own update.
    bool done = false;
    first->onUpdate = [&] {
        if (std::exchange(done, true)) return;
        engine.destroy(b);
        engine.destroyImmediate(c);
    };
    self->onUpdate = [&] { engine.destroyImmediate(d); };
    EXPECT_EQ(updatesOfOneFrame(engine), (Names{"a", "d", "e"}));
    EXPECT_EQ(updatesOfOneFrame(engine), (Names{"a", "e"}));
    EXPECT_EQ(engine.objectCount(), 2u);

    // Objects made after the deletions, possibly where the deleted ones were, take their place.
    named(engine.createObject("F"), "f");
    named(engine.createObject("A2", a), "a2");
    engine.frame();
    EXPECT_EQ(updatesOfOneFrame(engine), (Names{"a", "a2", "e", "f"}));
}

// Many random changes to a scene of a few hundred behaviours (more than one block of the
// list), between frames and from inside the updates: once the changes have settled, every
// frame updates exactly what a walk of the hierarchy lists, in its order.
TEST(UpdateOrder, RandomChangesKeepTheListAWalkWouldGive) {
    Engine engine;
    std::uint32_t seed = 12345;
    auto rnd = [&](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    std::vector<Handle<SceneObject>> objects;
    int made = 0;
    auto pick = [&]() -> SceneObject* {
        std::erase_if(objects, [](const Handle<SceneObject>& h) { return h == nullptr; });
        return objects.empty() ? nullptr : objects[rnd(static_cast<std::uint32_t>(objects.size()))].get();
    };
    auto change = [&] {
        SceneObject* o = pick();
        switch (rnd(13)) {
        case 0:
        case 1:
        case 9:
        case 10:
        case 11:
        case 12: {
            SceneObject* n = engine.createObject("O", rnd(3) ? o : nullptr);
            named(n, "n" + std::to_string(++made));
            objects.emplace_back(n);
            break;
        }
        case 2:
            if (o) named(o, "n" + std::to_string(++made));
            break;
        case 3:
            if (o) o->setActive(!o->activeSelf());
            break;
        case 4:
            if (o && !o->behaviours().empty()) {
                Behaviour* b = o->behaviours()[rnd(static_cast<std::uint32_t>(o->behaviours().size()))];
                b->setEnabled(!b->enabled());
            }
            break;
        case 5:
            if (o) o->setParent(rnd(4) ? pick() : nullptr);  // a cycle is refused
            break;
        case 6:
            if (o && rnd(3) == 0) engine.destroy(o);
            break;
        case 7:
            if (o && rnd(3) == 0) engine.destroyImmediate(o);
            break;
        case 8:
            if (o && !o->behaviours().empty()) engine.destroy(o->behaviours().front());
            break;
        }
    };
    for (int i = 0; i < 300; ++i) change();
    // A few behaviours change the scene from inside their updates.
    int chaos = 0;
    for (int i = 0; i < 6; ++i)
        if (SceneObject* o = pick())
            named(o, "chaos" + std::to_string(i))->onUpdate = [&] {
                if (chaos > 0 && rnd(2) == 0) {
                    --chaos;
                    change();
                }
            };
    for (int round = 0; round < 60; ++round) {
        for (int i = 0; i < 10; ++i) change();
        chaos = static_cast<int>(rnd(8));
        engine.frame();  // changes from inside the updates
        chaos = 0;
        engine.frame();  // what became live starts
        ASSERT_EQ(updatesOfOneFrame(engine), walkOrder(engine)) << "round " << round;
    }
    EXPECT_GT(walkOrder(engine).size(), 128u) << "the scene should span several blocks";
}

TEST(Finding, PathsFollowRenamesReparentingActivationAndDestroys) {
    Engine engine;
    SceneObject* ui = engine.createObject("UI");
    SceneObject* nested = engine.createObject("Canvas", ui);  // a canvas that is not a root
    engine.createObject("Slider", nested);
    SceneObject* canvas = engine.createObject("Canvas");
    SceneObject* slider = engine.createObject("Slider", canvas);

    // A root starts a path before any other object of that name, wherever it stands.
    EXPECT_EQ(engine.find("Canvas/Slider"), slider);
    slider->setName("Knob");
    EXPECT_EQ(engine.find("Canvas/Slider"), nested->child("Slider")) << "the root one no longer has a Slider";
    EXPECT_EQ(engine.find("Canvas/Knob"), slider);
    EXPECT_EQ(engine.find("Knob"), slider);
    canvas->setName("Panel");
    EXPECT_EQ(engine.find("Canvas/Knob"), nullptr);
    EXPECT_EQ(engine.find("Panel/Knob"), slider);

    // Among objects that are not roots, hierarchy order decides, not the order of creation.
    SceneObject* r1 = engine.createObject("R1");
    SceneObject* r2 = engine.createObject("R2");
    SceneObject* itemOfR2 = engine.createObject("Item", r2);
    SceneObject* itemOfR1 = engine.createObject("Item", r1);
    EXPECT_EQ(engine.find("Item"), itemOfR1);
    itemOfR1->setParent(r2);  // now after R2's own item
    EXPECT_EQ(engine.find("Item"), itemOfR2);
    EXPECT_EQ(engine.find("R2/Item"), itemOfR2);
    itemOfR2->setActive(false);
    EXPECT_EQ(engine.find("Item"), itemOfR1) << "inactive objects are not found";
    EXPECT_EQ(r2->child("Item"), itemOfR2) << "a child lookup still finds the inactive one";
    r2->setActive(false);
    EXPECT_EQ(engine.find("Item"), nullptr);
    r2->setActive(true);
    EXPECT_EQ(engine.find("Item"), itemOfR1);

    // Destroyed: gone from the moment it is marked, and a new object of the name is found.
    engine.destroy(itemOfR1);
    EXPECT_EQ(engine.find("Item"), nullptr);
    engine.frame();
    EXPECT_EQ(engine.find("R2/Item"), nullptr);
    itemOfR2->setActive(true);
    EXPECT_EQ(engine.find("R2/Item"), itemOfR2);
    engine.destroyImmediate(r2);
    EXPECT_EQ(engine.find("Item"), nullptr);
    SceneObject* again = engine.createObject("Item", r1);
    EXPECT_EQ(engine.find("R1/Item"), again);
    EXPECT_EQ(engine.find("NoSuchObject"), nullptr);
    EXPECT_EQ(engine.find("Panel/NoSuchChild"), nullptr);
}

TEST(Finding, TagsFollowRetaggingInHierarchyOrder) {
    Engine engine;
    SceneObject* r1 = engine.createObject("R1");
    SceneObject* r2 = engine.createObject("R2");
    SceneObject* late = engine.createObject("Late", r1);  // made last, listed second
    SceneObject* deep = engine.createObject("Deep", r2);
    for (SceneObject* o : {r2, deep, late}) o->setTag("Enemy");
    using Objects = std::vector<SceneObject*>;
    EXPECT_EQ(engine.findAllWithTag("Enemy"), (Objects{late, r2, deep}));
    EXPECT_EQ(engine.findWithTag("Enemy"), late);
    late->setTag("Friend");
    EXPECT_EQ(engine.findWithTag("Enemy"), r2);
    EXPECT_EQ(engine.findWithTag("Friend"), late);
    r2->setActive(false);
    EXPECT_EQ(engine.findAllWithTag("Enemy"), Objects{});
    r2->setActive(true);
    deep->setParent(r1);
    EXPECT_EQ(engine.findAllWithTag("Enemy"), (Objects{deep, r2}));
    engine.destroyImmediate(deep);
    EXPECT_EQ(engine.findAllWithTag("Enemy"), (Objects{r2}));
}
