#pragma once
// The game's sounds, synthesised by our own code so the game ships no sound files.
//
//   music->clip = scenes::SoundBank::clip("bgmStage");  music->loop = true;
//   ball->sound3 = scenes::SoundBank::clip("batHit", "BatHit");  // heard as "BatHit"
//
// Scenes take every sound from here, so each is synthesised once per process and a scene
// built again makes none. The recipes are tables in SoundBank.cpp (each effect its layers,
// each song its parts and drums), rendered by the engine's synthesiser (platform/audio/Synth.h).
// A clip is made when it is first heard (platform/audio/AudioClip.h: deferred), or ahead in
// the background in a window, so building a scene synthesises nothing.
//
// Effects: "throw", "throwRobot", "batHit", "homerunHit", "shout", "swing", "landing",
// "crush", "explosion", "bigExplosion", "fireworks", "cameraStart", "tap", "reveal",
// "cheer", "zombieHit"; the heroine's voice on one vowel: "voiceA", "voiceI", "voiceU",
// "voiceE", "voiceO". Music loops (names starting "bgm"): "bgmTitle", "bgmMenu",
// "bgmStage", "bgmBoss", "bgmResult", "bgmProfile", "bgmEnding".
//
// Synthesis is deterministic (noise from a fixed-seed generator per clip), so headless runs
// and recorded plays stay exact. Every clip starts and ends at silence, has no offset, and
// peaks at or below 0.9; music loops are whole bars long, so their loop point falls on the
// beat.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace scenes {

class SoundBank {
public:
    // The clip of that name, made when first heard and shared afterwards (the clip's own name
    // is the same); nullptr for a name the bank does not know.
    static std::shared_ptr<platform::AudioClip> clip(std::string_view name);
    // The same sound under the name `heardAs`: the name the audio output records and the
    // scene's listeners know it by. Made once per pair, sharing the samples of the shared clip;
    // nullptr for an unknown `name` or an empty `heardAs`.
    static std::shared_ptr<platform::AudioClip> clip(std::string_view name, std::string_view heardAs);
    // A fresh clip, past the cache, synthesised when its samples are first read; nullptr for
    // an unknown name.
    static std::shared_ptr<platform::AudioClip> build(std::string_view name);
    // How many clips this process has synthesised (every made `build`, the cache's included).
    static std::size_t builds();
    // Every name the bank knows: the effects, then the music loops.
    static std::vector<std::string> names();
    // True for the music loops.
    static bool isMusic(std::string_view name);
};

}  // namespace scenes
