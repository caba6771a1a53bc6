/*
 * Keeps the costume room's uniform slots in step with the stored progress and dresses the heroine
 * on a click. Both paths find their row in one fixed table by the object's own name. The start
 * reads the play count and lock mark and only hides objects, while a click writes the stored
 * uniform code. The click needs `player`, which start fills.
 */
#include "game/home/ButtonDarkCoat.h"

#include <array>
#include <string>

#include "game/home/LockSlots.h"
#include "game/state/Costume.h"
#include "game/state/StageTable.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"

namespace game {

namespace {

// The uniform code does not follow the button order: "Button9" puts on uniform 5, behind lock slot
// 3 and "LockImage9".
constexpr std::array<ButtonDarkCoat::Slot, 5> kSlots{{
    {"Button7", 1, 0, 0},
    {"Button8", 2, 2, 8},
    {"Button9", 5, 3, 9},
    {"Button10", 3, 4, 10},
    {"Button11", 4, 5, 11},
}};

// Kind "LockImage" with 8 gives "Canvas/Scroll View/Viewport/Content/LockImage8".
std::string lockPath(const char* kind, int lock) {
    return std::string(ButtonDarkCoat::kContentPath) + "/" + kind + std::to_string(lock);
}

}  // namespace

std::optional<ButtonDarkCoat::Slot> ButtonDarkCoat::SlotOf(std::string_view buttonName) {
    for (const Slot& s : kSlots)
        if (s.button == buttonName) return s;
    return std::nullopt;
}

void ButtonDarkCoat::start() {
    platform::Engine& e = engine();
    player = e.find("Humanoid");
    const std::optional<Slot> slot = SlotOf(sceneObject().name());
    // An unknown name and a slot without a lock both end with no lock here, so start leaves their
    // objects untouched.
    const LockSlots::Slot* lock = slot ? LockSlots::ForButtonNum(slot->watch) : nullptr;
    if (!lock) return;
    const StoredSettings stored(e);
    // A uniform no stage opens stays absent.
    const int plays = stored.get(StageTable::opening(slot->cloth).playsKey());
    const int mark = stored.get(lock->markKey());
    // Found before anything is hidden: paths find shown objects only.
    platform::SceneObject* image = e.find(lockPath("LockImage", slot->lock));
    platform::SceneObject* button = e.find(lockPath("LockButton", slot->lock));
    auto hide = [](platform::SceneObject* o) {
        if (o) o->setActive(false);
    };
    // The play count is tested before the mark, so a slot whose stage was never played stays
    // hidden even with its mark at 1.
    if (plays == 0) {
        hide(image);
        hide(button);
        sceneObject().setActive(false);
    } else if (plays > 0 && mark == 1) {
        hide(image);
        hide(button);
    }
}

void ButtonDarkCoat::OnClick() {
    platform::SceneObject* p = player.get();
    if (!p) return;
    // Takes off all five uniforms, whichever is worn, so that two are never shown at once.
    for (int code = 1; code <= 5; ++code)
        if (platform::SceneObject* u = p->child(Costume::UniformName(code))) u->setActive(false);
    const std::optional<Slot> slot = SlotOf(sceneObject().name());
    if (!slot) return;
    if (platform::SceneObject* u = p->child(Costume::UniformName(slot->cloth))) u->setActive(true);
    StoredSettings(engine()).set(StoredSettings::cloth, slot->cloth);
}

}  // namespace game
