#pragma once
// The extra stage's driver (game/special/StageExtraGameManager) as the batting stage's own
// parts see it. In a stage whose row says the extra driver runs it (`StageTable::Row::
// extraDriver`), the Go button asks it for pitches, the batter's intro switches off its intro
// camera, the retire button opens its panel, and the bot watches it for the end of the play,
// all through this base, without knowing the folder above.
#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"

namespace platform {
class Camera;
}

namespace game {

class ExtraStageDriver : public platform::Behaviour {
public:
    bool throwFlag = false;  // a pitch has been requested and not yet started
    platform::ObjectRef retirePanel;
    platform::Handle<platform::Camera> startingCamera;
    bool saveFlag = true;  // the end of the play has not been scheduled yet
};

}  // namespace game
