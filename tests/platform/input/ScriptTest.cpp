/*
 * Turns play script text into steps and compares what comes back, through Script::parse on strings
 * and Script::load on paths. Either call returns a Script holding the steps it understood and the
 * errors for what it did not, so the tests look at both lists. One-line scripts are checked field
 * by field, a longer text fixes error wording and line numbers, and unreadable paths are loaded in
 * a child process, where a hang or runaway read can't take the test program along.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/input/Script.h"
#include "tests/support/InChild.h"
#include "tests/support/TempDir.h"

using namespace platform;

TEST(ScriptParse, GoodLinesBecomeSteps) {
    // One script line and the whole step expected from it. Fields the verb does not use are
    // expected at their defaults (empty strings, zeros, Key::Back), so a value left in the wrong
    // field fails too. As Key::Back is also the default, it is the "key left" row that proves a
    // key is really read.
    struct Case {
        const char* line;
        ScriptVerb verb;
        double seconds;
        std::string target, text;
        float x, y;
        int index;
        Key key;
    };
    // A click path runs to the end of the line, spaces included. Where another argument follows, a
    // path with spaces stands in quotes. Typed text loses the spaces around it and may be empty; a
    // leading tab and a trailing carriage return are dropped.
    const Case cases[] = {
        {"0 click Canvas/GoButton", ScriptVerb::Click, 0, "Canvas/GoButton", "", 0, 0, 0, Key::Back},
        {"1.5 click Canvas/Scroll View/Viewport/Content/LockButton8", ScriptVerb::Click, 1.5,
         "Canvas/Scroll View/Viewport/Content/LockButton8", "", 0, 0, 0, Key::Back},
        {"2 slider Canvas/Slider 0.9", ScriptVerb::Slider, 2, "Canvas/Slider", "", 0.9f, 0, 0, Key::Back},
        {"2 slider \"Canvas/A B\" -3", ScriptVerb::Slider, 2, "Canvas/A B", "", -3, 0, 0, Key::Back},
        {"3 type Canvas/InputField  Hello world  ", ScriptVerb::Type, 3, "Canvas/InputField", "Hello world", 0, 0, 0,
         Key::Back},
        {"3 type \"Panel/Input Field\" ナマエ", ScriptVerb::Type, 3, "Panel/Input Field", "ナマエ", 0, 0, 0, Key::Back},
        {"3 type Canvas/InputField", ScriptVerb::Type, 3, "Canvas/InputField", "", 0, 0, 0, Key::Back},
        {"4 dropdown Canvas/Dropdown 3", ScriptVerb::Dropdown, 4, "Canvas/Dropdown", "", 0, 0, 3, Key::Back},
        {"\t5 tap 540 -20.5\r", ScriptVerb::Tap, 5, "", "", 540, -20.5f, 0, Key::Back},
        {"6 key back", ScriptVerb::Key, 6, "", "", 0, 0, 0, Key::Back},
        {"6 key left", ScriptVerb::Key, 6, "", "", 0, 0, 0, Key::Left},
        {"7 joystick 0.5 -1", ScriptVerb::Joystick, 7, "", "", 0.5f, -1, 0, Key::Back},
        {"8 load StageSelectScene", ScriptVerb::Load, 8, "StageSelectScene", "", 0, 0, 0, Key::Back},
    };
    for (const Case& c : cases) {
        Script s = Script::parse(c.line);
        // The message is built only on failure, when the list has a front element to print.
        ASSERT_TRUE(s.errors.empty()) << c.line << ": " << s.errors.front();
        // Must hold before steps[0] is read below.
        ASSERT_EQ(s.steps.size(), 1u) << c.line;
        const ScriptStep& st = s.steps[0];
        // Lines count from 1, also for a text without any newline.
        EXPECT_EQ(st.line, 1);
        EXPECT_EQ(st.verb, c.verb) << c.line;
        EXPECT_DOUBLE_EQ(st.seconds, c.seconds) << c.line;
        EXPECT_EQ(st.target, c.target) << c.line;
        EXPECT_EQ(st.text, c.text) << c.line;
        EXPECT_FLOAT_EQ(st.x, c.x) << c.line;
        EXPECT_FLOAT_EQ(st.y, c.y) << c.line;
        EXPECT_EQ(st.index, c.index) << c.line;
        EXPECT_EQ(st.key, c.key) << c.line;
    }
}

// A bad line costs only itself. Of the 22 lines, 1, 2 and 19 are blank or comments and give
// neither step nor error, yet they count in the numbering; 3 and 22 are good, which leaves 17
// errors.
TEST(ScriptParse, MalformedLinesBecomeNumberedErrorsAndTheRestStillParses) {
    const char* text =
        "# a scripted play\n"               // 1
        "\n"                                // 2
        "0.5 click Canvas/GoButton\n"       // 3
        "1 jump Canvas/GoButton\n"          // 4 unknown verb
        "abc click Canvas/GoButton\n"       // 5 bad time
        "-1 click Canvas/GoButton\n"        // 6 negative time
        "2 click\n"                         // 7 missing path
        "2 slider Canvas/Slider\n"          // 8 missing value
        "2 slider Canvas/Slider high\n"     // 9 bad number
        "3 tap 100\n"                       // 10 missing argument
        "3 tap 100 2x0\n"                   // 11 bad number
        "3 tap 1 2 3\n"                     // 12 too many
        "4 key escape\n"                    // 13 unknown key
        "4 dropdown Canvas/Dropdown -2\n"   // 14 bad index
        "4 dropdown Canvas/Dropdown 1.5\n"  // 15 bad index
        "5 joystick nan 0\n"                // 16 not a finite number
        "5\n"                               // 17 missing verb
        "6 load\n"                          // 18 missing scene
        "   # indented comment\r\n"         // 19
        "5 tap 1e39 0\n"                    // 20 beyond a float: no infinity
        "5 slider Canvas/Slider -1e300\n"   // 21 likewise
        "7 key back";                       // 22, no final newline
    Script s = Script::parse(text);
    ASSERT_EQ(s.steps.size(), 2u);
    EXPECT_EQ(s.steps[0].line, 3);
    EXPECT_EQ(s.steps[1].line, 22);
    // A minus sign is bad in a time or an index, though slider and tap values may be negative.
    // 1e39 is a valid double but lies above the largest float, about 3.4e38, so it is refused as a
    // bad number.
    const std::vector<std::string> expected = {
        "line 4: unknown verb 'jump'",
        "line 5: bad time 'abc'",
        "line 6: bad time '-1'",
        "line 7: 'click' needs PATH",
        "line 8: 'slider' needs PATH and a value",
        "line 9: bad number 'high'",
        "line 10: 'tap' needs two numbers",
        "line 11: bad number '2x0'",
        "line 12: too many arguments for 'tap'",
        "line 13: unknown key 'escape'",
        "line 14: bad index '-2'",
        "line 15: bad index '1.5'",
        "line 16: bad number 'nan'",
        "line 17: missing verb",
        "line 18: 'load' needs a scene name",
        "line 20: bad number '1e39'",
        "line 21: bad number '-1e300'",
    };
    // Comparing whole lists also fixes the order and catches an extra or missing error.
    EXPECT_EQ(s.errors, expected);
}

TEST(ScriptParse, AnUnreadableFileIsOneClearError) {
    bbtest::TempDir dir{"bb-script"};
    // Nobody ever opens this FIFO for writing, so a plain blocking open for reading would wait
    // forever.
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
    { std::ofstream(dir.file("huge")) << "0 key back\n"; }
    // One byte over the limit. The file begins with a good line, so an empty step list shows it
    // was refused for its size and not parsed in part.
    std::filesystem::resize_file(dir.file("huge"), Script::kMaxFileBytes + 1);
    // Each error repeats the path as it was given and then the reason, with no line number, since
    // no line was reached.
    const struct {
        std::string path;
        std::string error;
    } cases[] = {
        {"/nonexistent/dir/play.txt", "cannot read script '/nonexistent/dir/play.txt': it does not exist"},
        {"/dev/zero", "cannot read script '/dev/zero': it is a character device, not a regular file"},
        {dir.file("fifo"), "cannot read script '" + dir.file("fifo") + "': it is a FIFO, not a regular file"},
        {dir.file("huge"), "cannot read script '" + dir.file("huge") + "': it is larger than 64 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // In a child: before its type and size were checked, /dev/zero filled the memory and a
        // FIFO waited for a writer.
        EXPECT_EQ(bbtest::inChild(10,
                                  [&] {
                                      // The child hands back just a number: 0 when there are no
                                      // steps and exactly the one expected error, 1 otherwise.
                                      Script s = Script::load(c.path);
                                      return s.steps.empty() && s.errors == std::vector<std::string>{c.error} ? 0 : 1;
                                  }),
                  0);
    }
    // The missing file is loaded again in this process, where a mismatch prints the actual text
    // instead of the child's 1.
    Script s = Script::load("/nonexistent/dir/play.txt");
    EXPECT_TRUE(s.steps.empty());
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_EQ(s.errors[0], cases[0].error);
}
