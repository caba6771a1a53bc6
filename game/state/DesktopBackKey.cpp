/*
 * Resolves the panel paths once in start, then on each desktop back press tries the panels and,
 * only if none was open, the home buttons.
 */
#include "game/state/DesktopBackKey.h"

#include "game/state/BackKey.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"

namespace game {

platform::SceneObject* DesktopBackKey::FindEvenHidden(platform::Engine& engine, const std::string& path) {
    const std::size_t slash = path.find('/');
    // "Canvas/RetirePanel" finds "Canvas" through the engine and "RetirePanel" as its child; a
    // path without a slash is the root itself.
    platform::SceneObject* root = engine.find(path.substr(0, slash));
    if (!root || slash == std::string::npos) return root;
    return root->child(std::string_view(path).substr(slash + 1));
}

bool DesktopBackKey::CloseOpenPanel(const std::vector<platform::ObjectRef>& panelObjects) {
    for (auto it = panelObjects.rbegin(); it != panelObjects.rend(); ++it) {
        // A panel under a hidden parent counts as closed, so it does not use up the press.
        if (platform::SceneObject* p = it->get(); p && p->activeInHierarchy()) {
            p->setActive(false);
            return true;
        }
    }
    return false;
}

void DesktopBackKey::start() {
    panelObjects_.clear();
    for (const std::string& path : panels) {
        if (platform::SceneObject* p = FindEvenHidden(engine(), path))
            panelObjects_.emplace_back(p);
        else
            engine().log().warning(className(), "no panel \"" + path + "\" in this scene");
    }
}

void DesktopBackKey::update() {
    auto& e = engine();
    if (!BackKey::DesktopPressed(e)) return;
    if (CloseOpenPanel(panelObjects_)) return;
    for (const std::string& path : homeButtons) {
        // A button that is missing or refuses the press passes the turn to the next path.
        if (auto* b = e.findComponent<platform::Button>(path); b && b->press()) return;
    }
}

}  // namespace game
