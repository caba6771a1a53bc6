#pragma once
// Base64 (RFC 4648, with padding): how bytes travel in the API's JSON (a ranking score's play) and
// sit in text (the game's stored settings).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::backend {

class Base64 {
public:
    static std::string encode(std::string_view bytes);
    // Nothing for text that is not canonical base64, or that decodes to more than `maxBytes`.
    static std::optional<std::string> decode(std::string_view text, std::size_t maxBytes);
};

}  // namespace platform::backend
