#pragma once
// Developer shortcut into the extra stage: sets `StageSelectManager.stageNum` to 8 (so the play
// is credited to the extra stage, not to a stale stage) and loads "MainSceneExtra". Debug
// builds only (see DebugTools.h).
//
// Scene: a button with this behaviour, its clicks sent to OnClick, inside `#if BB_DEBUG_TOOLS`.
#include "game/settings/DebugTools.h"

#if BB_DEBUG_TOOLS
#include <string>

#include "platform/engine/Behaviour.h"

namespace game {

class ButtonDebug : public platform::Behaviour {
public:
    ButtonDebug();
    std::string className() const override { return "ButtonDebug"; }
    void OnClick();
};

}  // namespace game
#endif
