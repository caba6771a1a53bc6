#include "game/stage/BattingHint.h"

#include "game/stage/PitchedBall.h"
#include "platform/engine/Engine.h"

namespace game {

using platform::SceneObject;

void BattingHint::awake() {
    // The controls as the scene is built, before the driver hides them for the intro.
    go_ = engine().find("Canvas/GoButton");
    swing_ = engine().find("Canvas/SwingButton");
    retirePanel_ = engine().find("Canvas/RetirePanel");
}

void BattingHint::start() {
    goHint_ = sceneObject().child("GoHint");
    swingHint_ = sceneObject().child("SwingHint");
    lesson_ = sceneObject().child("Lesson");
    for (const char* path : {"Humanoid2/Sphere", "Robot/Sphere"})
        if (SceneObject* o = engine().find(path))
            if (auto* ball = o->getComponent<PitchedBall>()) balls_.emplace_back(ball);
    show(Shown::None);
    startSequence(follow());
}

platform::Sequence BattingHint::follow() {
    for (;;) {
        refresh();
        co_await platform::nextFrame();
    }
}

void BattingHint::show(Shown which) {
    shown_ = which;
    if (goHint_) goHint_->setActive(which == Shown::Go);
    if (swingHint_) swingHint_->setActive(which == Shown::Swing);
    if (lesson_) lesson_->setActive(which == Shown::Lesson);
}

void BattingHint::refresh() {
    for (const auto& b : balls_)
        if (b && b->hitFlag) hit_ = true;
    // While the retire question is up, its answers are what is pressed.
    const bool asking = retirePanel_ && retirePanel_->activeInHierarchy();
    const bool goUp = !asking && go_ && go_->activeInHierarchy();
    const bool swingUp = !asking && swing_ && swing_->activeInHierarchy();

    Shown next = Shown::None;
    if (!hit_) {
        next = goUp ? Shown::Go : swingUp ? Shown::Swing : Shown::None;
    } else if (lesson_ && !lessonDone_) {
        // Up with GO after the first hit's ball is back; down for good at the next pitch.
        if (goUp) {
            next = Shown::Lesson;
            lessonShown_ = true;
        } else if (lessonShown_ && !asking) {
            lessonDone_ = true;
        }
    }
    if (next != shown_) show(next);
}

}  // namespace game
