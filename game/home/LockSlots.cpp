/*
 * Looks lock slots up by number or by lock button name and opens them for good. The stored mark is
 * what lasts: ButtonDarkCoat reads it at the next start of the room.
 */
#include "game/home/LockSlots.h"

#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"

namespace game {

const LockSlots::Slot* LockSlots::ForButtonNum(int buttonNum) {
    for (const Slot& s : kSlots)
        if (s.buttonNum == buttonNum) return &s;
    return nullptr;
}

int LockSlots::ButtonNumOf(std::string_view lockButtonName) {
    for (const Slot& s : kSlots)
        if (s.lockButton == lockButtonName) return s.buttonNum;
    // 0 stands for no slot, and ButtonLock relies on that.
    return 0;
}

bool LockSlots::Open(platform::Engine& engine, int buttonNum) {
    const Slot* slot = ForButtonNum(buttonNum);
    if (!slot) return false;
    StoredSettings(engine).set(slot->markKey(), 1);
    // A lock object that is not found is skipped, and the slot still counts as open.
    for (std::string_view path : {slot->lockImagePath, slot->lockButtonPath})
        if (platform::SceneObject* o = engine.find(path)) o->setActive(false);
    return true;
}

}  // namespace game
