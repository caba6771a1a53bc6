#pragma once
// The name panel's decision: the typed name (or "NO NAME") gets a new id tag
// "(ID:" + 6 characters + ")" and is stored with it as "name"; the home values take the name
// and the tag, the profile visits ("watch") grow by one, and the profile screen opens. Every
// decision makes a new tag, so deciding again makes a new ranking name (the old records stay).
//
// The tag's characters come from the operating system's entropy, not from the game's seeded
// generator: with the seed fixed, every device would otherwise draw the same tag, and the tag
// is what keeps two players of the same name apart in the ranking. A name the ranking server
// would refuse (see PlayerName) is not decided: the panel says why and nothing changes.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticFields.h"

namespace game {

class ButtonNameDecide : public platform::Behaviour {
public:
    static constexpr int kTagCharacters = 6;

    std::string className() const override { return "ButtonNameDecide"; }
    void awake() override;
    void OnClick();

    // `length` characters of `passwordChars`, each drawn independently and uniformly.
    static std::string GeneratePassword(int length);

    platform::ObjectRef inputField;  // "Canvas/Panel/Panel/InputField"
    std::string playerName;          // the last stored name, tag included
    std::string id;                  // the last tag

    // The tag's alphabet: digits, then lower-case letters.
    static platform::StaticField<std::string> passwordChars;
};

}  // namespace game
