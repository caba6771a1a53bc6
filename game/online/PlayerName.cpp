#include "game/online/PlayerName.h"

#include <limits>

#include "platform/engine/SceneObject.h"
#include "platform/ui/Label.h"

namespace game {

std::string PlayerName::Problem(std::string_view name, std::size_t tagLength) {
    if (name.empty()) return {};
    const std::string text(name);
    // Broken UTF-8 or a control character: the server takes neither.
    if (!platform::backend::FieldRules::validText(text, std::numeric_limits<std::size_t>::max()))
        return "使えない文字が入っています / The name has a character that cannot be used";
    const std::size_t limit = kRankingNameMax - tagLength;
    if (platform::backend::FieldRules::utf8Length(text) > limit) {
        const std::string n = std::to_string(limit);
        return "名前は" + n + "文字までです / Names are up to " + n + " characters";
    }
    return {};
}

void PlayerName::ShowMessage(const platform::SceneObject* inputField, const std::string& message) {
    const platform::SceneObject* parent = inputField ? inputField->parent() : nullptr;
    platform::SceneObject* o = parent ? parent->child("MessageText") : nullptr;
    if (!o) return;
    if (auto* label = o->getComponent<platform::Label>()) label->setText(message);
    o->setActive(!message.empty());
}

}  // namespace game
