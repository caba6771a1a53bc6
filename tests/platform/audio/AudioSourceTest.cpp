// Audio sources as the game uses them: play, one-shots and stops recorded with their game
// times, silence of inactive objects, the music object that follows its active flag, looping
// and the end of one-shots.
#include <gtest/gtest.h>

#include "AudioFixture.h"

using namespace audiotest;
using platform::AudioEvent;
using platform::AudioSource;

namespace {

// 44100 samples per second / 60 frames = 735. The sample counts and clip lengths below are
// multiples of this, so a different mix rate would break them.
constexpr std::size_t kFrame = 735;  // samples in one 1/60 s frame

TEST(AudioSource, PlayOneShotAndStopAreRecordedWithTimeFramePathAndVolume) {
    AudioFixture f;
    auto* stage = f.engine.createObject("Stage");
    AudioSource* src = f.source("Speaker", stage);
    // One second of sound, looped, outlasts the 12 frames run here, so only stop() can end it.
    src->clip = constantClip("music", 44100, 0.1f);
    src->loop = true;
    src->setVolume(0.5f);
    auto hit = constantClip("hit", 100, 0.1f);
    f.driver([&](long long frame) {
        if (frame == 2) src->play();
        if (frame == 3) src->playOneShot(hit, 0.5f);
        // The 100-sample hit fits inside frame 3 and is long over by now, so this stop leaves a
        // single event, the one for the music.
        if (frame == 10) src->stop();
    });
    f.engine.runFrames(12);

    const auto& ev = f.out.events();
    // Asserted rather than expected, because the loop below indexes three events and would read
    // past the end of a shorter list.
    ASSERT_EQ(ev.size(), 3u);
    struct Expect {
        AudioEvent::Kind kind;
        long long frame;
        const char* clip;
        float volume;
        bool looped;
    };
    // A one-shot's volume is its own scale times the source's: 0.5 * 0.5 = 0.25. It is not looped
    // although its source is, and a stop is recorded with volume 0 and no loop.
    const Expect expected[] = {
        {AudioEvent::Kind::Play, 2, "music", 0.5f, true},
        {AudioEvent::Kind::OneShot, 3, "hit", 0.25f, false},
        {AudioEvent::Kind::Stop, 10, "music", 0.0f, false},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ev[i].kind, expected[i].kind);
        EXPECT_EQ(ev[i].frame, expected[i].frame);
        // Dividing by 60.0 keeps the fraction: frame 3 is 0.05 s, where integer division would
        // give 0.
        EXPECT_DOUBLE_EQ(ev[i].time, expected[i].frame / 60.0);
        EXPECT_EQ(ev[i].source, "Stage/Speaker");
        EXPECT_EQ(ev[i].clip, expected[i].clip);
        EXPECT_FLOAT_EQ(ev[i].volume, expected[i].volume);
        EXPECT_EQ(ev[i].looped, expected[i].looped);
    }
    EXPECT_STREQ(platform::kindName(ev[1].kind), "oneShot");
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(f.audio.playingNow().empty());
}

TEST(AudioSource, InactiveObjectsAndDisabledSourcesDoNotSound) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing. Each
        // receives all three targets and silences through just one.
        void (*silence)(platform::SceneObject& parent, platform::SceneObject& self, AudioSource& src);
    };
    const Case cases[] = {
        {"object inactive",
         [](platform::SceneObject&, platform::SceneObject& self, AudioSource&) { self.setActive(false); }},
        {"parent inactive",
         [](platform::SceneObject& parent, platform::SceneObject&, AudioSource&) { parent.setActive(false); }},
        {"source disabled",
         [](platform::SceneObject&, platform::SceneObject&, AudioSource& src) { src.setEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture for each case starts the event list empty, so the counts below hold for
        // every row.
        AudioFixture f;
        auto* parent = f.engine.createObject("Parent");
        AudioSource* src = f.source("Speaker", parent);
        src->clip = constantClip("music", 44100, 0.5f);
        src->loop = true;
        f.engine.frame();
        src->play();
        f.engine.frame();
        // Without this check a source that never started would pass the "not playing" test below.
        ASSERT_TRUE(src->isPlaying());

        // Going quiet stops what plays, with a stop event.
        c.silence(*parent, src->sceneObject(), *src);
        EXPECT_FALSE(src->isPlaying());
        // Play, then Stop. No frame runs between the silencing and this check, so the stop has to
        // be recorded within the call itself.
        ASSERT_EQ(f.out.events().size(), 2u);
        EXPECT_EQ(f.out.events()[1].kind, AudioEvent::Kind::Stop);

        // And nothing new starts while quiet.
        src->play();
        src->playOneShot(constantClip("hit", 100, 0.5f));
        // Samples are kept only from here on, so the buffer holds the three quiet frames and none
        // of the music before them.
        f.out.keepSamples(true);
        f.engine.runFrames(3);
        EXPECT_FALSE(src->isPlaying());
        EXPECT_EQ(f.out.events().size(), 2u);
        EXPECT_TRUE(f.engine.log().contains("cannot play an inactive audio source", "audio"));
        // Two channels: 3 * 735 * 2 = 4410 values.
        ASSERT_EQ(f.out.samples().size(), 3 * kFrame * 2);
        for (float s : f.out.samples()) ASSERT_EQ(s, 0.0f);
    }
}

// A scene's "BGM" plays while it is active: switched off by its driver at scene start it never
// sounds; switched on it starts, switched off it stops.
TEST(AudioSource, MusicObjectFollowsItsActiveFlag) {
    AudioFixture f;
    auto music = constantClip("TitleBGM", 44100 * 3, 0.2f);
    // Captured by reference and read when the scene's driver steps, so changing it later alters
    // how the next load behaves.
    bool musicOn = false;
    f.engine.registerScene("TitleScene", [&](platform::Engine& e) {
        auto* src = e.createObject("BGM")->addComponent<AudioSource>();
        src->clip = music;  // set after the source was added: the play waits for the mix
        src->loop = true;
        auto* d = e.createObject("Driver")->addComponent<Driver>();
        // Each load makes a new driver with its own `done`, so the switch-off is tried in its
        // first step only. Without it the driver would undo the setActive(true) further down, as
        // musicOn is still false there.
        d->step = [&, done = false](long long) mutable {
            if (!done && !musicOn) e.find("BGM")->setActive(false);
            done = true;
        };
    });
    f.engine.loadScene("TitleScene");
    f.engine.runFrames(5);
    // Neither a play nor a stop: the object went inactive before its pending play reached the mix.
    EXPECT_TRUE(f.out.events().empty());

    platform::SceneObject* bgm = f.engine.roots().front();
    ASSERT_EQ(bgm->name(), "BGM");
    bgm->setActive(true);
    f.engine.frame();
    ASSERT_EQ(f.out.events().size(), 1u);
    EXPECT_EQ(f.out.events()[0].kind, AudioEvent::Kind::Play);
    EXPECT_EQ(f.out.events()[0].clip, "TitleBGM");
    EXPECT_TRUE(f.out.events()[0].looped);
    EXPECT_TRUE(bgm->getComponent<AudioSource>()->isPlaying());

    bgm->setActive(false);
    ASSERT_EQ(f.out.events().size(), 2u);
    EXPECT_EQ(f.out.events()[1].kind, AudioEvent::Kind::Stop);

    // With the music on the scene starts it in its first frame.
    musicOn = true;
    // Drops the play and stop from the first load, so the count below covers the second load
    // alone.
    f.out.clearEvents();
    f.engine.loadScene("TitleScene");
    f.engine.frame();
    ASSERT_EQ(f.out.events().size(), 1u);
    EXPECT_EQ(f.out.events()[0].kind, AudioEvent::Kind::Play);
}

TEST(AudioSource, LoopKeepsPlayingAndOneShotEndsAfterItsLength) {
    AudioFixture f;
    AudioSource* looped = f.source("Loop");
    looped->clip = constantClip("loop", 3 * kFrame, 0.1f);
    looped->loop = true;
    AudioSource* once = f.source("Once");
    // 2 * 735 + 1 = 1471 samples: frames 1 and 2 use 1470, and the last one falls into frame 3.
    once->clip = constantClip("pitch", 2 * kFrame + 1, 0.1f);  // just over two frames
    f.driver([&](long long frame) {
        if (frame != 1) return;
        looped->play();
        looped->playOneShot(constantClip("shot", 6 * kFrame, 0.1f));
        once->play();
    });

    f.engine.runFrames(2);
    EXPECT_TRUE(once->isPlaying());
    f.engine.frame();
    EXPECT_FALSE(once->isPlaying());  // ended in frame 3, with no stop event
    // Two plays and the one-shot. A clip that runs out by itself adds no event.
    EXPECT_EQ(f.out.events().size(), 3u);

    f.engine.runFrames(2);  // frame 5: the one-shot still sounds
    EXPECT_EQ(f.audio.playingNow().size(), 2u);
    f.engine.frame();  // frame 6: its 6 frames are through
    auto now = f.audio.playingNow();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].clip, "loop");
    EXPECT_FALSE(now[0].oneShot);

    f.engine.runFrames(94);  // frame 100
    now = f.audio.playingNow();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_TRUE(now[0].looped);
    // 100 frames of 735 samples into a 2205-sample loop.
    EXPECT_DOUBLE_EQ(looped->time(), static_cast<double>((100 * kFrame) % (3 * kFrame)) / 44100.0);
    // Counted per moment, not per channel: 73500, not twice that.
    EXPECT_EQ(f.audio.samplesMixed(), 100 * static_cast<long long>(kFrame));
    // The loop has wrapped 33 times by now without recording another play.
    EXPECT_EQ(f.out.events().size(), 3u);
}

TEST(AudioSource, SurvivingMusicPlaysOnAcrossASceneLoadAndTheRestStops) {
    AudioFixture f;
    AudioSource* music = nullptr;
    AudioSource* effect = nullptr;
    f.engine.registerScene("A", [&](platform::Engine& e) {
        music = e.createObject("BGM")->addComponent<AudioSource>();
        music->clip = constantClip("song", 44100 * 10, 0.1f);
        music->loop = true;
        e.dontDestroyOnLoad(&music->sceneObject());
        effect = e.createObject("Sfx")->addComponent<AudioSource>();
        // Not looped, but ten seconds long, so within these six frames only the scene load can
        // silence it.
        effect->clip = constantClip("rumble", 44100 * 10, 0.1f);
    });
    f.engine.registerScene("B", [](platform::Engine& e) { e.createObject("Empty"); });
    f.engine.loadScene("A");
    f.engine.runFrames(3);
    ASSERT_EQ(f.audio.playingNow().size(), 2u);
    platform::Handle<AudioSource> musicHandle(music);
    f.engine.loadScene("B");
    f.engine.runFrames(3);
    auto now = f.audio.playingNow();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].clip, "song");
    // Three frames before the load and three after make 0.1 s. A restart at the load would give
    // 0.05 s.
    EXPECT_NEAR(musicHandle->time(), 6.0 / 60.0, 1e-9);
}

// No AudioSystem is added here, so play, one-shot and stop must be harmless calls that start
// nothing.
TEST(AudioSource, WithoutAnAudioSystemASourceIsPlainData) {
    platform::Engine engine;
    auto* src = engine.createObject("Speaker")->addComponent<AudioSource>();
    src->clip = constantClip("music", 100, 0.5f);
    src->play();
    src->playOneShot(src->clip);
    engine.runFrames(2);
    EXPECT_FALSE(src->isPlaying());
    src->stop();
    // Volume is clamped to 0..1: 1.5 becomes 1 and -0.5 becomes 0, with or without an audio
    // system.
    src->setVolume(1.5f);
    EXPECT_EQ(src->volume(), 1.0f);
    src->setVolume(-0.5f);
    EXPECT_EQ(src->volume(), 0.0f);
    // Removing the source and running one more frame must work without an audio system too.
    engine.destroy(&src->sceneObject());
    engine.frame();
}

}  // namespace
