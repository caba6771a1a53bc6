// Deferred clips: made once, by whichever thread first needs them, to the length they
// declared; render-ahead makes them in the background and a reader waits for the render.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <thread>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace {

using platform::AudioClip;

struct RenderAheadOff {
    ~RenderAheadOff() { AudioClip::setRenderAhead(false); }
};

TEST(DeferredClip, IsMadeOnceWhenFirstReadToItsDeclaredLength) {
    struct Case {
        std::vector<float> rendered;
        std::vector<float> expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {{0.5f, -0.25f, 0.0f}, {0.5f, -0.25f, 0.0f}},
        {{0.5f}, {0.5f, 0.0f, 0.0f}},                    // short: padded with silence
        {{0.1f, 0.2f, 0.3f, 0.4f}, {0.1f, 0.2f, 0.3f}},  // long: cut
        {{2.0f, nan, -3.0f}, {1.0f, 0.0f, -1.0f}},       // out of range: clamped, as every clip
    };
    for (const Case& c : cases) {
        int renders = 0;
        auto clip = AudioClip::deferred("c", 3, [&] {
            ++renders;
            return c.rendered;
        });
        EXPECT_EQ(clip->sampleCount(), 3u);
        EXPECT_FALSE(clip->ready());
        EXPECT_EQ(renders, 0);
        EXPECT_EQ(clip->samples(), c.expected);
        EXPECT_EQ(clip->samples(), c.expected);
        auto other = clip->renamed("d");
        EXPECT_EQ(other->name(), "d");
        EXPECT_EQ(other->samples().data(), clip->samples().data());
        EXPECT_EQ(renders, 1);
    }
}

TEST(DeferredClip, ReadersOnManyThreadsShareOneRender) {
    std::atomic<int> renders{0};
    auto clip = AudioClip::deferred("slow", 1000, [&] {
        ++renders;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return std::vector<float>(1000, 0.25f);
    });
    std::vector<std::thread> readers;
    std::atomic<int> complete{0};
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] {
            const std::vector<float>& s = clip->samples();
            if (s.size() == 1000 && s.back() == 0.25f) ++complete;
        });
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(complete, 4) << "a reader saw the samples before they were complete";
}

TEST(DeferredClip, RenderAheadMakesItInTheBackground) {
    const RenderAheadOff restore;
    AudioClip::setRenderAhead(true);
    const std::thread::id main = std::this_thread::get_id();
    std::atomic<bool> onMain{false};
    auto clip = AudioClip::deferred("ahead", 4, [&] {
        onMain = std::this_thread::get_id() == main;
        return std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f};
    });
    // Made without anyone reading it; wait for it (bounded) before the first read.
    for (int i = 0; i < 500 && !clip->ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(clip->ready());
    EXPECT_FALSE(onMain);
    EXPECT_EQ(clip->samples(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
}

}  // namespace
