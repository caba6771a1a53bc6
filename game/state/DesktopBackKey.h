#pragma once
// Escape on the desktop, as a back key where users expect one: it closes the open panel of the
// screen, and with none open it goes home by pressing the screen's home button (so the
// button's own rules run: a scene missing from the build keeps the player where they are).
// On Android nothing happens here; each screen's own back-key rule applies there.
//
// Scenes attach it and name what it may act on:
//
//   auto* back = e.createObject("BackKey")->addComponent<game::DesktopBackKey>();
//   back->panels = {"Canvas/RetirePanel"};
//   back->homeButtons = {"Canvas/HomeButton"};
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace game {

class DesktopBackKey : public platform::Behaviour {
public:
    std::string className() const override { return "DesktopBackKey"; }
    void start() override;
    void update() override;

    // Paths of the panels Escape closes, one per press, the last listed first (a panel opened
    // over another is listed after it). Found when the scene starts, shown or hidden.
    std::vector<std::string> panels;
    // Paths of the buttons that lead home; the first one shown is pressed.
    std::vector<std::string> homeButtons{"Canvas/HomeButton"};

    // Closes the last shown panel of `panelObjects`; false when none was shown.
    static bool CloseOpenPanel(const std::vector<platform::ObjectRef>& panelObjects);
    // The object at a path from its root, also when it (not its root) is hidden.
    static platform::SceneObject* FindEvenHidden(platform::Engine& engine, const std::string& path);

private:
    std::vector<platform::ObjectRef> panelObjects_;
};

}  // namespace game
