#pragma once
// The home screen's settings button: opens and closes "Canvas/SettingPanel". It decides by the
// panel's state, so a panel closed some other way (a tap outside it) opens at the next click.
//
// Scene: a button (e.g. "Canvas/SettingButton") with this behaviour, its clicks sent to
// Onclick (kit::wireClick works too: OnClick is the same).
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace game {

class ButtonSetting : public platform::Behaviour {
public:
    static constexpr const char* kPanelPath = "Canvas/SettingPanel";

    ButtonSetting();
    std::string className() const override { return "ButtonSetting"; }
    void awake() override;
    void start() override;
    void Onclick();
    void OnClick() { Onclick(); }

    platform::ObjectRef panel;
};

}  // namespace game
