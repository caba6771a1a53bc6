#pragma once
// The music toggle of the settings panel: switches `StartingGameManager.bgm`, the scene's
// music object with it, the toggle's picture, and the stored "bgm".
//
// Scene: a button (e.g. "Canvas/SettingPanel/BGMButton") with an Image, this behaviour with
// `onImage` and `offImage` set, its clicks sent to OnClick (kit::wireClick).
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace game {

class ButtonBGM : public platform::Behaviour {
public:
    ButtonBGM();
    std::string className() const override { return "ButtonBGM"; }
    void awake() override;
    void start() override;
    void OnClick();

    std::string onImage;
    std::string offImage;
    // The music object "BGM", found when the toggle is created.
    platform::ObjectRef bgm;

private:
    void show(bool on);
};

}  // namespace game
