// A new player's first launch as docs/newcomer-walkthrough.txt plays it, through the game's own
// start (the boot step, then the first scene): at each step the run report shows the scene,
// the stored settings, the shared fields and the labels a player would see there.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "app/Report.h"
#include "game/state/Boot.h"
#include "platform/engine/Engine.h"
#include "platform/engine/StaticFields.h"
#include "platform/input/InputSystem.h"
#include "platform/input/Script.h"
#include "platform/setup/EngineSetup.h"
#include "scenes/kit/SceneRegistry.h"

namespace {

using nlohmann::json;

// The game as the app starts it headless (every system, stored settings and the ranking in
// memory): the systems, the boot step, the first scene.
struct FirstLaunch {
    // The systems are built from the script first, then the shared fields are cleared, the scenes
    // registered, the boot step run and the first scene loaded. No frame runs here: the clock
    // moves only in reportAt.
    explicit FirstLaunch(platform::Script script)
        : owned(platform::EngineSetup::headless().script(std::move(script)).build()), engine(*owned) {
        // Shared fields outlive an engine, so values left by an earlier test in the same process
        // would otherwise show up in this launch's first report.
        platform::StaticFields::resetAll();
        input = engine.system<platform::InputSystem>();
        scenes::registerAll(engine);
        game::Boot::Run(engine);
        engine.loadScene(scenes::firstScene());
    }
    // A destructor's body runs before the members are destroyed, so the engine still exists while
    // the shared fields are reset.
    ~FirstLaunch() { platform::StaticFields::resetAll(); }

    // The report as the run would write it after `seconds` of game time.
    json reportAt(double seconds) {
        while (engine.time().time < seconds - 1e-9) engine.frame();
        // The loop above only moves time forward, so calls must come in ascending order; a moment
        // already passed runs no frame and reports the present state. Its 1e-9 absorbs rounding in
        // the summed frame times, which could otherwise cost an extra frame.
        app::ReportInputs inputs;
        inputs.scriptErrors = input->errors();
        return json::parse(app::buildReport(engine, inputs));
    }

    // Must stay declared before `engine`: members are initialised in declaration order, and the
    // reference is bound to `*owned`.
    std::unique_ptr<platform::Engine> owned;
    platform::Engine& engine;
    platform::InputSystem* input = nullptr;
};

// Paths are compared whole, so "Canvas/Button" does not match "Canvas/Button2". A report without a
// "Canvas" list gives false, but "controls" itself must be present, since reading a const json
// does not add a missing key.
bool hasControl(const json& report, const std::string& path) {
    for (const auto& p : report["controls"].value("Canvas", json::array()))
        if (p == path) return true;
    return false;
}

TEST(NewcomerWalkthrough, LogoTitleHomeNameProfileStageOneResultHomeAndStageSelect) {
    const platform::Script script =
        platform::Script::load(std::string(BB_SOURCE_DIR) + "/docs/newcomer-walkthrough.txt");
    // The streamed message is evaluated only when the assertion fails, so front() is not called on
    // an empty list.
    ASSERT_TRUE(script.errors.empty()) << script.errors.front();
    FirstLaunch g(script);

    json r = g.reportAt(1);
    EXPECT_EQ(r["scene"], "LogoScene");
    EXPECT_EQ(r["settings"], json::object());
    EXPECT_EQ(r["labels"]["Canvas/LogoImage/GameName"], "BLAST BATTER");

    r = g.reportAt(3.5);
    EXPECT_EQ(r["scene"], "TitleScene");
    EXPECT_EQ(r["labels"]["Canvas/TapTextEnglish"], "TAP TO START");
    EXPECT_EQ(r["settings"], json::object());

    r = g.reportAt(5.5);
    ASSERT_EQ(r["scene"], "StartingScene");
    // The exact count catches a key added to or dropped from the first layout even when it is not
    // in the list below.
    EXPECT_EQ(r["settings"].size(), 24u);
    EXPECT_EQ(r["settings"]["firstplay"], 1);
    for (const char* key : {"stage1", "stage8", "watch", "watch5", "highscore", "highscore6", "stage6firstclear"})
        EXPECT_EQ(r["settings"][key], 0) << key;
    EXPECT_TRUE(hasControl(r, "Canvas/Panel/Panel/InputField")) << "the name panel is open";
    EXPECT_TRUE(hasControl(r, "Canvas/Panel/Panel/DecideButton"));
    EXPECT_EQ(r["labels"]["Canvas/NameText"], "GUEST");
    EXPECT_EQ(r["statics"]["StartingGameManager"]["cloth"], 1);

    r = g.reportAt(7);
    ASSERT_EQ(r["scene"], "ProfileScene");
    const std::string name = r["settings"]["name"];
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(Aoi\(ID:[0-9a-z]{6}\))"))) << name;
    // "Aoi" is three characters, so "Aoi(ID:abc123)" leaves "(ID:abc123)". The six characters are
    // known only by pattern, so the tag is taken from the stored name and then compared with the
    // shared field here and the home label later.
    const std::string tag = name.substr(3);
    EXPECT_EQ(r["settings"]["watch"], 1);
    EXPECT_EQ(r["statics"]["StartingGameManager"]["playerName"], "Aoi");
    EXPECT_EQ(r["statics"]["StartingGameManager"]["id"], tag);
    EXPECT_TRUE(hasControl(r, "Canvas/Button2")) << "the first visit's play button";
    EXPECT_EQ(r["labels"]["Canvas/PageText"], "1 / 2");

    r = g.reportAt(8.5);
    ASSERT_EQ(r["scene"], "MainScene");
    EXPECT_EQ(r["statics"]["StageSelectManager"]["stageNum"], 1);
    EXPECT_EQ(r["labels"]["Canvas/LimitBallNumTMP"], "5");

    r = g.reportAt(90);
    ASSERT_EQ(r["scene"], "ResultScene");
    EXPECT_EQ(r["statics"]["GameManager"]["homerunNum"], 5) << "every swing of the script is a home run";
    // The score is read from the run, not fixed in advance; what matters is that the label and the
    // stored best agree with it.
    const int point = r["statics"]["GameManager"]["point"];
    EXPECT_GT(point, 0);
    EXPECT_EQ(r["labels"]["Canvas/NumTMP"], std::to_string(point));
    EXPECT_EQ(r["settings"]["firstplay"], 0);
    EXPECT_EQ(r["settings"]["stage1"], 1);
    EXPECT_EQ(r["settings"]["highscore"], point);
    EXPECT_TRUE(hasControl(r, "Canvas/TitleButton2"));
    EXPECT_FALSE(hasControl(r, "Canvas/StartButton")) << "the very first result only leads home";

    r = g.reportAt(91.5);
    ASSERT_EQ(r["scene"], "StartingScene");
    EXPECT_EQ(r["labels"]["Canvas/NameText"], "Aoi");
    EXPECT_EQ(r["labels"]["Canvas/IdText"], tag);
    EXPECT_FALSE(hasControl(r, "Canvas/Panel/Panel/DecideButton")) << "a named player gets no name panel";
    EXPECT_TRUE(hasControl(r, "Canvas/StageButton"));

    r = g.reportAt(94);
    EXPECT_EQ(r["scene"], "StageSelectScene");
    EXPECT_EQ(r["labels"]["Canvas/StageTMP"], "STAGE 1");
    EXPECT_TRUE(hasControl(r, "Canvas/Button (1)")) << "stage 2 is open";
    // The check on `script.errors` at the start covers loading; this list comes from the input
    // system after the script has been played.
    EXPECT_EQ(r["scriptErrors"], json::array());
}

}  // namespace
