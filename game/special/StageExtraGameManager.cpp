#include "game/special/StageExtraGameManager.h"

#include "game/special/BallExtra.h"
#include "game/stage/DriverKit.h"
#include "game/stage/StageTuning.h"
#include "game/state/BackKey.h"
#include "game/state/Music.h"
#include "game/state/Scenes.h"
#include "game/state/StageChoice.h"
#include "game/state/StoredSettings.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

namespace game {

using platform::SceneObject;

// These outlive the driver object, so start() resets the four play values and reloads hat and
// cloth; otherwise a second play would add to the sums of the first.
platform::StaticField<int> StageExtraGameManager::homerunNum{"StageExtraGameManager", "homerunNum", 0};
platform::StaticField<int> StageExtraGameManager::totalDistance{"StageExtraGameManager", "totalDistance", 0};
platform::StaticField<int> StageExtraGameManager::crushNum{"StageExtraGameManager", "crushNum", 0};
platform::StaticField<int> StageExtraGameManager::point{"StageExtraGameManager", "point", 0};
platform::StaticField<int> StageExtraGameManager::hat{"StageExtraGameManager", "hat", 0};
platform::StaticField<int> StageExtraGameManager::cloth{"StageExtraGameManager", "cloth", 0};

namespace {

void setActive(const platform::ObjectRef& o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

// update() passes "Finish", "PitStart" and "PitEnd" to invoke() as strings, so a renamed method
// must change here and there together.
StageExtraGameManager::StageExtraGameManager() {
    BB_EXPOSE(Finish);
    BB_EXPOSE(MoveScene);
    BB_EXPOSE(PitStart);
    BB_EXPOSE(PitEnd);
}

// Adds in unsigned arithmetic because signed overflow is undefined in C++. For example, distance
// 350 with 2 home runs and 7 crushes gives 350 + 200 + 7 = 557.
int32_t StageExtraGameManager::Point(int32_t distance, int32_t homeRuns, int32_t crushes) {
    auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
    return static_cast<int32_t>(u(distance) + u(homeRuns) * 100u + u(crushes));
}

void StageExtraGameManager::awake() {
    driver::findControls(engine(), *this);
}

void StageExtraGameManager::start() {
    auto& e = engine();
    Music::ApplySwitch(e);
    // No count of targets and no ball count: the extra play has neither.
    ballNum = kBalls;

    // The extra play's own record; the stage driver's record of the last numbered play stays.
    homerunNum = 0;
    totalDistance = 0;
    crushNum = 0;

    driver::startPlay(e, *this);
    hideControls();
}

// Includes retirePanel, which update() leaves out when it shows the controls, so the panel stays
// hidden until something else opens it.
void StageExtraGameManager::hideControls() {
    for (auto* o : {&swingButton, &goButton, &powerSlider, &faceWindow, &faceCam, &retireButton, &retirePanel})
        setActive(*o, false);
}

void StageExtraGameManager::update() {
    auto& e = engine();
    if (BackKey::QuitStoringHat(e)) return;

    // The clock starts with the scene, so time spent under the starting camera already counts
    // against the limit.
    playTime += e.deltaTime();

    // The retire button comes with the other controls: the extra stage is never a first play.
    if (startingCamera && !startingCamera->enabled() && showButtonFlag) {
        for (auto* o : {&swingButton, &goButton, &powerSlider, &faceWindow, &faceCam, &retireButton})
            setActive(*o, true);
        // Without this the controls would be switched on again in every frame, undoing any later
        // hiding.
        showButtonFlag = false;
    }

    // Only the time ends the extra play; balls are not counted.
    if (playTime >= limitTime) {
        if (finishText) finishText->setEnabled(true);
        if (timeText) timeText->setText("0.0");
        // faceWindow and faceCam are not in this list and stay as they are during the wait for
        // Finish.
        for (auto* o : {&swingButton, &goButton, &powerSlider, &retireButton}) setActive(*o, false);
        // This branch runs in every frame of the 3 s wait, so distances or crushes added meanwhile
        // still reach point.
        point = Point(totalDistance, homerunNum, crushNum);
        // Lets only the first frame past the limit queue Finish; otherwise each frame of the wait
        // would queue another.
        if (saveFlag) {
            invoke("Finish", kFinishDelay);
            saveFlag = false;
        }
    } else if (timeText) {
        timeText->setText(driver::wholeText(limitTime - playTime));
    }

    // A request made after time-out is not served, but a pitch already queued here is not
    // cancelled when the time runs out.
    if (throwFlag && playTime < limitTime) {
        if (anim) anim->setBool("Pit", true);
        invoke("PitStart", tuning::kPitchDelay);
        invoke("PitEnd", tuning::kPitchEndDelay);
        throwFlag = false;
    }
}

// Straight back to the stage select, whatever the stage number says: the extra play's points
// are never handed to the ranking (see the header).
void StageExtraGameManager::Finish() {
    MoveScene();
}

void StageExtraGameManager::MoveScene() {
    engine().loadScene(Scenes::StageSelect);
}

// The direction handed over is the forward of this driver's own object, not the pitcher's, so
// turning that object in the scene changes it.
void StageExtraGameManager::PitStart() {
    driver::releasePitch<PitchedBall>(engine(), ball.get(), transform().forward(), audioSource.get(), sound1);
}

// Ends the pose that update() began when it took the throw request, not when the ball was
// released.
void StageExtraGameManager::PitEnd() {
    if (anim) anim->setBool("Pit", false);
}

void StageExtraGameManager::SearchHead(SceneObject* obj) {
    driver::searchHead(obj, myHead);
}

}  // namespace game
