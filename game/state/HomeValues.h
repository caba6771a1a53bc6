#pragma once
// The home values the other screens share: the worn costume, the player's name and id tag, and
// the music and sound switches. The home screen loads them from the stored settings (and the
// boot step once before the first scene, see Boot.h); they are its static fields, listed under
// "StartingGameManager", which exposes them as `StartingGameManager::hat` and so on. The back
// key, the result screen's ranking upload, the name decision and the settings toggles read and
// write them here.
#include <string>
#include <string_view>

#include "platform/engine/StaticFields.h"

namespace game {

class StoredSettings;

struct HomeValues {
    static platform::StaticField<int> hat;
    static platform::StaticField<int> cloth;
    static platform::StaticField<std::string> playerName;
    static platform::StaticField<std::string> id;
    static platform::StaticField<int> bgm;
    static platform::StaticField<int> se;

    // Characters of an id tag: "(ID:" + 6 + ")".
    static constexpr std::size_t kIdLength = 11;

    struct NameParts {
        std::string playerName;
        std::string id;
    };
    // The stored "name" split into the display name and its id tag. The tag is the last 11
    // characters (code points, so a name never loses half a character) when the stored name
    // holds "(ID:" or "(id:" (exactly so cased); the display name is the stored name with every
    // copy of the tag removed. Without a marker, or when the stored name is shorter than a
    // tag, the tag is empty and the display name is the whole stored name.
    static NameParts SplitName(std::string_view stored);

    // Loads the home values as the home screen's set-up does: the name and its tag when a
    // "name" is stored (otherwise an empty name, the tag left as it is), the hat, the uniform
    // (1 while no name is stored, whatever "cloth" holds) and the two switches. True when a
    // name is stored.
    static bool Load(const StoredSettings& settings);
};

}  // namespace game
