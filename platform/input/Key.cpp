/*
 * Keeps key names in one switch that serves both directions: the reverse lookup compares a name
 * with what the switch gives for each key, so the two cannot disagree.
 */
#include "platform/input/Key.h"

namespace platform {

std::string_view keyName(Key k) {
    switch (k) {
    case Key::Back:
        return "back";
    case Key::Left:
        return "left";
    case Key::Right:
        return "right";
    case Key::Up:
        return "up";
    case Key::Down:
        return "down";
    case Key::Space:
        return "space";
    case Key::Return:
        return "return";
    case Key::Backspace:
        return "backspace";
    case Key::W:
        return "w";
    case Key::A:
        return "a";
    case Key::S:
        return "s";
    case Key::D:
        return "d";
    }
    return "?";
}

std::optional<Key> keyFromName(std::string_view name) {
    // Relies on the enumerators running from 0 to kKeyCount - 1 without gaps.
    for (int i = 0; i < kKeyCount; ++i) {
        Key k = static_cast<Key>(i);
        if (keyName(k) == name) return k;
    }
    return std::nullopt;
}

}  // namespace platform
