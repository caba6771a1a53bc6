#include "game/home/StartingGameManager.h"

#include <vector>

#include "game/home/LockSlots.h"
#include "game/state/BackKey.h"
#include "game/state/Costume.h"
#include "game/state/DesktopBackKey.h"
#include "game/state/Music.h"
#include "game/state/StageTable.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiSystem.h"

namespace game {

// Static, so these outlive a single instance; start points myHead and player at the objects of the
// current scene.
platform::ObjectRef StartingGameManager::nowHat;
platform::ObjectRef StartingGameManager::myHead;
platform::ObjectRef StartingGameManager::player;

namespace {

// Accepts null, so callers can pass the result of a lookup without checking it.
void setActive(platform::SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

void setLabel(platform::Engine& e, const char* path, const std::string& text) {
    if (auto* l = e.findComponent<platform::Label>(path)) l->setText(text);
}

}  // namespace

void StartingGameManager::CreateMissingKeys(const StoredSettings& settings) {
    // A first launch lays out every key in one transaction (one sync instead of two dozen), and
    // a kill meanwhile leaves none of them: the next launch starts the same way again.
    const StoredSettings::Batch keysOfANewPlayer(settings);
    if (!settings.has(StoredSettings::firstplay.name)) settings.set(StoredSettings::firstplay, 1);
    std::vector<StoredSettings::IntKey> keys;
    for (const StageTable::Row& stage : StageTable::rows()) keys.push_back(stage.playsKey());
    keys.push_back(StoredSettings::watch);
    for (const LockSlots::Slot& slot : LockSlots::kSlots) keys.push_back(slot.markKey());
    for (const StageTable::Row& stage : StageTable::rows())
        if (stage.ranked()) keys.push_back(stage.bestKey());
    for (const StageTable::Row& stage : StageTable::rows())
        if (!stage.firstClear.empty()) keys.push_back(stage.firstClearKey());
    for (const auto& key : keys)
        if (!settings.has(key.name)) settings.set(key, 0);
}

bool StartingGameManager::NewUniformWaiting(const StoredSettings& settings) {
    for (const StageTable::Row& stage : StageTable::rows())
        if (!stage.uniformNotice.empty() && settings.get(stage.uniformNoticeKey()) == 1) return true;
    return false;
}

bool StartingGameManager::IsUGUIHit(const platform::Engine& engine, platform::Vec2 position) {
    return platform::UiSystem::isPointerOverControl(engine, position);
}

void StartingGameManager::awake() {
    auto& e = engine();
    panel = e.find("Canvas/SettingPanel");
    if (auto* canvas = e.find("Canvas")) {
        newImage = canvas->child("NewImage");
        quitPanel = canvas->child("QuitPanel");
    }
}

void StartingGameManager::start() {
    auto& e = engine();
    const StoredSettings settings(e);

    // Comes before the reads below, so that they find the keys in place.
    CreateMissingKeys(settings);
    if (NewUniformWaiting(settings)) setActive(newImage.get(), true);
    Music::ApplySwitch(e);

    const bool named = HomeValues::Load(settings);
    // When Load returns false both labels keep the text the scene gave them.
    if (named) {
        setLabel(e, "Canvas/NameText", playerName);
        setLabel(e, "Canvas/IdText", id);
    }

    myHead = e.find("Humanoid/" + std::string(Costume::kHeadPath));
    player = e.find("Humanoid");
    namePanel_ = e.find("Canvas/Panel");
    // Without a name the panel is left as the scene has it.
    if (!playerName.get().empty()) setActive(namePanel_.get(), false);

    // Dress her: codes outside the table change nothing.
    if (const std::string_view h = Costume::HatName(hat); !h.empty() && myHead) {
        // A head without that child leaves nowHat empty, and setActive then does nothing.
        nowHat = myHead->child(h);
        setActive(nowHat.get(), true);
    }
    if (platform::SceneObject* p = player.get()) {
        if (cloth == 1) {
            setActive(p->child(Costume::UniformName(1)), true);
        } else if (const std::string_view u = Costume::UniformName(cloth); !u.empty()) {
            // Uniform 1 is hidden before the chosen one is shown, so the two are not worn
            // together. With cloth 3, for example, uniform 1 goes off and the child named for code
            // 3 comes on; a code with no name leaves the model untouched.
            setActive(p->child(Costume::UniformName(1)), false);
            setActive(p->child(u), true);
        }
    }
    setActive(quitPanel.get(), false);
}

void StartingGameManager::update() {
    auto& e = engine();
    if (BackKey::Pressed(e)) {
        e.app().quit();  // nothing is stored on the home screen's back key
        return;
    }
    if (BackKey::DesktopPressed(e)) {
        desktopBack();
        return;
    }
    auto* input = e.system<platform::InputSystem>();
    // A tap on a control does not count, so the settings panel's own controls can be used without
    // closing it.
    if (input && input->pointerPressed(0) && !IsUGUIHit(e, input->pointerPosition())) {
        if (platform::SceneObject* p = panel.get(); p && p->activeInHierarchy()) p->setActive(false);
    }
}

void StartingGameManager::ClosePanel() {
    if (platform::SceneObject* p = panel.get(); p && p->activeInHierarchy()) p->setActive(false);
}

void StartingGameManager::desktopBack() {
    // Until a name is decided the name panel is the way in: Escape never closes it (an unnamed
    // play would never reach the ranking), it asks whether to quit the game, as Android's back
    // key quits there and as Escape does on the home screen with nothing open. Reopened by the
    // pencil, with a name kept, it closes like any panel.
    const bool named = !playerName.get().empty();
    std::vector<platform::ObjectRef> closable{panel};
    if (named) closable.push_back(namePanel_);
    closable.push_back(quitPanel);  // the last listed closes first: it lies over the others
    if (DesktopBackKey::CloseOpenPanel(closable)) return;
    setActive(quitPanel.get(), true);
}

}  // namespace game
