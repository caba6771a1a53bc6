#pragma once
// Stage driver of a numbered batting stage: prepares the stage, counts the play time and the
// balls, starts the pitches the player asks for, computes the play's points into the shared
// play record, and hands over to the next scene three seconds after the play ends.
#include <cstdint>
#include <memory>
#include <string>

#include "game/state/PlayRecord.h"
#include "platform/engine/Behaviour.h"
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

class GameManager : public platform::Behaviour, public PlayRecord {
public:
    // The rules of a play. Where and when a pitch starts, and its push, are tuning
    // (game/stage/StageTuning.h), shared with the scenes.
    static constexpr float kFinishDelay = 3.0f;  // end of play to the next scene
    static constexpr float kLimitTime = 180.0f;
    static constexpr int kBalls = 5;
    static constexpr float kTargetQueryRadius = 1000.0f;

    GameManager();

    std::string className() const override { return "GameManager"; }
    void awake() override;
    void start() override;
    void update() override;

    // --- Operations --------------------------------------------------------------------------
    void Finish();
    void MoveScene();
    void PitStart();
    void PitEnd();
    void PitStart2();
    void PitEnd2();
    void SearchHead(platform::SceneObject* obj);

    // Points of a play: (H*10 + R*1000 + C*W) * (C/T + 1), 32-bit wrapping, C/T = 0 when T = 0.
    static int32_t Point(int32_t highDistance, int32_t homerunNum, int32_t crushNum, int32_t targetNum, int32_t weight);
    // Crush weight of a time-out end for the given stage number, from the stage table (stages
    // 5 and 6 weigh more).
    static int32_t TimeOutWeight(int32_t stageNum);
    static constexpr int32_t kBallOutWeight = 100;

    // --- Fields ------------------------------------------------------------------------------
    platform::Handle<platform::Animator> anim;
    platform::Handle<platform::Label> timeText;
    float playTime = 0;
    platform::Handle<platform::Label> finishText;
    bool saveFlag = true;
    std::shared_ptr<platform::AudioClip> sound1;  // pitcher's throw (scene data)
    std::shared_ptr<platform::AudioClip> sound2;  // robot's throw (scene data)
    platform::Handle<platform::AudioSource> audioSource;
    platform::ObjectRef myHead;
    platform::ObjectRef player;
    platform::ObjectRef robot;
    platform::ObjectRef pit;
    platform::Handle<platform::Slider> hitSlider;
    platform::ObjectRef ball;
    platform::ObjectRef ball2;
    platform::Handle<platform::Camera> ballCamera;
    bool throwFlag = false;
    platform::ObjectRef swingButton;
    platform::ObjectRef goButton;
    bool showButtonFlag = true;
    platform::ObjectRef powerSlider;
    platform::ObjectRef faceWindow;
    platform::ObjectRef faceCam;
    platform::ObjectRef retireButton;
    platform::ObjectRef retirePanel;
    bool escapeFlag = true;
    bool stopFlag = true;
    float limitTime = kLimitTime;
    platform::Handle<platform::Camera> startingCamera;
    int32_t ballNum = kBalls;
    platform::Handle<platform::Label> ballNumText;

    // --- Static fields ----------------------------------------------------------------------
    // The play record (`homerunNum`, `highDistance`, `crushNum`, `targetNum`, `point`) comes
    // from `PlayRecord`, so the screens after the stage read it without this folder. The
    // batter's costume for the stage is the driver's own.
    static platform::StaticField<int> hat;
    static platform::StaticField<int> cloth;

private:
    void hideControls();
    void release(const platform::ObjectRef& which, const std::shared_ptr<platform::AudioClip>& clip);
    void startPitch();
    void endPlay(int32_t weight);
    bool robotStage() const;
    bool robotStarted() const;
};

}  // namespace game
