#pragma once
// Driver of the extra stage "MainSceneExtra": a play of at most 60 s with no limit on balls
// and no result screen. It prepares the stage as the stage driver does, but keeps its own
// play record (below) and leaves the stage driver's untouched, shows the retire button from
// the start, ends only by its time and then returns to the stage select. Reaching the goal
// is the ball's (`BallExtra`), which leads to the ending.
//
// Its points never go to the ranking: its row of the stage table is not ranked, and a score of
// this play (sum of distances, not the stages' formula) has no place in any ranking class.
#include <cstdint>
#include <memory>
#include <string>

#include "game/stage/ExtraStageDriver.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StaticFields.h"

namespace platform {
class Animator;
class AudioClip;
class AudioSource;
class Camera;
class Label;
class Slider;
}  // namespace platform

namespace game {

class StageExtraGameManager : public ExtraStageDriver {
public:
    static constexpr float kLimitTime = 60.0f;
    static constexpr float kFinishDelay = 3.0f;  // time-out to the stage select
    static constexpr int32_t kBalls = 5;         // set, but never ends the play

    StageExtraGameManager();

    std::string className() const override { return "StageExtraGameManager"; }
    void awake() override;
    void start() override;
    void update() override;

    // --- Operations --------------------------------------------------------------------------
    void Finish();
    void MoveScene();
    void PitStart();
    void PitEnd();
    void SearchHead(platform::SceneObject* obj);

    // Points of the extra play: totalDistance + homerunNum * 100 + crushNum, 32-bit wrapping.
    static int32_t Point(int32_t totalDistance, int32_t homerunNum, int32_t crushNum);

    // --- Fields ------------------------------------------------------------------------------
    // `throwFlag`, `retirePanel`, `startingCamera` and `saveFlag` come from `ExtraStageDriver`.
    platform::Handle<platform::Animator> anim;
    platform::Handle<platform::Label> timeText;
    float playTime = 0;
    platform::Handle<platform::Label> finishText;
    std::shared_ptr<platform::AudioClip> sound1;  // the throw (scene data)
    platform::Handle<platform::AudioSource> audioSource;
    platform::ObjectRef myHead;
    platform::ObjectRef player;
    platform::ObjectRef pit;
    platform::Handle<platform::Slider> hitSlider;
    platform::ObjectRef ball;
    platform::Handle<platform::Camera> ballCamera;
    platform::ObjectRef swingButton;
    platform::ObjectRef goButton;
    bool showButtonFlag = true;
    platform::ObjectRef powerSlider;
    platform::ObjectRef faceWindow;
    platform::ObjectRef faceCam;
    platform::ObjectRef retireButton;
    float limitTime = kLimitTime;
    int32_t ballNum = kBalls;

    // --- Static fields: the extra play's own record -------------------------------------------
    static platform::StaticField<int> homerunNum;     // the extra ball makes no home runs: stays 0
    static platform::StaticField<int> totalDistance;  // sum of the landings' whole distances
    static platform::StaticField<int> crushNum;
    static platform::StaticField<int> point;
    static platform::StaticField<int> hat;
    static platform::StaticField<int> cloth;

private:
    void hideControls();
};

}  // namespace game
