#pragma once
// What a player's name must be for the ranking to carry it: the ranking server takes a "Name"
// of 1 to 64 characters of text without control characters, and that name is the player's
// name followed by its 11-character id tag. A name the server would refuse is refused at the
// name field instead, with a message the player can act on, so no later upload fails unseen.
#include <cstddef>
#include <string>
#include <string_view>

#include "game/state/HomeValues.h"
#include "platform/backend/FieldRules.h"

namespace platform {
class SceneObject;
}

namespace game {

class PlayerName {
public:
    static constexpr std::size_t kRankingNameMax = platform::backend::FieldRules::kNameMaxChars;
    // The longest name that still fits with its tag.
    static constexpr std::size_t kMaxWithTag = kRankingNameMax - HomeValues::kIdLength;
    // What the name fields accept as typing: the whole ranking name, so a stored name with its
    // tag fits when the field is filled with it again, and a name too long for a tag of its
    // own is shown whole and explained rather than cut off.
    static constexpr int kFieldLimit = static_cast<int>(kRankingNameMax);

    // Empty when `name` followed by `tagLength` more characters is a ranking name the server
    // takes; otherwise the message to show (Japanese, then English). An empty name is fine:
    // it becomes "NO NAME".
    static std::string Problem(std::string_view name, std::size_t tagLength);

    // Shows `message` (empty: clears it) in the label "MessageText" beside the input field
    // (a child of the field's parent), when the scene has one.
    static void ShowMessage(const platform::SceneObject* inputField, const std::string& message);
};

}  // namespace game
