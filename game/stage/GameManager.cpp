/*
 * Runs a numbered stage from its start to the scene after it. awake finds the controls, and start
 * resets the counters and hides them; update then does the rest frame by frame: it shows the
 * controls when the starting camera goes off, keeps the clock, turns a throwFlag request into a
 * pitch, and ends the play on time or on balls. Pitches and the finish go through delayed calls by
 * name. One-shot flags such as showButtonFlag and saveFlag keep steps in update from repeating.
 */
#include "game/stage/GameManager.h"

#include "game/stage/Ball.h"
#include "game/stage/DriverKit.h"
#include "game/stage/Humanoid2.h"
#include "game/stage/StageTuning.h"
#include "game/state/BackKey.h"
#include "game/state/Music.h"
#include "game/state/StageChoice.h"
#include "game/state/StageTable.h"
#include "game/state/StoredSettings.h"
#include "game/targets/Robot.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

namespace game {

using platform::ObjectRef;
using platform::SceneObject;

// Static, so the values belong to the class and not to one driver; driver::startPlay overwrites
// both from the stored settings.
platform::StaticField<int> GameManager::hat{"GameManager", "hat", 0};
platform::StaticField<int> GameManager::cloth{"GameManager", "cloth", 0};

namespace {

void setActive(const ObjectRef& o, bool on) {
    if (o) o->setActive(on);
}

using driver::componentOf;

}  // namespace

GameManager::GameManager() {
    BB_EXPOSE(Finish);
    BB_EXPOSE(MoveScene);
    BB_EXPOSE(PitStart);
    BB_EXPOSE(PitEnd);
    BB_EXPOSE(PitStart2);
    BB_EXPOSE(PitEnd2);
}

// The score is (h * 10 + r * 1000 + c * w) * (c / t + 1). With h = 50, r = 2, c = 6, t = 4 and w =
// 3 the sum is 2518, the whole-number rate is 1, and the result is 5036. When t is 0 the rate
// stays 0 and the sum is returned unmultiplied.
int32_t GameManager::Point(int32_t h, int32_t r, int32_t c, int32_t t, int32_t w) {
    auto u = [](int32_t v) { return static_cast<uint32_t>(v); };
    // The crush rate truncates toward zero; INT_MIN / -1 would trap, so it wraps like the rest.
    int32_t rate = 0;
    if (t != 0) rate = (t == -1) ? static_cast<int32_t>(0u - u(c)) : c / t;
    // Unsigned arithmetic makes an overflow wrap, where signed overflow would be undefined
    // behaviour.
    uint32_t sum = u(h) * 10u + u(r) * 1000u + u(c) * u(w);
    return static_cast<int32_t>(sum * (u(rate) + 1u));
}

int32_t GameManager::TimeOutWeight(int32_t stageNum) {
    return StageTable::row(stageNum).timeOutWeight;
}

bool GameManager::robotStage() const {
    return StageTable::active(engine()).robot;
}

bool GameManager::robotStarted() const {
    // The robot's own word: its `isStop` turns false on the mound, or by its `Stop` event.
    auto* r = componentOf<Robot>(robot.get());
    return r && !r->isStop;
}

void GameManager::awake() {
    driver::findControls(engine(), *this);
}

void GameManager::start() {
    auto& e = engine();
    Music::ApplySwitch(e);

    if (auto* physics = e.system<platform::PhysicsWorld>())
        targetNum = static_cast<int>(physics->overlapSphere(platform::Vec3{0, 0, 0}, kTargetQueryRadius).size());
    else
        targetNum = 0;

    if (auto* label = e.find("Canvas/LimitBallNumTMP")) ballNumText = label->getComponent<platform::Label>();
    ballNum = kBalls;
    // Both are one-shot latches for the robot stage: escapeFlag for hiding the controls when the
    // pitcher is gone, stopFlag for showing them when the robot has started.
    escapeFlag = stopFlag = true;

    homerunNum = 0;
    highDistance = 0;
    crushNum = 0;

    if (robotStage()) {
        robot = e.find("Robot");
        ball2 = e.find("Robot/Sphere");
    }
    driver::startPlay(e, *this);
    hideControls();
}

void GameManager::hideControls() {
    for (auto* o : {&swingButton, &goButton, &powerSlider, &faceWindow, &faceCam, &retireButton, &retirePanel})
        setActive(*o, false);
}

void GameManager::endPlay(int32_t weight) {
    if (finishText) finishText->setEnabled(true);
    setActive(swingButton, false);
    setActive(goButton, false);
    setActive(powerSlider, false);
    setActive(retireButton, false);
    // update calls this again on every frame after the end, so the point still takes in what the
    // last ball adds before the scene changes, while saveFlag lets Finish be scheduled only once.
    point = Point(highDistance, homerunNum, crushNum, targetNum, weight);
    if (saveFlag) {
        invoke("Finish", kFinishDelay);
        saveFlag = false;
    }
}

void GameManager::startPitch() {
    if (anim) anim->setBool("Pit", true);
    invoke("PitStart", tuning::kPitchDelay);
    invoke("PitEnd", tuning::kPitchEndDelay);
    // Clearing the request gives one pitch per press, and in the robot stage it also keeps the
    // robot's block in the same update from throwing as well.
    throwFlag = false;
}

void GameManager::update() {
    auto& e = engine();
    if (BackKey::QuitStoringHat(e)) return;

    playTime += e.deltaTime();
    if (ballNumText) ballNumText->setText(std::to_string(ballNum));

    // The controls wait for the intro: they appear once, in the first frame that finds the
    // starting camera switched off.
    if (startingCamera && !startingCamera->enabled() && showButtonFlag) {
        setActive(swingButton, true);
        setActive(goButton, true);
        setActive(powerSlider, true);
        setActive(faceWindow, true);
        setActive(faceCam, true);
        if (StoredSettings(e).get(StoredSettings::firstplay) == 0) setActive(retireButton, true);
        showButtonFlag = false;
    }

    if (playTime >= limitTime) {
        if (timeText) timeText->setText("0");
        endPlay(TimeOutWeight(StageChoice::stageNum));
    } else if (timeText) {
        timeText->setText(driver::wholeText(limitTime - playTime));
    }

    // Runs after the time test and overrides its point when both end the play in one frame.
    if (ballNum == 0) endPlay(kBallOutWeight);

    // Once the play has ended no pitch starts, whatever asked for it: the last ball's reset
    // shows the Go button again for a frame, and a click in it must not throw during "FINISH!".
    const bool playing = playTime < limitTime && saveFlag;

    if (!robotStage()) {
        if (throwFlag && playing) startPitch();
        return;
    }

    // The robot stage: the pitcher pitches until a zombie scares it away, then the robot does.
    auto* pitcher = pit.get();
    bool pitcherActive = pitcher && pitcher->activeInHierarchy();
    auto* pitcherBehaviour = componentOf<Humanoid2>(pitcher);
    bool surprised = pitcherBehaviour && pitcherBehaviour->suprise;
    if (throwFlag && playing && pitcherActive && !surprised) startPitch();
    // Repeated each frame while the pitcher is surprised but still present, so a Go button shown
    // again by something else is hidden once more.
    if (pitcherActive && surprised) setActive(goButton, false);
    if (!pitcherActive && escapeFlag) {
        setActive(swingButton, false);
        setActive(powerSlider, false);
        setActive(retireButton, false);
        escapeFlag = false;
    }
    if (robotStarted() && stopFlag) {
        setActive(swingButton, true);
        setActive(goButton, true);
        setActive(powerSlider, true);
        setActive(retireButton, true);
        stopFlag = false;
    }
    if (throwFlag && playing) {
        auto* robotAnim = componentOf<platform::Animator>(robot.get());
        // A request made while the robot is not in "Idle" is kept, since throwFlag is cleared only
        // when the pitch begins.
        if (robotAnim && robotAnim->isInState("Idle")) {
            robotAnim->setBool("Pit", true);
            invoke("PitStart2", tuning::kPitchDelay);
            invoke("PitEnd2", tuning::kPitchEndDelay);
            throwFlag = false;
        }
    }
}

void GameManager::Finish() {
    MoveScene();
}

void GameManager::MoveScene() {
    engine().loadScene(StageTable::active(engine()).afterPlay);
}

void GameManager::release(const platform::ObjectRef& which, const std::shared_ptr<platform::AudioClip>& clip) {
    // The direction comes from this driver's own transform, not the pitcher's or the robot's, so
    // turning the driver's object turns both kinds of pitch.
    driver::releasePitch<Ball>(engine(), which.get(), transform().forward(), audioSource.get(), clip);
}

void GameManager::PitStart() {
    release(ball, sound1);
}
void GameManager::PitStart2() {
    release(ball2, sound2);
}

void GameManager::PitEnd() {
    if (anim) anim->setBool("Pit", false);
}

void GameManager::PitEnd2() {
    if (auto* robotAnim = componentOf<platform::Animator>(robot.get())) robotAnim->setBool("Pit", false);
}

void GameManager::SearchHead(SceneObject* obj) {
    driver::searchHead(obj, myHead);
}

}  // namespace game
