#pragma once
// The chosen stage, for the whole process: 1..6 the numbered stages, 7 the last stage, 8 the
// extra stage. The stage select's static field, listed under "StageSelectManager", which
// exposes it as `StageSelectManager::stageNum`; the stage drivers, the result screen and the
// ranking read it here.
#include "platform/engine/StaticFields.h"

namespace platform {
class Engine;
}  // namespace platform

namespace game {

struct StageChoice {
    static platform::StaticField<int> stageNum;

    // A stage's scene plays and scores as its own stage however it was loaded: the stage
    // select sets the number before it loads the stage, but a scene loaded directly
    // (`--scene MainScene6`, a script's `load`, the developer's shortcuts) would otherwise
    // play as whatever stage was chosen last, and its result, unlocks and ranking would go to
    // that stage. The drivers of the stages, and of stage 7's closing scenes, call this when
    // their scene loads; in a scene of no stage it changes nothing.
    static void FollowScene(platform::Engine& engine);
};

}  // namespace game
