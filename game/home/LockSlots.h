#pragma once
// The costume room's locked uniform slots that a rewarded video opens: which lock button asks
// for which slot (`FittingGameManager::buttonNum` 2 to 5), the stored mark that opens it for
// good ("watch2" to "watch5") and its lock objects under "Canvas/Scroll View/Viewport/Content".
// Opening a slot is the same for an earned reward and for the video error button.
#include <array>
#include <string_view>

#include "game/state/StoredSettings.h"

namespace platform {
class Engine;
}

namespace game {

class LockSlots {
public:
    struct Slot {
        int buttonNum;
        std::string_view mark;        // the stored mark of its video seen (default 0)
        std::string_view lockButton;  // the lock button's own name
        std::string_view lockImagePath;
        std::string_view lockButtonPath;

        StoredSettings::IntKey markKey() const { return {mark, 0}; }
    };
    static constexpr std::array<Slot, 4> kSlots{{
        {2, "watch2", "LockButton8", "Canvas/Scroll View/Viewport/Content/LockImage8",
         "Canvas/Scroll View/Viewport/Content/LockButton8"},
        {3, "watch3", "LockButton9", "Canvas/Scroll View/Viewport/Content/LockImage9",
         "Canvas/Scroll View/Viewport/Content/LockButton9"},
        {4, "watch4", "LockButton10", "Canvas/Scroll View/Viewport/Content/LockImage10",
         "Canvas/Scroll View/Viewport/Content/LockButton10"},
        {5, "watch5", "LockButton11", "Canvas/Scroll View/Viewport/Content/LockImage11",
         "Canvas/Scroll View/Viewport/Content/LockButton11"},
    }};

    // The slot of a `buttonNum`, or none (0 and every other value).
    static const Slot* ForButtonNum(int buttonNum);
    // The `buttonNum` a lock button of that name asks for; 0 for any other name.
    static int ButtonNumOf(std::string_view lockButtonName);
    // Stores the slot's mark = 1 and hides its lock picture and lock button. A `buttonNum`
    // outside 2 to 5 changes nothing. False when nothing was opened.
    static bool Open(platform::Engine& engine, int buttonNum);
};

}  // namespace game
