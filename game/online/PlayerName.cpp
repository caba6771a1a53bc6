#include "game/online/PlayerName.h"

#include "platform/engine/SceneObject.h"
#include "platform/ui/Label.h"

namespace game {

std::string PlayerName::Problem(std::string_view name, std::size_t tagLength) {
    if (name.empty()) return {};
    // The ranking name as the server will get it, the tag standing in as plain characters (the
    // tag is ASCII and never merges with what comes before it), judged by the server's own rule:
    // so the panel and the server count a name the same way, after normalisation.
    using Rules = platform::backend::FieldRules;
    const auto problem = Rules::rankingNameProblem(std::string(name) + std::string(tagLength, '0'));
    if (!problem) return {};
    if (*problem == Rules::NameProblem::TooLong) {
        const std::string n = std::to_string(kRankingNameMax - tagLength);
        return "名前は" + n + "文字までです / Names are up to " + n + " characters";
    }
    // Broken UTF-8 or a control character: the server takes neither.
    return "使えない文字が入っています / The name has a character that cannot be used";
}

void PlayerName::ShowMessage(const platform::SceneObject* inputField, const std::string& message) {
    const platform::SceneObject* parent = inputField ? inputField->parent() : nullptr;
    platform::SceneObject* o = parent ? parent->child("MessageText") : nullptr;
    if (!o) return;
    if (auto* label = o->getComponent<platform::Label>()) label->setText(message);
    // An empty message also deactivates the label's object.
    o->setActive(!message.empty());
}

}  // namespace game
