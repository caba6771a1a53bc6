// The SDL output on SDL's dummy driver (a device that exists everywhere and plays nowhere),
// and on a driver that does not exist, where the game must go on in silence.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SdlAudioOutput.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace {

using platform::SdlAudioOutput;

// Sets SDL_AUDIODRIVER for one test and puts the old value back.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (old_)
            setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

private:
    std::optional<std::string> old_;
};

constexpr std::size_t kTick = 735;  // one game frame of samples

std::vector<float> tone(std::size_t frames) {
    std::vector<float> s(frames * 2);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = (i / 2 % 100 < 50) ? 0.25f : -0.25f;
    return s;
}

TEST(SdlAudioOutput, DummyDeviceOpensAndKeepsItsQueueShort) {
    AudioDriver driver("dummy");
    platform::Log log;
    SdlAudioOutput out(&log);
    ASSERT_TRUE(out.ok()) << out.status();
    EXPECT_EQ(out.driver(), "dummy");
    EXPECT_EQ(out.channels(), 2);
    EXPECT_TRUE(log.contains("dummy", "audio"));

    // Paused, nothing drains: the queue fills up to its limit and then frames are dropped.
    out.setPaused(true);
    const std::vector<float> frame = tone(kTick);
    for (int i = 0; i < 30; ++i) out.write(frame.data(), kTick);

    EXPECT_EQ(out.framesReceived(), 30 * kTick);
    EXPECT_EQ(out.framesQueued() + out.framesDropped(), out.framesReceived());
    EXPECT_GT(out.framesQueued(), 0u);
    EXPECT_GT(out.framesDropped(), 0u);
    EXPECT_EQ(out.underruns(), 1u);  // the start, which got the cushion
    EXPECT_LE(out.queuedFrames(), out.maxQueuedFrames());
    EXPECT_GT(out.queuedFrames() + kTick + 512, out.maxQueuedFrames());
    // 100 ms at 44100 Hz.
    EXPECT_EQ(out.maxQueuedFrames(), 4410u);
}

TEST(SdlAudioOutput, TakesEveryFrameTheAudioSystemMixes) {
    AudioDriver driver("dummy");
    platform::Engine engine;
    auto sdl = std::make_unique<SdlAudioOutput>(&engine.log());
    SdlAudioOutput* out = sdl.get();
    ASSERT_TRUE(out->ok()) << out->status();
    auto& audio = engine.addSystem<platform::AudioSystem>(std::move(sdl));

    auto* src = engine.createObject("BGM")->addComponent<platform::AudioSource>();
    src->clip = platform::AudioClip::generate("Beep", 0.5, [](double t) { return t < 0.25 ? 0.5f : -0.5f; });
    src->loop = true;
    engine.runFrames(12);

    EXPECT_EQ(audio.playingNow().size(), 1u);
    EXPECT_EQ(static_cast<std::int64_t>(out->framesReceived()), audio.samplesMixed());
    EXPECT_EQ(out->framesReceived(), 12 * kTick);
}

TEST(SdlAudioOutput, ClosesAndOpensAgain) {
    AudioDriver driver("dummy");
    for (int i = 0; i < 3; ++i) {
        SdlAudioOutput out;
        ASSERT_TRUE(out.ok()) << "opening " << i << ": " << out.status();
        const std::vector<float> frame = tone(kTick);
        out.write(frame.data(), kTick);
        EXPECT_EQ(out.framesDropped(), 0u);
    }
}

TEST(SdlAudioOutput, WithoutADeviceRunsSilentAndSaysWhy) {
    AudioDriver driver("no-such-driver");
    for (bool withLog : {true, false}) {
        SCOPED_TRACE(withLog ? "with a log" : "to standard error");
        platform::Log log;
        SdlAudioOutput out(withLog ? &log : nullptr);
        EXPECT_FALSE(out.ok());
        EXPECT_TRUE(out.driver().empty());
        EXPECT_NE(out.status().find("no sound"), std::string::npos) << out.status();
        EXPECT_EQ(log.contains("no sound", "audio"), withLog);

        const std::vector<float> frame = tone(kTick);
        for (int i = 0; i < 3; ++i) out.write(frame.data(), kTick);
        out.write(nullptr, 0);
        out.setPaused(true);
        EXPECT_EQ(out.framesReceived(), 3 * kTick);
        EXPECT_EQ(out.framesDropped(), 3 * kTick);
        EXPECT_EQ(out.framesQueued(), 0u);
        EXPECT_EQ(out.queuedFrames(), 0u);
    }
}

TEST(SdlAudioOutput, ASilentOutputStillServesTheGame) {
    AudioDriver driver("no-such-driver");
    platform::Engine engine;
    auto& audio = engine.addSystem<platform::AudioSystem>(std::make_unique<SdlAudioOutput>(&engine.log()));
    auto* src = engine.createObject("Tap")->addComponent<platform::AudioSource>();
    src->playOnAwake = false;
    engine.runFrames(1);
    src->playOneShot(platform::AudioClip::generate("Click", 0.05, [](double) { return 0.5f; }));
    engine.runFrames(3);
    EXPECT_EQ(audio.samplesMixed(), static_cast<std::int64_t>(4 * kTick));
    EXPECT_TRUE(engine.log().contains("no sound", "audio"));
}

// ALSA on a machine without a card (this one, or any where it fails) writes its search to
// standard error before SDL gives up; none of that may reach it. With or without a card, what
// ALSA says goes to the log, and a failure is one line of status.
TEST(SdlAudioOutput, AlsaSaysNothingOnStandardError) {
    AudioDriver driver("alsa");
    const std::string path = ::testing::TempDir() + "bb_alsa_stderr.txt";
    std::fflush(stderr);
    const int saved = dup(2);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, 2);
    platform::Log log;
    bool ok = false;
    std::string status;
    {
        SdlAudioOutput out(&log);
        ok = out.ok();
        status = out.status();
    }
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(file);
    std::ifstream in(path);
    std::stringstream err;
    err << in.rdbuf();
    std::remove(path.c_str());
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(status.find('\n'), std::string::npos) << status;
    if (!ok) {
        EXPECT_NE(status.find("no sound"), std::string::npos) << status;
        // What ALSA had to say is kept as the warning's details.
        EXPECT_TRUE(log.contains("ALSA", "audio"));
    }
}

}  // namespace
