#pragma once
// A recorded play of one scene: what a replay needs to play it again exactly, from the frame the
// scene loaded to the frame it was left. The game records its stages' plays for the online
// ranking, whose verifier replays them; anyone can watch one (docs/api.md, "Plays").
//
// What the replay needs is: the random generator's seed at the scene's load, the values the
// scene read of the stored settings (and of the game's own state) while it played, and the input
// steps with the frame of each, counted from the load frame. The game names what the values mean
// (game/state/StagePlay.h); this layer only keeps them.
//
// Encoded by PlayCodec in a compact binary form, versioned by its first bytes:
//
//   "BBPL" format(u8 = 1)
//   build(str) rules(uvar) stage(uvar) seed(u32) frames(uvar)
//   values: count(uvar), each key(str) kind(u8: 0 int, 1 text) int(svar) | text(str)
//   paths: count(uvar), each path(str)                     the controls the steps name
//   steps: count(uvar), each frame delta(uvar) verb(u8) and its arguments:
//     click path(uvar) | slider path(uvar) value(f32) | type path(uvar) text(str)
//     dropdown path(uvar) index(uvar) | tap x(f32) y(f32) | key key(u8) | joystick h(f32) v(f32)
//   crc32 of everything before it (u32)
//
// uvar: unsigned LEB128; svar: zigzag, then LEB128; str: uvar length, then UTF-8 bytes; u32 and
// f32: 4 bytes, little-endian (f32 as its IEEE bits, so every value reads back exactly).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/Script.h"

namespace platform {

struct Play {
    // Of the encoding (PlayCodec); a decoder refuses formats it does not know.
    static constexpr std::uint8_t kFormat = 1;

    struct Value {
        std::string key;
        bool text = false;  // the value is `textValue`, else `intValue`
        std::int32_t intValue = 0;
        std::string textValue;
    };

    std::string build;        // the build that played it ("blast-batter 0.1.0 linux-x86_64")
    std::uint32_t rules = 0;  // the game's rules version it played by
    std::uint32_t stage = 0;  // the game's number of the scene played
    std::uint32_t seed = 0;   // the random generator's seed at the scene's load
    std::int64_t frames = 0;  // from the load frame (0) to the frame that left the scene
    std::vector<Value> values;
    // In order; `frame` (>= 0, at most `frames`) counts from the load frame, `seconds` and
    // `line` are not kept. Never a load step.
    std::vector<ScriptStep> steps;

    const Value* value(const std::string& key) const {
        for (const Value& v : values)
            if (v.key == key) return &v;
        return nullptr;
    }
};

}  // namespace platform
