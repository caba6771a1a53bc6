// The account screens against both transports: sign-up, a taken name and a short password,
// log-in with a wrong and the right password, the log-out screen and log-out, each with its
// message in the status line and the log and the user in the current-user line; the password
// in no log line, label or run report; an answer after the player has left the screen.
#include <gtest/gtest.h>

#include <string>

#include "app/Report.h"
#include "tests/game/online/OnlineFixture.h"

namespace {

using onlinetest::Backend;
using onlinetest::Game;
using onlinetest::Transport;

constexpr const char* kPassword = "home-run-hitter";
constexpr const char* kStatus = "Canvas/Debug_Text";
constexpr const char* kUser = "Canvas/CurrentUser_Text";

class AccountTest : public testing::TestWithParam<Transport> {
protected:
    void SetUp() override { ASSERT_TRUE(backend.ready()) << (backend.server ? backend.server->output() : ""); }

    // Types both fields and presses the button; the answer arrives within a few frames.
    void send(Game& g, const char* button, const std::string& user, const std::string& password) {
        ASSERT_TRUE(g.type("Canvas/UserName", user));
        ASSERT_TRUE(g.type("Canvas/PassWord", password));
        ASSERT_TRUE(g.click(std::string("Canvas/") + button));
        g.frames(2);
    }
    // Nothing the game shows, logs or reports holds the password.
    void expectNoPassword(const Game& g) {
        EXPECT_EQ(g.log().find(kPassword), std::string::npos);
        const std::string report = app::buildReport(g.engine, {});
        EXPECT_EQ(report.find(kPassword), std::string::npos);
        if (g.engine.activeSceneName() == "Loginsignin") {
            EXPECT_NE(report.find("Canvas/PassWord"), std::string::npos) << "the field itself is listed";
        }
    }

    Backend backend{GetParam()};
};

TEST_P(AccountTest, SignUpLogInWithAWrongAndTheRightPasswordAndLogOut) {
    Game g(backend);
    g.load("Loginsignin");
    for (const char* path : {"Canvas/UserName", "Canvas/PassWord", "Canvas/LogInButton", "Canvas/SignUpButton", kStatus,
                             kUser, "Canvas/HomeButton"})
        EXPECT_TRUE(g.shown(path)) << path;
    EXPECT_TRUE(g.engine.findComponent<platform::InputField>("Canvas/PassWord")->password());
    EXPECT_EQ(g.text(kUser), "CurrentUser: nothing");

    struct Step {
        const char* button;
        std::string user, password, status;
        const char* english;  // the status line's English under it
        const char* current;
    };
    const Step steps[] = {
        {"SignUpButton", "mika", kPassword, "新規登録に成功", "Signed up", "CurrentUser:mika"},
        {"SignUpButton", "mika", "another-password", "新規登録に失敗: This user name is already taken.",
         "Sign-up failed", "CurrentUser:mika"},
        {"SignUpButton", "rin", "short", "新規登録に失敗: The password must be at least 8 characters long.",
         "Sign-up failed", "CurrentUser:mika"},
        {"LogInButton", "mika", "not-the-password", "ログインに失敗: The user name or password is incorrect.",
         "Log-in failed", "CurrentUser:mika"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.status);
        send(g, s.button, s.user, s.password);
        EXPECT_EQ(g.engine.activeSceneName(), "Loginsignin");
        EXPECT_EQ(g.text(kStatus), s.status);
        EXPECT_EQ(g.text("Canvas/Debug_TextEnglish"), s.english);
        EXPECT_EQ(g.logged(s.status), 1) << g.log();
        EXPECT_EQ(g.text(kUser), s.current);
    }

    ASSERT_TRUE(g.type("Canvas/PassWord", kPassword));
    expectNoPassword(g);  // typed in, on the screen
    send(g, "LogInButton", "mika", kPassword);
    EXPECT_EQ(g.logged("ログインに成功！"), 1) << g.log();
    EXPECT_EQ(g.engine.activeSceneName(), "LogOut");
    g.frame();
    EXPECT_EQ(g.logged("ログイン中のユーザー: mika"), 1) << g.log();
    EXPECT_EQ(g.text(kUser), "CurrentUser:mika");
    EXPECT_EQ(g.text("Canvas/CurrentUser_Words"), "ログイン中: mika / Logged in as mika");
    for (const char* path : {"Canvas/LogOutButton", kUser, "Canvas/HomeButton"}) EXPECT_TRUE(g.shown(path)) << path;

    ASSERT_TRUE(g.click("Canvas/LogOutButton"));
    g.frames(2);
    EXPECT_EQ(g.logged("ログアウトに成功"), 1) << g.log();
    EXPECT_EQ(g.engine.activeSceneName(), "Loginsignin");
    EXPECT_EQ(g.text(kUser), "CurrentUser: nothing");
    expectNoPassword(g);
}

TEST_P(AccountTest, TheLogOutScreenWithNobodyLoggedInSaysSoAndLogOutFails) {
    Game g(backend);
    g.load("LogOut");
    EXPECT_EQ(g.logged("未ログインまたは取得に失敗"), 1);
    EXPECT_EQ(g.text(kUser), "CurrentUser: nothing");
    ASSERT_TRUE(g.click("Canvas/LogOutButton"));
    g.frames(2);
    EXPECT_EQ(g.engine.activeSceneName(), "LogOut");
    EXPECT_EQ(g.logged("ログアウトに失敗: No user is logged in."), 1) << g.log();
    EXPECT_EQ(g.text(kStatus), "ログアウトに失敗: No user is logged in.");
}

TEST_P(AccountTest, TheLogInOutlivesARestartAndAnAnswerAfterLeavingTheScreenLeavesThePlayerWhereTheyWent) {
    {
        Game g(backend);
        g.load("Loginsignin");
        send(g, "SignUpButton", "hana", kPassword);
        ASSERT_EQ(g.text(kUser), "CurrentUser:hana");
    }
    Game g(backend);  // a later launch: the library kept the session, not the password
    g.load("Loginsignin");
    EXPECT_EQ(g.text(kUser), "CurrentUser:hana");
    // Log in, and go home before the answer: both presses in one frame's input, the answer
    // in its delivery after them.
    ASSERT_TRUE(g.type("Canvas/UserName", "hana"));
    ASSERT_TRUE(g.type("Canvas/PassWord", kPassword));
    platform::Handle<platform::Button> logIn = g.engine.findComponent<platform::Button>("Canvas/LogInButton");
    platform::Handle<platform::Button> home = g.engine.findComponent<platform::Button>("Canvas/HomeButton");
    g.input->during([logIn, home] {
        if (logIn) logIn->press();
        if (home) home->press();
    });
    g.frames(3);
    EXPECT_EQ(g.logged("ログインに成功！"), 1) << g.log();
    EXPECT_EQ(g.engine.activeSceneName(), "StartingScene");
    expectNoPassword(g);
}

INSTANTIATE_TEST_SUITE_P(Transports, AccountTest, testing::Values(Transport::Embedded, Transport::Http),
                         onlinetest::transportName);

TEST(AccountOffline, WithNothingListeningTheReasonFollowsTheMessage) {
    Backend backend(Transport::Embedded);
    bbtest::DeadPort dead;
    Game g(backend, dead.url());
    g.load("Loginsignin");
    ASSERT_TRUE(g.type("Canvas/UserName", "mika"));
    ASSERT_TRUE(g.type("Canvas/PassWord", kPassword));
    ASSERT_TRUE(g.click("Canvas/LogInButton"));
    g.frames(2);
    const std::string status = g.text(kStatus);
    EXPECT_EQ(status.rfind("ログインに失敗: Cannot reach the ranking server (", 0), 0u) << status;
    EXPECT_EQ(g.engine.activeSceneName(), "Loginsignin");
}

}  // namespace
