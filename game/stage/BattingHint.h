#pragma once
// What a new player is told in the batting view, in Japanese and English: only what can be
// pressed now, until they have hit a ball ("GoHint" while GO is up: set the power and press GO;
// "SwingHint" while the pitch is on its way: swing), and then, once, what the top of the power
// slider is for ("Lesson", shown when the controls come back after that first hit, until the
// next pitch is asked for): only PERFECT! at MAX makes a home run (in the extra stage, which has
// none, only PERFECT! on the two upper steps goes through the gate). A play in which no hit is
// made keeps its hints; none shows while the retire question is asked.
//
// Presentation only: it reads which controls are up and whether a ball was hit, and shows one
// of its own children at a time (their words are the scene's); no rule, timer or counter reads
// it. It lives on "Canvas/Hints".
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Sequence.h"

namespace game {

class PitchedBall;

class BattingHint : public platform::Behaviour {
public:
    enum class Shown { None, Go, Swing, Lesson };

    std::string className() const override { return "BattingHint"; }
    void awake() override;
    void start() override;

    Shown shown() const { return shown_; }

private:
    // Once a frame, after the updates and the deferred calls: the controls as they will be
    // drawn (a ball reset, a pitch asked for in this frame), so no hint names one a frame late.
    platform::Sequence follow();
    void refresh();
    void show(Shown which);

    platform::ObjectRef go_, swing_, retirePanel_;
    platform::ObjectRef goHint_, swingHint_, lesson_;
    std::vector<platform::Handle<PitchedBall>> balls_;
    bool hit_ = false;          // the player has hit a ball in this play
    bool lessonShown_ = false;  // the lesson is up, or has been
    bool lessonDone_ = false;
    Shown shown_ = Shown::None;
};

}  // namespace game
