// The home-run caption's slide.
#include <gtest/gtest.h>

#include "game/stage/HomeranText.h"
#include "platform/engine/Engine.h"

TEST(HomeranText, SlidesPausesAndReturns) {
    platform::Engine engine;
    auto* caption = engine.createObject("HomeranText");
    caption->transform().setLocalPosition({-300, 500, 0});
    auto* text = caption->addComponent<game::HomeranText>();
    engine.runFrames(10);
    EXPECT_FLOAT_EQ(caption->transform().localPosition().x, -300) << "still without its flag";
    text->flag = true;
    engine.runFrames(60);  // 1 s of movement
    const float afterOne = caption->transform().localPosition().x;
    EXPECT_NEAR(afterOne, -300 + 220, 1.0f);
    engine.runFrames(55);  // the pause
    EXPECT_NEAR(caption->transform().localPosition().x, afterOne, 4.0f);
    // On until x = 800: 1100 units in all, 5 s of movement.
    int frames = 0;
    while (text->flag && frames < 1000) {
        engine.frame();
        ++frames;
    }
    EXPECT_FALSE(text->flag);
    EXPECT_EQ(caption->transform().localPosition(), (platform::Vec3{-300, 500, 0}));
    // 5 s of movement and the 1 s pause, less the 115 frames already run.
    EXPECT_NEAR(frames / 60.0, 1100.0 / 220 + 1.0 - 115.0 / 60, 0.05);
}
