#pragma once
// One of the costume room's five uniform buttons, told apart by the name of its object:
//
//   button      stored "cloth"  uniform     there when      open when                 lock objects
//   "Button7"   1               "uniform"   always          always                    none
//   "Button8"   2               "uniform2"  "stage3" != 0   "stage3" > 0, "watch2" 1  "LockImage8", "LockButton8"
//   "Button9"   5               "uniform5"  "stage4" != 0   "stage4" > 0, "watch3" 1  "LockImage9", "LockButton9"
//   "Button10"  3               "uniform3"  "stage5" != 0   "stage5" > 0, "watch4" 1  "LockImage10", "LockButton10"
//   "Button11"  4               "uniform4"  "stage6" != 0   "stage6" > 0, "watch5" 1  "LockImage11", "LockButton11"
//
// When the room starts: a slot whose stage was never played is hidden with its lock objects;
// an open slot hides its lock objects; a locked one is left as the scene has it (the lock
// picture and lock button over the uniform button). A click puts on the button's uniform
// alone and stores its code.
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
        int stage;  // 0: always there and open; else the stage whose play count unlocks it
        int watch;  // the "watchN" key marking its video seen (N = 2 to 5)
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
