#pragma once
// A menu toggle: hides `disableAdsButton`'s object when it starts; each MenuOpen shows it or
// hides it again.
//
// Scene: on the menu button's object, `disableAdsButton` set to the button to show, the menu
// button's clicks sent to MenuOpen.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/Button.h"

namespace game {

class DisableButton : public platform::Behaviour {
public:
    DisableButton();
    std::string className() const override { return "DisableButton"; }
    void start() override;
    void MenuOpen();

    platform::Handle<platform::Button> disableAdsButton;
    bool check = false;
};

}  // namespace game
