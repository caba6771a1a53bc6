#pragma once
// The sound-effects toggle of the settings panel: switches `StartingGameManager.se`, the
// toggle's picture and the stored "se". Effects already playing go on; the next one obeys.
//
// Scene: a button (e.g. "Canvas/SettingPanel/SEButton") with an Image, this behaviour with
// `onImage` and `offImage` set, its clicks sent to OnClick.
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class ButtonSE : public platform::Behaviour {
public:
    ButtonSE();
    std::string className() const override { return "ButtonSE"; }
    void start() override;
    void OnClick();

    std::string onImage;
    std::string offImage;

private:
    void show(bool on);
};

}  // namespace game
