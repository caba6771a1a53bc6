#pragma once
// The one encoder and decoder of recorded plays (Play.h), shared by the game that records and
// watches them and the verifier that replays them. The decoder takes bytes from anywhere (a
// server, a file, a hostile client) and never trusts them: every length, count, number and
// string is bounded before it is used, so at worst it refuses the input with a reason.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/input/Play.h"

namespace platform {

class PlayCodec {
public:
    // What no encoded play exceeds: a stage's 180 s with room to spare for a busy player.
    static constexpr std::size_t kMaxBytes = 16 * 1024;
    // The longest play a decoder takes: an hour of frames (a stage's own limit is far below).
    static constexpr std::int64_t kMaxFrames = 60LL * 60 * 60;
    static constexpr std::size_t kMaxText = 256;  // a string's bytes (build, key, value, path, typed text)
    static constexpr std::size_t kMaxValues = 64;
    static constexpr std::size_t kMaxPaths = 64;

    // The play's bytes; nothing (and `why`) when it cannot be encoded within the bounds above
    // (too many steps for kMaxBytes, a string too long, a step the format cannot hold).
    static std::optional<std::string> encode(const Play& play, std::string* why = nullptr);
    // The play; nothing (and `why`, one line in English) for bytes that are not a whole, intact
    // play of a format this build knows.
    static std::optional<Play> decode(std::string_view bytes, std::string* why = nullptr);

    // The format byte of encoded bytes, when they start as a play does (to tell a newer format
    // from damage).
    static std::optional<std::uint8_t> formatOf(std::string_view bytes);

    // CRC-32 (IEEE 802.3), the check at a play's end.
    static std::uint32_t crc32(std::string_view bytes);
};

}  // namespace platform
