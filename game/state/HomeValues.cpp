/*
 * Keeps the home screen's shared values as static fields and fills them from the stored settings.
 * Load passes the stored name to SplitName, which cuts the id tag off by code points, and then
 * reads the costume and the two switches. The costume depends on the name, so the name has to be
 * set first.
 */
#include "game/state/HomeValues.h"

#include "game/state/StoredSettings.h"

namespace game {

platform::StaticField<int> HomeValues::hat{"StartingGameManager", "hat", 0};
platform::StaticField<int> HomeValues::cloth{"StartingGameManager", "cloth", 1};
platform::StaticField<std::string> HomeValues::playerName{"StartingGameManager", "playerName", ""};
platform::StaticField<std::string> HomeValues::id{"StartingGameManager", "id", ""};
platform::StaticField<int> HomeValues::bgm{"StartingGameManager", "bgm", 1};
platform::StaticField<int> HomeValues::se{"StartingGameManager", "se", 1};

namespace {

// In UTF-8 the bytes after the first of a character have the form 10xxxxxx, so a step backwards
// must pass over them.
bool continuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Byte offset where the last `n` code points begin; npos when the text has fewer.
std::size_t lastCodePoints(std::string_view s, std::size_t n) {
    std::size_t pos = s.size();
    for (std::size_t counted = 0; counted < n; ++counted) {
        if (pos == 0) return std::string_view::npos;
        --pos;
        while (pos > 0 && continuationByte(s[pos])) --pos;
    }
    return pos;
}

}  // namespace

HomeValues::NameParts HomeValues::SplitName(std::string_view stored) {
    NameParts parts{std::string(stored), {}};
    if (stored.find("(ID:") == std::string_view::npos && stored.find("(id:") == std::string_view::npos) return parts;
    const std::size_t from = lastCodePoints(stored, kIdLength);
    if (from == std::string_view::npos) return parts;
    parts.id = std::string(stored.substr(from));
    std::string name;
    for (std::size_t i = 0; i < stored.size();) {
        // The tag holds at least 11 bytes here, so a match moves forward and the loop ends.
        // "Ann(ID:abc123)" has its tag at offset 3 and gives "Ann" and "(ID:abc123)".
        if (stored.compare(i, parts.id.size(), parts.id) == 0) {
            i += parts.id.size();
        } else {
            name += stored[i++];
        }
    }
    parts.playerName = std::move(name);
    return parts;
}

bool HomeValues::Load(const StoredSettings& settings) {
    const bool named = settings.has(StoredSettings::name.name);
    if (named) {
        NameParts parts = SplitName(settings.get(StoredSettings::name));
        id = parts.id;
        playerName = parts.playerName;
    } else {
        playerName = std::string();
    }
    hat = settings.get(StoredSettings::hat);
    // Tests the display name, not `named`: a stored "(ID:abc123)" leaves it empty, so cloth is 1
    // although Load returns true.
    cloth = !playerName.get().empty() ? settings.get(StoredSettings::cloth) : 1;
    bgm = settings.get(StoredSettings::bgm);
    se = settings.get(StoredSettings::se);
    return named;
}

}  // namespace game
