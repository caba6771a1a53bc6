#pragma once
// The button of the panel shown when no video is ready: it closes "Canvas/ErrorPanel" and
// "Canvas/LockPanel" and opens the slot the player asked for all the same, as an earned
// reward would (LockSlots::Open).
//
// Scene: "Canvas/ErrorPanel/Button", its clicks sent to OnClick.
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class VideoErrorButton : public platform::Behaviour {
public:
    static constexpr const char* kErrorPanelPath = "Canvas/ErrorPanel";

    VideoErrorButton();
    std::string className() const override { return "VideoErrorButton"; }
    void OnClick();
};

}  // namespace game
