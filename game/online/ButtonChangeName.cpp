/*
 * Shows the name panel found in awake and puts the stored name, or the no-name text, into its
 * field. Without a panel a click only logs a warning.
 */
#include "game/online/ButtonChangeName.h"

#include "game/online/PlayerName.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"
#include "platform/ui/InputField.h"

namespace game {

void ButtonChangeName::awake() {
    if (auto* canvas = engine().find("Canvas")) panel = canvas->child("Panel");
}

void ButtonChangeName::OnClick() {
    platform::SceneObject* p = panel.get();
    if (!p) {
        engine().log().warning(className(), "no name panel \"Canvas/Panel\"");
        return;
    }
    p->setActive(true);
    // The path is relative to the panel, so this is the same "Canvas/Panel/Panel/InputField" that
    // ButtonNameDecide reads.
    platform::SceneObject* fieldObject = p->child("Panel/InputField");
    if (auto* field = fieldObject ? fieldObject->getComponent<platform::InputField>() : nullptr) {
        const StoredSettings settings(engine());
        field->setText(settings.has(StoredSettings::name.name) ? settings.get(StoredSettings::name)
                                                               : std::string(StoredSettings::kNoName));
    }
    // The empty text stands for no problem, as it does when ButtonNameDecide accepts a name.
    PlayerName::ShowMessage(fieldObject, {});
}

}  // namespace game
