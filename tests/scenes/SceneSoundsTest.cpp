// The scenes take their sounds from the sound bank: every clip a built scene holds is one of
// the bank's sounds, and building the scenes again synthesises nothing and hands out the very
// same clips. And what the player hears of the loudest moments of real plays never clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/stage/AutoPlayer.h"
#include "game/stage/Ball.h"
#include "game/stage/Bat.h"
#include "game/stage/GameManager.h"
#include "game/stage/Hemanoid.h"
#include "game/stage/SoundSwing.h"
#include "game/state/StoredSettings.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentOutput.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/setup/EngineSetup.h"
#include "scenes/kit/SceneRegistry.h"
#include "scenes/sounds/SoundBank.h"

namespace {

using Clip = std::shared_ptr<platform::AudioClip>;
// "scene/object/slot" -> the clip in that slot.
using Slots = std::map<std::string, Clip>;

template <class T>
void slot(Slots& out, const std::string& where, platform::SceneObject* o, const char* name, Clip T::*field) {
    if (auto* b = o->getComponent<T>(); b && b->*field) out[where + "/" + name] = b->*field;
}

// Every clip the active scene holds: in its audio sources and in the behaviours' sound fields.
Slots clipsOf(platform::Engine& e) {
    Slots out;
    e.forEachObject([&](platform::SceneObject* o) {
        const std::string where = e.activeSceneName() + "/" + o->name();
        if (auto* src = o->getComponent<platform::AudioSource>(); src && src->clip) out[where + "/clip"] = src->clip;
        slot(out, where, o, "GameManager.sound1", &game::GameManager::sound1);
        slot(out, where, o, "GameManager.sound2", &game::GameManager::sound2);
        slot(out, where, o, "Hemanoid.sound1", &game::Hemanoid::sound1);
        slot(out, where, o, "SoundSwing.sound1", &game::SoundSwing::sound1);
        slot(out, where, o, "Bat.sound1", &game::Bat::sound1);
        slot(out, where, o, "Ball.sound1", &game::Ball::sound1);
        slot(out, where, o, "Ball.sound2", &game::Ball::sound2);
        slot(out, where, o, "Ball.sound3", &game::Ball::sound3);
        slot(out, where, o, "Ball.sound4", &game::Ball::sound4);
        slot(out, where, o, "Ball.sound6", &game::Ball::sound6);
        slot(out, where, o, "Ball.fireworksSound", &game::Ball::fireworksSound);
    });
    return out;
}

// Builds every scene of the game once (load and first frame) and gathers their clips.
Slots buildEveryScene(platform::Engine& e) {
    Slots all;
    for (const std::string& scene : e.sceneNames()) {
        e.loadScene(scene);
        e.frame();
        EXPECT_EQ(e.activeSceneName(), scene);
        all.merge(clipsOf(e));
    }
    return all;
}

TEST(SceneSounds, ComeFromTheBankAndAreMadeOncePerProcess) {
    using platform::Systems;
    auto engine = platform::EngineSetup::headless().with(~(Systems::Backend | Systems::Render)).build();
    platform::Engine& e = *engine;
    scenes::registerAll(e);

    const Slots first = buildEveryScene(e);
    for (const char* scene : {"MainScene", "ResultScene", "StageSelectScene"})
        EXPECT_TRUE(
            std::any_of(first.begin(), first.end(), [&](const auto& s) { return s.first.rfind(scene, 0) == 0; }))
            << scene << " holds no sound";

    for (const auto& [where, clip] : first) {
        bool fromBank = false;
        for (const std::string& name : scenes::SoundBank::names())
            fromBank = fromBank || clip->samples() == scenes::SoundBank::clip(name)->samples();
        EXPECT_TRUE(fromBank) << where << " holds \"" << clip->name() << "\", which is none of the bank's sounds";
    }

    const std::size_t builds = scenes::SoundBank::builds();
    const Slots again = buildEveryScene(e);
    EXPECT_EQ(scenes::SoundBank::builds(), builds) << "a scene built again synthesised sounds";
    ASSERT_EQ(again.size(), first.size());
    for (const auto& [where, clip] : again) {
        ASSERT_TRUE(first.count(where)) << where;
        EXPECT_EQ(clip, first.at(where)) << where << ": \"" << clip->name() << "\" was made again";
    }
}

// Home runs at the top step, played by the bot with the sound on, their mixed output measured
// as the sound card would get it: the bat, the crushes, the landing's blast and the fireworks
// over the music add up to far more than full scale, and the limiter keeps it under -1 dBFS.
TEST(SceneSounds, TheLoudestMomentsOfPlaysStayUnderMinusOneDbfs) {
    const float minusOneDb = std::pow(10.0f, -1.0f / 20.0f);
    struct Play {
        const char* scene;
        int stageNum;
        float seconds;
    };
    // The city's home runs with their crushes and fireworks; the bay's tanker going up.
    for (const Play& p : {Play{"MainScene", 1, 40}, Play{"MainScene2", 2, 40}}) {
        SCOPED_TRACE(p.scene);
        platform::StaticFields::resetAll();
        using platform::Systems;
        auto engine = platform::EngineSetup::headless().with(~(Systems::Backend | Systems::Render)).build();
        platform::Engine& e = *engine;
        scenes::registerAll(e);
        auto* audio = e.system<platform::AudioSystem>();
        ASSERT_NE(audio, nullptr);
        platform::SilentOutput* out = audio->silentOutput();
        ASSERT_NE(out, nullptr);
        out->measureLevels(true);
        game::StoredSettings(e).set(game::StoredSettings::firstplay, 0);
        e.loadScene(p.scene);
        e.frame();
        game::AutoPlayer::attach(e, {.window = "sweet", .power = 1.0f});
        e.runFrames(static_cast<std::int64_t>(p.seconds * 60));
        EXPECT_GE(game::GameManager::homerunNum.get(), 1);
        EXPECT_GT(game::GameManager::crushNum.get(), 0);
        EXPECT_GT(audio->mixer().loudestSum(), 1.0f) << "the sum would have clipped";
        EXPECT_GT(out->peak(), 0.5f) << "loud, not quietened throughout";
        EXPECT_LE(out->peak(), minusOneDb);
    }
}

}  // namespace
