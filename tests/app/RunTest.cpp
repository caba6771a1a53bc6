// Runs the real executable headless and reads its report.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// `report` has three states: a JSON object after a good run, null when no report file could be
// opened, and a discarded value when the file's text is not JSON. The tests therefore check the
// exit code or `is_object()` first.
struct RunResult {
    int exitCode;
    nlohmann::json report;
};

class RunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name together keep parallel test processes, and the tests
        // within one process, out of each other's files: process 4711 running SameSeedSameRun gets
        // `bb_run_4711_SameSeedSameRun`.
        dir_ = fs::temp_directory_path() / ("bb_run_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a directory left by a test run that was killed could
        // bear the same name; its stored settings must not leak into this test.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the executable through the shell and waits for it. `args` is pasted in unquoted, so a
    // caller may add shell syntax such as `> out.txt`. Every call within one test uses the same
    // data directory, so what one run stores the next one finds; a test that wants a fresh start
    // must delete `dir_/data` itself.
    RunResult run(const std::string& args) {
        fs::path report = dir_ / "r.json";
        std::string cmd = std::string(BB_GAME_EXE) + " --data-dir " + (dir_ / "data").string() + " --report " +
                          report.string() + " " + args + " 2>" + (dir_ / "err.txt").string();
        int status = std::system(cmd.c_str());
        // `std::system` gives a wait status, not the exit code: an exit with 2 arrives as 512 and
        // WEXITSTATUS turns it back into 2. The report starts as null and stays so if the file
        // does not open.
        RunResult r{WEXITSTATUS(status), nullptr};
        std::ifstream f(report);
        // The `false` turns parse exceptions off, so broken JSON yields a discarded value, which
        // fails `is_object()`, instead of throwing out of the helper.
        if (f) r.report = nlohmann::json::parse(f, nullptr, false);
        return r;
    }
    // Holds the standard error of the latest run only, because the shell's `2>` empties err.txt at
    // each start. Call it before the next run.
    std::string stderrText() {
        std::ifstream f(dir_ / "err.txt");
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    fs::path dir_;
};

}  // namespace

TEST_F(RunTest, HeadlessSmokeWritesAReportWithTheDesignedFields) {
    RunResult r = run("--headless --scene Smoke --seconds 5");
    ASSERT_EQ(r.exitCode, 0) << stderrText();
    ASSERT_TRUE(r.report.is_object());
    for (const char* key :
         {"scene", "frames", "seconds", "settings", "statics", "labels", "controls", "scriptErrors", "log"})
        EXPECT_TRUE(r.report.contains(key)) << key;
    EXPECT_EQ(r.report["scene"], "Smoke");
    // Five seconds make exactly 300 frames: a headless run advances 1/60 s per frame, whatever
    // time it really takes.
    EXPECT_EQ(r.report["frames"], 300);
    EXPECT_NEAR(r.report["seconds"].get<double>(), 5.0, 1e-9);
}

TEST_F(RunTest, ScriptedStepsActAndBadLinesBecomeErrorLines) {
    {
        std::ofstream script(dir_ / "s.txt");
        script << "# press the button twice, once by path and once by its place on the canvas\n"
                  "0.5 click Canvas/StartButton\n"
                  "1.0 click Canvas/Nope\n"
                  "1.5 bogus thing\n"
                  "2.0 tap 540 400\n"
                  "x click Canvas/StartButton\n";
    }
    RunResult r = run("--headless --scene Smoke --seconds 3 --script " + (dir_ / "s.txt").string());
    ASSERT_EQ(r.exitCode, 0) << stderrText();
    const std::string status = r.report["labels"]["Canvas/Status"];
    // One click comes from the path at 0.5 s and the other from the tap at 2.0 s, so this also
    // pins the button's place on the canvas at 540, 400.
    EXPECT_NE(status.find("clicks 2"), std::string::npos) << status;
    // The ball fell through the trigger gate and landed on the ground.
    EXPECT_NE(status.find("triggers 1"), std::string::npos) << status;
    // Reversed on purpose: the text must not say zero contacts. How many there are is left open.
    EXPECT_EQ(status.find("contacts 0"), std::string::npos) << status;
    EXPECT_EQ(r.report["controls"]["Canvas"], nlohmann::json::array({"Canvas/StartButton"}));
    EXPECT_EQ(r.report["settings"], nlohmann::json::object()) << "the test scene stores nothing";
    std::vector<std::string> errors = r.report["scriptErrors"];
    // Exactly three, so the comment line and the two good steps must add no error. Stopping here
    // also keeps the checks below from repeating one failure.
    ASSERT_EQ(errors.size(), 3u);
    auto has = [&](const std::string& text) {
        for (auto& e : errors)
            if (e.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("line 3: no active control 'Canvas/Nope'"));
    EXPECT_TRUE(has("line 4: unknown verb 'bogus'"));
    // `x` is no number and so cannot be a time. Only the line number is pinned here, not the
    // wording.
    EXPECT_TRUE(has("line 6:"));
}

TEST_F(RunTest, StoredSettingsSurviveARestartAndAppearInTheReport) {
    // The first run decides a name on the home screen; the second, started in another scene,
    // finds it stored, and the boot step has loaded it into the home values.
    {
        std::ofstream script(dir_ / "s.txt");
        script << "0.5 type Canvas/Panel/Panel/InputField Aoi\n"
                  "1.0 click Canvas/Panel/Panel/DecideButton\n";
    }
    RunResult first = run("--headless --scene StartingScene --seconds 2 --script " + (dir_ / "s.txt").string());
    ASSERT_EQ(first.exitCode, 0) << stderrText();
    EXPECT_EQ(first.report["scene"], "ProfileScene");
    // Same data directory, but a scene without the name field, so the name seen below can only
    // come from the store.
    RunResult second = run("--headless --scene Smoke --frames 2");
    ASSERT_EQ(second.exitCode, 0) << stderrText();
    const std::string name = second.report["settings"]["name"];
    // "Aoi" (3) and "(ID:" (4) make the prefix of 7 checked next, which leaves 7 more characters.
    ASSERT_EQ(name.size(), 14u) << name;
    EXPECT_EQ(name.substr(0, 7), "Aoi(ID:");
    EXPECT_EQ(second.report["settings"]["watch"], 1);
    EXPECT_EQ(second.report["statics"]["StartingGameManager"]["playerName"], "Aoi");
    // Dropping the 3 characters of "Aoi" leaves the id as the statics hold it, with "(ID:" still
    // in front.
    EXPECT_EQ(second.report["statics"]["StartingGameManager"]["id"], name.substr(3));
}

TEST_F(RunTest, APlainStartOpensTheLogoAndItsTitle) {
    RunResult r = run("--headless --frames 2");
    ASSERT_EQ(r.exitCode, 0) << stderrText();
    EXPECT_EQ(r.report["scene"], "LogoScene");
    EXPECT_EQ(r.report["settings"], nlohmann::json::object()) << "the logo stores nothing";
    // Without `--scene` the logo comes first and is still up after 2 frames; 3.5 s is long enough
    // for it to have given way to the title.
    RunResult later = run("--headless --seconds 3.5");
    EXPECT_EQ(later.report["scene"], "TitleScene");
}

TEST_F(RunTest, ADamagedSettingsFileIsSetAsideAndTheGameStarts) {
    // An output stream creates no directories, so the data directory has to exist before the
    // garbage is written, and the garbage before the game first starts.
    fs::create_directories(dir_ / "data");
    {
        std::ofstream f(dir_ / "data" / "settings.db", std::ios::binary);
        f << "this is not a database, just garbage bytes";
    }
    RunResult r = run("--headless --scene Smoke --frames 2");
    ASSERT_EQ(r.exitCode, 0) << stderrText();
    EXPECT_EQ(r.report["settings"], nlohmann::json::object());
    EXPECT_NE(stderrText().find("settings"), std::string::npos) << stderrText();
}

TEST_F(RunTest, AutoplayedStageOneEndsInTheResultWithItsBallsPrinted) {
    const std::string out = (dir_ / "out.txt").string();
    // The redirect inside the arguments catches standard output, while `run` adds its own for
    // standard error, so the printed play and the error text stay in separate files.
    RunResult r = run("--headless --scene MainScene --autoplay --seconds 90 --print-play > " + out);
    ASSERT_EQ(r.exitCode, 0) << stderrText();
    EXPECT_EQ(r.report["scene"], "ResultScene");
    const auto& record = r.report["statics"]["GameManager"];
    EXPECT_EQ(record["homerunNum"], 5);
    EXPECT_GT(record["crushNum"].get<int>(), 0);
    EXPECT_GT(record["point"].get<int>(), 0);
    std::ifstream f(out);
    std::stringstream text;
    text << f.rdbuf();
    // The first and the last ball stand for the whole play, followed by the closing lines.
    for (const char* line : {"ball 1: ", "ball 5: ", "result: 5 balls played", "scene reached: ResultScene"})
        EXPECT_NE(text.str().find(line), std::string::npos) << line << " in:\n" << text.str();
}

TEST_F(RunTest, SameSeedSameRun) {
    RunResult a = run("--headless --scene Smoke --frames 200 --seed 9");
    RunResult b = run("--headless --scene Smoke --frames 200 --seed 9");
    ASSERT_EQ(a.exitCode, 0);
    // Compares the entire report, log included, so nothing that varies between equal runs, such as
    // the wall clock, may be put in it. The second run also starts on the data directory the first
    // one left.
    EXPECT_EQ(a.report, b.report);
}

TEST_F(RunTest, BadCommandLinesFailClearly) {
    // `message` is a fragment of the expected error text. The seed case sits right on the edge:
    // 4294967296 is one more than the largest value accepted.
    struct Case {
        const char* args;
        const char* message;
    } cases[] = {
        {"--headless --scene NoSuchScene", "no scene named 'NoSuchScene'"},
        {"--headless --script /nonexistent/script.txt", "cannot read the script"},
        // Its type is checked before it is read: /dev/zero once filled the memory until the game aborted.
        {"--headless --script /dev/zero", "cannot read the script '/dev/zero': it is a character device"},
        {"--headless --wat", "unknown option '--wat'"},
        {"--headless --scene Smoke --screenshot shot.png", "--screenshot needs a window"},
        {"--headless --scene Smoke --record rec.txt", "--record writes live input"},
        {"--headless --scene Smoke --seconds 1e300", "--seconds needs a number of seconds from 0 to 86400"},
        {"--headless --scene Smoke --frames 99999999999", "--frames needs a whole number of frames from 0 to"},
        {"--headless --scene Smoke --seed 4294967296", "--seed needs a whole number from 0 to 4294967295"},
    };
    for (auto& c : cases) {
        RunResult r = run(c.args);
        // A refused command line exits with 2, which sets it apart from a completed run's 0.
        // EXPECT rather than ASSERT lets the remaining cases run after a failure.
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_NE(stderrText().find(c.message), std::string::npos) << c.args << ": " << stderrText();
    }
}

TEST_F(RunTest, VersionPrintsTheProjectsVersion) {
    const std::string out = (dir_ / "out.txt").string();
    RunResult r = run("--version > " + out);
    EXPECT_EQ(r.exitCode, 0);
    std::ifstream f(out);
    std::stringstream text;
    text << f.rdbuf();
    // Compared whole, so `--version` may print nothing else on standard output, even with the data
    // and report options that `run` puts before it.
    EXPECT_EQ(text.str(), std::string("blast-batter ") + BB_PROJECT_VERSION + "\n");
}

// Without a display the game says so, and how to play headless, instead of playing where no
// one sees it; nothing runs, so nothing is reported or stored.
TEST_F(RunTest, WithoutADisplayTheWindowIsRefusedWithTheHeadlessWay) {
    // `env` changes the variables for the child alone and leaves the test process's own display
    // untouched. SDL_VIDEODRIVER is removed too, so that a driver chosen in the surroundings
    // cannot replace the missing display.
    struct Case {
        const char* env;
        const char* says;
    } cases[] = {
        {"env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
         "no display: neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:4321", "no display: the display named by DISPLAY=:4321"},
    };
    for (const Case& c : cases) {
        // Built by hand because `run` has no place for a prefix before the executable.
        const std::string cmd = std::string(c.env) + " " + BB_GAME_EXE + " --data-dir " + (dir_ / "data").string() +
                                " --scene MainScene --seconds 5 --report " + (dir_ / "r.json").string() + " 2>" +
                                (dir_ / "err.txt").string();
        const int status = std::system(cmd.c_str());
        EXPECT_EQ(WEXITSTATUS(status), 2) << c.env;
        const std::string err = stderrText();
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_NE(err.find("--headless"), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(dir_ / "r.json")) << c.env;
    }
}

// A malformed script line is said on standard error as well as put in the report.
TEST_F(RunTest, MalformedScriptLinesAlsoGoToStandardError) {
    {
        std::ofstream script(dir_ / "s.txt");
        script << "0.5 click Canvas/StartButton\n"
                  "1.0 bogus thing\n"
                  "1.5 click Canvas/Nope\n";
    }
    RunResult r = run("--headless --scene Smoke --seconds 2 --script " + (dir_ / "s.txt").string());
    ASSERT_EQ(r.exitCode, 0);
    const std::string err = stderrText();
    // The fragment starts at the file's name, so the temporary directory in the path does not
    // matter.
    EXPECT_NE(err.find("s.txt' line 2: unknown verb 'bogus'"), std::string::npos) << err;
    EXPECT_NE(err.find("s.txt' line 3: no active control 'Canvas/Nope'"), std::string::npos) << err;
    EXPECT_EQ(r.report["scriptErrors"].size(), 2u);
}

TEST_F(RunTest, TheReportListsTheShownPicturesOfEachCanvasByPath) {
    // A first result: only the way home, no badge.
    RunResult r = run("--headless --scene ResultScene --seconds 4.5");
    ASSERT_EQ(r.exitCode, 0) << stderrText();
    ASSERT_TRUE(r.report["images"].is_object());
    // Keyed first by canvas, then by the object's full path; the value is the picture's name.
    const auto& images = r.report["images"]["Canvas"];
    EXPECT_EQ(images["Canvas/BackImage"], "ResultBack1");
    EXPECT_EQ(images["Canvas/FrontImage"], "ResultGradeLow");
    EXPECT_EQ(images["Canvas/TitleButton2"], "ButtonBase");
    // A hidden picture must be absent, not listed with an empty name. `contains` is needed because
    // a const JSON object may not be indexed with a missing key.
    for (const char* hidden : {"Canvas/NewImage", "Canvas/RankinImage", "Canvas/StartButton"})
        EXPECT_FALSE(images.contains(hidden)) << hidden;
}

TEST_F(RunTest, TheAdsCommandLineDecidesWhetherTheUnlockPlaysAVideoOrShowsTheErrorPanel) {
    const std::string lock = "Canvas/Scroll View/Viewport/Content/LockButton8";
    {
        std::ofstream script(dir_ / "nofill.txt");
        script << "1 click " << lock << "\n2 click Canvas/LockPanel/YesButton\n3 click Canvas/ErrorPanel/Button\n";
        std::ofstream watch(dir_ / "fill.txt");
        // The close click waits until 8 s, six seconds after the video is asked for, and the run
        // of 9 s leaves one more second for the closing to take effect.
        watch << "1 click " << lock << "\n2 click Canvas/LockPanel/YesButton\n"
              << "8 click HouseAds/RewardedVideo/CloseButton\n";
    }
    // True when some log entry's message contains `text`, wherever in the log it stands.
    auto logged = [](const nlohmann::json& report, const std::string& text) {
        for (const auto& l : report["log"])
            if (l["message"].get<std::string>().find(text) != std::string::npos) return true;
        return false;
    };

    RunResult none =
        run("--headless --scene AdsPreview --ads nofill --seconds 4 --script " + (dir_ / "nofill.txt").string());
    ASSERT_EQ(none.exitCode, 0) << stderrText();
    EXPECT_EQ(none.report["scriptErrors"], nlohmann::json::array());
    EXPECT_TRUE(logged(none.report, "HandleRewardedAdFailedToLoad event received with message: no fill"));
    EXPECT_EQ(none.report["settings"]["watch2"], 1) << "the error panel's button opens the slot";
    EXPECT_EQ(none.report["statics"]["FittingGameManager"]["buttonNum"], 2);
    EXPECT_FALSE(none.report["images"]["Canvas"].contains(lock)) << "the lock is gone";
    // With no ad to show, the slot opened without any video having started.
    EXPECT_FALSE(logged(none.report, "HandleRewardedAdOpening"));

    // The first run stored `watch2` as 1. Left in place, it would satisfy the same check after the
    // second run even if the video had unlocked nothing.
    fs::remove_all(dir_ / "data");
    RunResult watched = run("--headless --scene AdsPreview --seconds 9 --script " + (dir_ / "fill.txt").string());
    ASSERT_EQ(watched.exitCode, 0) << stderrText();
    EXPECT_EQ(watched.report["scriptErrors"], nlohmann::json::array());
    for (const char* line :
         {"HandleRewardedAdLoaded event received", "HandleRewardedAdOpening event received",
          "HandleRewardedAdRewarded event received for 1 Reward", "HandleRewardedAdClosed event received"})
        EXPECT_TRUE(logged(watched.report, line)) << line;
    EXPECT_EQ(watched.report["settings"]["watch2"], 1);
    // An empty array, not a missing key: the canvas is still reported, but has no active control
    // left once the close button is gone.
    EXPECT_EQ(watched.report["controls"]["HouseAds"], nlohmann::json::array()) << "the video has closed";
    EXPECT_TRUE(watched.report["images"]["HouseAds"].contains("HouseAds/Banner")) << "the banner stays up";
}
