#pragma once
// One of the costume room's five uniform buttons, told apart by the name of its object:
//
//   button      stored "cloth"  uniform     lock slot  lock objects
//   "Button7"   1               "uniform"   none       none
//   "Button8"   2               "uniform2"  2          "LockImage8", "LockButton8"
//   "Button9"   5               "uniform5"  3          "LockImage9", "LockButton9"
//   "Button10"  3               "uniform3"  4          "LockImage10", "LockButton10"
//   "Button11"  4               "uniform4"  5          "LockImage11", "LockButton11"
//
// A uniform behind a lock is there once the stage that opens it (its row of the stage table,
// `uniform`: stage 3 "uniform2", stage 4 "uniform5", stage 5 "uniform3", stage 6 "uniform4")
// has been played, and open once its lock slot's video has been seen (LockSlots: "watch2" ..
// "watch5" at 1). When the room starts: a slot whose stage was never played is hidden with its
// lock objects; an open slot hides its lock objects; a locked one is left as the scene has it
// (the lock picture and lock button over the uniform button). A click puts on the button's
// uniform alone and stores its code.
//
// Scene: on "Canvas/Scroll View/Viewport/Content/Button7" to "Button11"; the lock objects are
// siblings of the buttons.
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace game {

class ButtonDarkCoat : public platform::Behaviour {
public:
    static constexpr std::string_view kContentPath = "Canvas/Scroll View/Viewport/Content";

    struct Slot {
        std::string_view button;
        int cloth;  // the stored code and the uniform it puts on
        int watch;  // 0: always there and open; else its lock slot (`LockSlots`, 2 to 5)
        int lock;   // the number in its lock objects' names ("LockImage8")
    };
    // The slot of a button name; none for another name.
    static std::optional<Slot> SlotOf(std::string_view buttonName);

    std::string className() const override { return "ButtonDarkCoat"; }
    void start() override;
    void OnClick();

    platform::ObjectRef player;
};

}  // namespace game
