// The real ending and credits scenes: the ending plays from "MainSceneEnd" through
// "MainSceneEnd2" into the full credits and the return button opens the home screen; the short
// credits go home by themselves when their panel has scrolled; and both credits name every
// library and font of THIRD_PARTY_NOTICES.md that the game uses, legibly, each wholly above the
// foot the return button stands on at some moment; and the credits' sky never stands still.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/special/EndRoll.h"
#include "game/special/EndRoll2.h"
#include "game/special/ShootingStars.h"
#include "game/state/Boot.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/InputEvent.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "scenes/kit/SceneRegistry.h"
#include "tests/game/settings/SettingsFixture.h"

namespace {

using platform::SceneObject;
using settings_test::Game;

struct RealGame : Game {
    RealGame() : Game(platform::Systems::Physics | platform::Systems::Animation) {
        scenes::registerAll(engine);
        game::Boot::Run(engine);
    }
    // Runs until `scene` is active; the scene time of the scene left, or -1 after `limit`.
    double runUntil(const std::string& scene, double limit) {
        const double until = engine.time().time + limit;
        double last = 0;
        while (engine.time().time < until) {
            last = engine.time().timeSinceSceneLoad;
            engine.frame();
            if (engine.activeSceneName() == scene) return last;
        }
        return -1;
    }
    std::vector<SceneObject*> music() const { return roots("BGM"); }
};

TEST(EndingScenes, TheEndingPlaysIntoTheFullCreditsAndTheReturnButtonGoesHome) {
    RealGame g;
    g.load("MainSceneEnd");
    EXPECT_EQ(g.settings->getInt("stage8", -1), 1);
    ASSERT_EQ(g.music().size(), 1u);
    platform::ObjectRef ending = g.music().front();
    EXPECT_TRUE(ending->getComponent<platform::AudioSource>()->isPlaying());
    EXPECT_NE(g.engine.find("Cube"), nullptr);

    // The circle and the dive.
    const double end = g.runUntil("MainSceneEnd2", 30);
    EXPECT_GT(end, 11.0);
    EXPECT_LT(end, 14.0);
    EXPECT_FALSE(g.engine.log().contains("going on to the ending")) << "the dive reached the goal";
    ASSERT_EQ(g.music().size(), 1u);
    EXPECT_EQ(g.music().front(), ending.get()) << "one piece of music plays on";
    for (const char* path : {"Canvas/Image", "Canvas/Image2", "Canvas/Black", "Humanoid", "Humanoid2"})
        EXPECT_NE(g.engine.find(path), nullptr) << path;

    // The tilt, the pictures, 10 s, the black, the music's fade.
    const double end2 = g.runUntil("EndRoll2", 60);
    EXPECT_GT(end2, 20.0);
    EXPECT_LT(end2, 30.0);
    ASSERT_EQ(g.music().size(), 1u) << "the credits' own music took over";
    EXPECT_EQ(ending, nullptr);
    EXPECT_NEAR(g.music().front()->getComponent<platform::AudioSource>()->volume(), 0.6f, 1e-6f);

    g.engine.runSeconds(30);
    ASSERT_TRUE(g.click("Canvas/ReturnButton"));
    EXPECT_GE(g.runUntil("StartingScene", 3), 0) << "the picture is not shown yet: home at once";
    EXPECT_EQ(g.settings->getInt("stage8", -1), 1);
    ASSERT_EQ(g.music().size(), 1u) << "only the home screen's music";
    EXPECT_EQ(g.music().front()->getComponent<platform::AudioSource>()->clip->name(), "bgmMenu");
}

TEST(EndingScenes, TheShortCreditsGoHomeByThemselvesAtTheTimeTheirPanelGives) {
    RealGame g;
    g.load("EndRoll");
    const float start = g.engine.find("Canvas/Panel")->transform().position().y;
    const float volume = g.music().front()->getComponent<platform::AudioSource>()->volume();
    // The captions, the scroll to 7000 at 100 a second, the music's fade at 0.5 a second.
    const double expected = game::EndRoll::kScrollAfter +
                            (game::EndRoll::kPanelEnd - start) / game::EndRoll::kScrollPerSecond +
                            volume / game::EndRoll::kMusicRate;
    EXPECT_GT(expected, 60.0) << "long enough to read";
    const double left = g.runUntil("StartingScene", expected + 5);
    EXPECT_NEAR(left, expected, 0.1);
    ASSERT_EQ(g.music().size(), 1u);
    EXPECT_EQ(g.music().front()->getComponent<platform::AudioSource>()->clip->name(), "bgmMenu");

    // On the desktop Escape is the return button: home at once, without the credits' music.
    g.load("EndRoll");
    g.engine.runSeconds(40);
    g.input->add(platform::InputEvent::keyDown(platform::Key::Back));
    g.input->add(platform::InputEvent::keyUp(platform::Key::Back));
    EXPECT_GE(g.runUntil("StartingScene", 0.1), 0);
    ASSERT_EQ(g.music().size(), 1u);
    EXPECT_EQ(g.music().front()->getComponent<platform::AudioSource>()->clip->name(), "bgmMenu");
}

// --- The credits' list ------------------------------------------------------------------------

struct NoticeRow {
    std::string component, licence, package;
};

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// The rows of THIRD_PARTY_NOTICES.md whose "Used by" names the game.
std::vector<NoticeRow> gameRowsOfTheNotices() {
    std::ifstream in(std::string(BB_SOURCE_DIR) + "/THIRD_PARTY_NOTICES.md");
    std::vector<NoticeRow> rows;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.rfind('|', 0) != 0) continue;
        std::vector<std::string> cells;
        std::stringstream cellStream(line.substr(1));
        for (std::string cell; std::getline(cellStream, cell, '|');) cells.push_back(trim(cell));
        if (cells.size() < 5 || cells[0].rfind("---", 0) == 0) continue;
        if (header) {
            header = false;
            continue;
        }
        std::stringstream users(cells[1]);
        for (std::string user; std::getline(users, user, ',');)
            if (trim(user) == "game") rows.push_back({cells[0], cells[3], cells[4]});
    }
    return rows;
}

struct Line {
    std::string text;
    float fontSize;
    platform::Rect rect;  // in the panel's own units
};

std::vector<Line> panelLines(const platform::Engine& e) {
    std::vector<Line> out;
    SceneObject* panel = e.find("Canvas/Panel");
    for (SceneObject* c : panel->children())
        if (auto* l = c->getComponent<platform::Label>())
            out.push_back({l->text(), l->fontSize(), c->getComponent<platform::RectTransform>()->worldRect()});
    return out;
}

TEST(EndingScenes, BothCreditsNameTheTeamAndEveryLibraryAndFontOfTheGameWithItsLicenceLegibly) {
    const std::vector<NoticeRow> rows = gameRowsOfTheNotices();
    ASSERT_GE(rows.size(), 10u) << "the notices' table was not read";
    struct Case {
        const char* scene;
        float end;  // the panel's y when it stops
        bool packages;
        bool goneAtTheEnd;  // every line has left the top before what follows the panel
    };
    for (const Case& c : {Case{"EndRoll", game::EndRoll::kPanelEnd, false, false},
                          Case{"EndRoll2", game::EndRoll2::kPanelEnd, true, true}}) {
        SCOPED_TRACE(c.scene);
        RealGame g;
        g.load(c.scene);
        const std::vector<Line> lines = panelLines(g.engine);
        auto has = [&](const std::string& text) {
            for (const Line& l : lines)
                if (l.text == text) return true;
            return false;
        };
        EXPECT_TRUE(has("the Blast Batter team"));
        for (const NoticeRow& r : rows) {
            SCOPED_TRACE(r.component);
            // Each library's name, then (a line later) its licence.
            std::size_t at = lines.size();
            for (std::size_t i = 0; i < lines.size(); ++i)
                if (lines[i].text == r.component) at = i;
            ASSERT_LT(at, lines.size()) << "not in the rolled credits";
            EXPECT_EQ(lines[at + 2].text, "Licence: " + r.licence);
            if (c.packages) {
                EXPECT_EQ(lines[at + 3].text, "Debian package: " + r.package);
            }
        }

        // Legible: big enough, inside the screen's width, no two lines over each other, and
        // each one wholly on the screen at some moment of the scroll but none before it starts.
        const float start = g.engine.find("Canvas/Panel")->transform().position().y;
        const float rise = c.end - start;
        const platform::Rect foot = g.engine.find("Canvas/Foot")->getComponent<platform::RectTransform>()->worldRect();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            SCOPED_TRACE(l.text);
            EXPECT_GE(l.fontSize, 30.0f);
            EXPECT_GE(l.rect.x, 0.0f);
            EXPECT_LE(l.rect.xMax(), 1080.0f);
            EXPECT_GE(l.rect.height, l.fontSize) << "room for the text";
            EXPECT_LE(l.rect.yMax(), 0.0f) << "below the screen while the captions show";
            EXPECT_GE(l.rect.y + rise, foot.yMax()) << "never wholly on the screen above its foot";
            if (c.goneAtTheEnd) {
                EXPECT_GT(l.rect.y + rise, 1920.0f) << "still there when the thank-you comes";
            }
            if (i > 0) {
                EXPECT_LE(l.rect.yMax(), lines[i - 1].rect.y) << "over the line above";
            }
        }
    }
}

// The return button stands on the foot of the sky, which is drawn over the rolling lines, so it
// never stands over one; the shooting stars are drawn under everything else.
TEST(EndingScenes, TheReturnButtonStandsOnTheFootOverTheLinesAndTheStarsLieUnderEverything) {
    for (const char* scene : {"EndRoll", "EndRoll2"}) {
        SCOPED_TRACE(scene);
        RealGame g;
        g.load(scene);
        SceneObject* canvas = g.engine.find("Canvas");
        const auto& kids = canvas->children();
        auto order = [&](const char* name) {
            for (std::size_t i = 0; i < kids.size(); ++i)
                if (kids[i]->name() == name) return static_cast<int>(i);
            return -1;
        };
        EXPECT_EQ(order("ShootingStars"), 0);
        ASSERT_GE(order("Foot"), 0);
        EXPECT_LT(order("Panel"), order("Foot"));
        EXPECT_LT(order("Foot"), order("ReturnButton"));
        const platform::Rect foot = g.engine.find("Canvas/Foot")->getComponent<platform::RectTransform>()->worldRect();
        const platform::Rect button =
            g.engine.find("Canvas/ReturnButton")->getComponent<platform::RectTransform>()->worldRect();
        // The foot is the sky's own colour, opaque over its lower 58 %: the button lies there.
        EXPECT_EQ(g.picture("Canvas/Foot"), "CreditsFoot");
        EXPECT_GE(button.y, foot.y);
        EXPECT_LE(button.yMax(), foot.y + foot.height * 0.57f);
        EXPECT_TRUE(button.x >= foot.x && button.xMax() <= foot.xMax());
    }
}

// Through the whole of the full credits, up to the picture they end on, a shooting star
// crosses the sky at least every few seconds: no stretch of them stands still. One at a time,
// and all of it on the screen.
TEST(EndingScenes, ShootingStarsCrossTheCreditsSkyEveryFewSeconds) {
    RealGame g;
    g.load("EndRoll2");
    std::vector<platform::Image*> streaks;
    for (int i = 0; i < game::ShootingStars::kStreaks; ++i)
        streaks.push_back(g.engine.find("Canvas/ShootingStars")
                              ->child("Streak" + std::to_string(i))
                              ->getComponent<platform::Image>());
    double stillSince = 0, longestStill = 0;
    int crossings = 0;
    bool was = false;
    while (g.engine.time().time < game::EndRoll2::kPictureEnd + 5) {
        g.engine.frame();
        int shown = 0;
        for (platform::Image* s : streaks) {
            if (!s->enabled()) continue;
            ++shown;
            const platform::Rect r = s->sceneObject().getComponent<platform::RectTransform>()->worldRect();
            EXPECT_TRUE(r.x >= -r.width * 0.5f && r.xMax() <= 1080 + r.width * 0.5f && r.y >= 0 && r.yMax() <= 1920)
                << "off the screen at " << g.engine.time().time;
        }
        EXPECT_LE(shown, 1);
        const double now = g.engine.time().time;
        if (shown > 0) {
            crossings += !was;
            longestStill = std::max(longestStill, now - stillSince);
            stillSince = now;
        }
        was = shown > 0;
    }
    EXPECT_GT(crossings, 40);
    EXPECT_LT(longestStill, 5.0) << "seconds without a shooting star";
}

}  // namespace
