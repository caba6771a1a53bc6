// Each scene's physics starts afresh: its own Bullet world and its fixed steps on its own frames,
// so what a scene does is the same whatever ran before it and whatever frame it loaded in (what
// lets a recorded play of a stage replay exactly from the stage's start).
#include <gtest/gtest.h>

#include <vector>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// A pile of boxes falling on a floor, a ball thrown into them: contacts decide where they end.
void buildPile(World& w) {
    w.box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    for (int i = 0; i < 12; ++i)
        w.dynamicBox("Box" + std::to_string(i), {0.3f * static_cast<float>(i % 3), 0.6f + 1.05f * static_cast<float>(i),
                                                 0.1f * static_cast<float>(i % 2)});
    SceneObject* ball = w.dynamicBox("Thrown", {-6, 2, 0}, {0.6f, 0.6f, 0.6f});
    ball->getComponent<Rigidbody>()->setVelocity({9, 1, 0});
}

// Something else that ran before: bodies coming and going, in a world that steps.
void buildClutter(World& w) {
    for (int i = 0; i < 30; ++i)
        w.dynamicBox("Clutter" + std::to_string(i), {static_cast<float>(i), 3.0f + static_cast<float>(i % 4), 0});
    w.box("ClutterFloor", {0, 0, 0}, {100, 1, 100});
}

std::vector<Vec3> whereThePileEnds(int framesBefore) {
    World w;
    w.engine.registerScene("Clutter", [&w](Engine&) { buildClutter(w); });
    w.engine.registerScene("Pile", [&w](Engine&) { buildPile(w); });
    if (framesBefore > 0) {
        w.engine.loadScene("Clutter");
        w.engine.runFrames(framesBefore);
    }
    w.engine.loadScene("Pile");
    w.engine.runFrames(150);
    std::vector<Vec3> out;
    for (int i = 0; i < 12; ++i) out.push_back(w.engine.find("Box" + std::to_string(i))->transform().position());
    out.push_back(w.engine.find("Thrown")->transform().position());
    return out;
}

TEST(SceneWorld, AScenePlaysTheSameWhateverRanBeforeItAndWhicheverFrameItLoadsIn) {
    const auto first = whereThePileEnds(0);
    // Something moved: the comparison is about a pile that did something.
    EXPECT_GT(first.back().x, -6.0f);
    // Before it: nothing, or other scenes for every phase of the 1/60 s frames against the
    // 0.02 s steps, and long enough for the old world to have grown and shrunk its structures.
    for (int before : {1, 2, 3, 4, 5, 37, 301}) {
        SCOPED_TRACE(before);
        const auto again = whereThePileEnds(before);
        ASSERT_EQ(again.size(), first.size());
        for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(again[i], first[i]) << "body " << i;
    }
}

TEST(SceneWorld, WhatSurvivesALoadKeepsMovingInTheNewWorld) {
    World w;
    SceneObject* keeper = w.ball("Keeper", {0, 0, 0});
    w.engine.dontDestroyOnLoad(keeper);
    auto* body = keeper->getComponent<Rigidbody>();
    body->setVelocity({0, 0, 5});
    w.engine.registerScene("Next", [&w](Engine&) { w.box("Wall", {0, 0, 3}, {4, 4, 0.2f}); });
    auto* seen = keeper->addComponent<Recorder>();
    w.engine.runFrames(6);
    w.engine.loadScene("Next");
    w.engine.runFrames(60);
    EXPECT_NEAR(body->velocity().z, 5.0f, 1e-4f) << "its motion came along";
    EXPECT_GT(keeper->transform().position().z, 3.0f);
    EXPECT_EQ(seen->triggers, std::vector<std::string>{"Wall"}) << "and it meets the new scene's colliders";
}

}  // namespace
}  // namespace physics_test
