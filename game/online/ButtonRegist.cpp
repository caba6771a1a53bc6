/*
 * awake() finds the label and the field, and a click checks the typed name before anything is
 * changed. A refused name returns early, so the label, the player's name and the stored name stay
 * in step.
 */
#include "game/online/ButtonRegist.h"

#include "game/online/PlayerName.h"
#include "game/state/HomeValues.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"

namespace game {

void ButtonRegist::awake() {
    auto& e = engine();
    nameText = e.findComponent<platform::Label>("NameText");
    inputField = e.find("InputField");
}

void ButtonRegist::OnClick() {
    platform::SceneObject* fieldObject = inputField.get();
    auto* field = fieldObject ? fieldObject->getComponent<platform::InputField>() : nullptr;
    const std::string typed = field ? field->text() : std::string();
    // Without a tag the whole ranking name is the typed one.
    const std::string problem = PlayerName::Problem(typed, 0);
    // Called for a good name too: the empty message clears an earlier refusal.
    PlayerName::ShowMessage(fieldObject, problem);
    if (!problem.empty()) {
        engine().log().info(className(), "name refused: " + problem);
        return;
    }
    // Empty text passes the check above and becomes kNoName here; a missing field counts as empty
    // text.
    const std::string name = typed.empty() ? std::string(StoredSettings::kNoName) : typed;
    if (nameText) nameText->setText(name);
    HomeValues::playerName = name;
    StoredSettings(engine()).set(StoredSettings::name, name);
    if (field) field->setText("");
}

}  // namespace game
