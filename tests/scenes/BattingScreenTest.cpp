// What the batting view teaches, in stage 1's real scene, headless: the hint says only what
// can be pressed now, in Japanese and English, and goes after the first hit; the lesson about
// home runs comes once, when the controls are back after it; the timing cue's ring lights
// exactly while the pitch is in the straight sweet window, around where the ball is then.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/stage/AutoPlayer.h"
#include "game/stage/Ball.h"
#include "game/stage/BattingHint.h"
#include "game/stage/GameManager.h"
#include "game/stage/TimingCue.h"
#include "game/state/StoredSettings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/setup/EngineSetup.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiReport.h"
#include "scenes/kit/SceneRegistry.h"
#include "tests/support/Languages.h"

namespace {

using platform::SceneObject;
using Shown = game::BattingHint::Shown;

struct Stage {
    std::unique_ptr<platform::Engine> e;
    explicit Stage(const char* scene = "MainScene") {
        platform::StaticFields::resetAll();
        platform::Screen::setSize(1080, 1920);
        using platform::Systems;
        e = platform::EngineSetup::headless().with(~(Systems::Backend | Systems::Render)).build();
        scenes::registerAll(*e);
        e->loadScene(scene);
        e->frame();
    }
    ~Stage() { platform::StaticFields::resetAll(); }
    bool up(const char* path) const { return e->find(path) != nullptr; }
    // The labels the run report lists now, by path.
    std::map<std::string, std::string> labels() const {
        std::map<std::string, std::string> out;
        for (auto& [path, text] : platform::activeLabelTexts(*e)) out[path] = text;
        return out;
    }
    game::Ball* ball() const { return e->findComponent<game::Ball>("Humanoid2/Sphere"); }
    game::BattingHint* hint() const { return e->findComponent<game::BattingHint>("Canvas/Hints"); }
};

const char* nameOf(Shown s) {
    switch (s) {
    case Shown::Go:
        return "GoHint";
    case Shown::Swing:
        return "SwingHint";
    case Shown::Lesson:
        return "Lesson";
    case Shown::None:
        break;
    }
    return "";
}

TEST(BattingScreen, TheHintSaysOnlyWhatCanBePressedInBothLanguagesAndTheLessonComesOnceAfterTheFirstHit) {
    Stage s;
    auto* manager = s.e->findComponent<game::GameManager>("GameManager");
    // The first pitch is let by; the bot hits the next ones.
    std::vector<Shown> seen;  // each change of what is shown
    bool hit = false, asked = false, bot = false;
    int lessonStretches = 0;
    Shown last = Shown::None;
    for (int f = 0; f < 60 * 60 && manager->ballNum >= 3; ++f) {
        if (!asked && s.up("Canvas/GoButton")) asked = s.e->findComponent<platform::Button>("Canvas/GoButton")->press();
        if (!bot && manager->ballNum == 4) {
            game::AutoPlayer::attach(*s.e, {.window = "sweet", .power = 1.0f});
            bot = true;
        }
        s.e->frame();
        hit |= s.ball()->hitFlag;

        const Shown now = s.hint()->shown();
        const auto labels = s.labels();
        int bubbles = 0;
        for (Shown h : {Shown::Go, Shown::Swing, Shown::Lesson}) {
            const std::string at = std::string("Canvas/Hints/") + nameOf(h);
            const bool there = labels.count(at + "/Text") > 0;
            bubbles += there;
            EXPECT_EQ(there, now == h) << at << ", frame " << f;
            if (!there) continue;
            EXPECT_TRUE(bbtest::japanese(labels.at(at + "/Text"))) << labels.at(at + "/Text");
            EXPECT_TRUE(bbtest::english(labels.at(at + "/TextEnglish"))) << labels.at(at + "/TextEnglish");
        }
        EXPECT_LE(bubbles, 1);
        // Only what can be pressed now.
        const bool go = s.up("Canvas/GoButton"), swing = s.up("Canvas/SwingButton");
        EXPECT_TRUE(now != Shown::Go || go) << f;
        EXPECT_TRUE(now != Shown::Swing || (!go && swing)) << f;
        EXPECT_TRUE(now != Shown::Lesson || go) << f;
        // Gone once a ball has been hit.
        EXPECT_TRUE(!hit || (now != Shown::Go && now != Shown::Swing)) << f;
        if (now != last) {
            seen.push_back(now);
            lessonStretches += now == Shown::Lesson;
            last = now;
        }
    }
    ASSERT_TRUE(hit) << "the bot hit a ball";
    EXPECT_EQ(manager->ballNum, 2) << "three balls played: one let by, two hit";
    // The intro: nothing; GO; the pitch: SWING; it went by: GO again; the bot's pitch: SWING; its
    // hit: nothing until the ball is back; the lesson until the next GO; then nothing, for good.
    EXPECT_EQ(seen, (std::vector<Shown>{Shown::Go, Shown::Swing, Shown::Go, Shown::Swing, Shown::None, Shown::Lesson,
                                        Shown::None}));
    EXPECT_EQ(lessonStretches, 1);
}

TEST(BattingScreen, NoHintShowsWhileTheRetireQuestionIsAsked) {
    Stage s;
    game::StoredSettings(*s.e).set(game::StoredSettings::firstplay, 0);
    s.e->loadScene("MainScene");  // again, now that the retire button is offered
    for (int f = 0; f < 60 * 5 && !s.up("Canvas/RetireButton"); ++f) s.e->frame();
    s.e->frame();
    ASSERT_EQ(s.hint()->shown(), Shown::Go);
    ASSERT_TRUE(s.e->findComponent<platform::Button>("Canvas/RetireButton")->press());
    s.e->frame();
    EXPECT_EQ(s.hint()->shown(), Shown::None) << "its answers are what is pressed now";
    ASSERT_TRUE(s.e->findComponent<platform::Button>("Canvas/RetirePanel/RetireNoButton")->press());
    s.e->frame();
    EXPECT_EQ(s.hint()->shown(), Shown::Go);
}

// The extra stage has no home runs: its lesson is about the gate, which only a hit straight on
// with the power on one of its two upper steps goes through.
TEST(BattingScreen, TheExtraStagesLessonIsAboutItsGateNotHomeRuns) {
    Stage s("MainSceneExtra");
    SceneObject* lesson = s.e->find("Canvas/Hints")->child("Lesson");
    ASSERT_NE(lesson, nullptr);
    const std::string japanese = lesson->child("Text")->getComponent<platform::Label>()->text();
    const std::string english = lesson->child("TextEnglish")->getComponent<platform::Label>()->text();
    EXPECT_NE(japanese.find("ゲート"), std::string::npos) << japanese;
    EXPECT_NE(english.find("gate"), std::string::npos) << english;
    EXPECT_EQ((japanese + english).find("ホームラン"), std::string::npos);
    EXPECT_EQ(english.find("home run"), std::string::npos);
}

TEST(BattingScreen, TheTimingCueLightsWhileThePitchIsInTheStraightWindowAroundTheBall) {
    Stage s;
    auto* cue = s.e->findComponent<game::TimingCue>("Canvas/TimingCue");
    ASSERT_NE(cue, nullptr);
    const game::BallBase::Window w = s.ball()->straightWindow();
    EXPECT_FLOAT_EQ(w.from, 2.5f);
    EXPECT_FLOAT_EQ(w.to, 2.6999998f);
    const auto* view = s.e->findComponent<platform::Camera>("Main Camera");
    SceneObject* ring = s.e->find("Canvas/TimingCue/Ring");
    auto ringShown = [&] { return ring->getComponent<platform::Image>()->enabled(); };

    ASSERT_TRUE(s.e->find("Canvas/GoButton") || (s.e->runFrames(60 * 4), s.e->find("Canvas/GoButton")));
    s.e->findComponent<platform::Button>("Canvas/GoButton")->press();
    using Phase = game::TimingCue::Phase;
    std::vector<Phase> phases;
    float ballToRing = 1e9f;
    for (int f = 0; f < 60 * 9 && s.ball()->sceneObject().transform().position().z > -3; ++f) {
        s.e->frame();
        const bool inAir = s.ball()->pitchInAir();
        const float t = s.ball()->time;
        const Phase p = cue->phase();
        if (phases.empty() || phases.back() != p) phases.push_back(p);
        EXPECT_EQ(ringShown(), p != Phase::Hidden) << f;
        if (!inAir) continue;
        if (t > w.from + 0.02f && t <= w.to - 0.02f) {
            EXPECT_EQ(p, Phase::Lit) << "t " << t;
            EXPECT_EQ(ring->getComponent<platform::Image>()->picture(), game::TimingCue::kLitPicture);
            // The ball in the middle of the lit ring.
            const auto v = view->worldToViewport(s.ball()->sceneObject().transform().position());
            ASSERT_TRUE(v.has_value());
            const platform::Vec2 ballOnCanvas{v->x * platform::Canvas::kReferenceWidth,
                                              v->y * platform::Canvas::kReferenceHeight};
            const platform::Vec2 at = ring->getComponent<platform::RectTransform>()->anchoredPosition();
            ballToRing = std::min(ballToRing, std::hypot(ballOnCanvas.x - at.x, ballOnCanvas.y - at.y));
        }
        if (t < w.from - game::TimingCue::kLeadSeconds - 0.02f) {
            EXPECT_EQ(p, Phase::Hidden) << "t " << t;
        }
        if (t > w.from - game::TimingCue::kLeadSeconds + 0.02f && t < w.from - 0.02f) {
            EXPECT_EQ(p, Phase::Coming) << "t " << t;
        }
    }
    EXPECT_EQ(phases, (std::vector<Phase>{Phase::Hidden, Phase::Coming, Phase::Lit, Phase::Past, Phase::Hidden}));
    EXPECT_LT(ballToRing, game::TimingCue::kRingSize * 0.1f) << "the ball passes through the ring's middle";
    EXPECT_EQ(s.e->findComponent<game::GameManager>("GameManager")->ballNum, 4) << "the ball was let by";
}

}  // namespace
