// Stored settings on real files in a temporary directory: the five operations and their
// defaults, restarts, groups of writes, kills in the middle of writes, damaged files, links in
// place of the file and failing writes.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/settings/SettingsStore.h"

namespace fs = std::filesystem;
using platform::SettingsStore;

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "bb-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path file() const { return dir / SettingsStore::kFileName; }
    std::unique_ptr<SettingsStore> open() const { return std::make_unique<SettingsStore>(dir); }
    static std::string readAll(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void writeAll(const fs::path& p, const std::string& bytes) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    fs::path dir;
};

enum class Write { None, Int, String };

struct Case {
    const char* what;
    std::string key;
    Write write;
    int intValue;
    std::string stringValue;
    // What the five operations answer afterwards, read with int default -7 and string default "dflt".
    bool has;
    int readInt;
    std::string readString;
};

std::vector<Case> cases() {
    using namespace std::string_literals;
    return {
        {"absent key gives the defaults", "bgm", Write::None, 0, "", false, -7, "dflt"},
        {"int written", "se", Write::Int, 0, "", true, 0, "dflt"},
        {"negative int", "hat", Write::Int, -5, "", true, -5, "dflt"},
        {"int limits", "highscore", Write::Int, 2147483647, "", true, 2147483647, "dflt"},
        {"int minimum", "highscore2", Write::Int, -2147483647 - 1, "", true, -2147483647 - 1, "dflt"},
        {"string written", "name", Write::String, 0, "Taro(ID:ab12cd)", true, -7, "Taro(ID:ab12cd)"},
        {"empty string is a value", "empty", Write::String, 0, "", true, -7, ""},
        {"keys are case-sensitive", "BGM", Write::None, 0, "", false, -7, "dflt"},
        {"SQL in a key is plain data", "x'); DROP TABLE settings; --", Write::Int, 42, "", true, 42, "dflt"},
        {"quotes in a value", "quote\"key'", Write::String, 0, "it's \"quoted\"; DELETE FROM settings;", true, -7,
         "it's \"quoted\"; DELETE FROM settings;"},
        {"text beyond ASCII", "名前", Write::String, 0, "バッター(ID:zz99aa)", true, -7, "バッター(ID:zz99aa)"},
        {"embedded NUL byte", "nul"s, Write::String, 0, "a\0b"s, true, -7, "a\0b"s},
        {"empty key", "", Write::Int, 3, "", true, 3, "dflt"},
    };
}

void apply(SettingsStore& s, const Case& c) {
    if (c.write == Write::Int) s.setInt(c.key, c.intValue);
    if (c.write == Write::String) s.setString(c.key, c.stringValue);
}

void expectCase(const SettingsStore& s, const Case& c, const char* when) {
    SCOPED_TRACE(std::string(c.what) + " (" + when + ")");
    EXPECT_EQ(s.hasKey(c.key), c.has);
    EXPECT_EQ(s.getInt(c.key, -7), c.readInt);
    EXPECT_EQ(s.getString(c.key, "dflt"), c.readString);
}

TEST_F(SettingsStoreTest, OperationsAnswerWithDefaultsAndSurviveARestart) {
    {
        auto s = open();
        EXPECT_TRUE(s->persistent());
        for (const Case& c : cases()) apply(*s, c);
        for (const Case& c : cases()) expectCase(*s, c, "same run");
    }
    auto s = open();
    EXPECT_TRUE(s->messages().empty());
    EXPECT_TRUE(s->setAsidePath().empty());
    for (const Case& c : cases()) expectCase(*s, c, "after a restart");
    // The table's SQL-looking key dropped nothing: a later write still lands.
    s->setInt("after", 1);
    EXPECT_EQ(open()->getInt("after", 0), 1);
}

TEST_F(SettingsStoreTest, AKeyHoldsOneValueAndAllListsThemSortedWithTypes) {
    {
        auto s = open();
        s->setString("b", "text");
        s->setInt("b", 9);  // replaces the string
        s->setInt("a", 1);
        s->setString("c", "x");
        s->setInt("c", 2);
        s->setString("c", "last");  // and back to a string
        EXPECT_EQ(s->getString("b", "none"), "none");
        EXPECT_EQ(s->getInt("c", -1), -1);
    }
    auto all = open()->all();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].key, "a");
    EXPECT_EQ(all[0].type, SettingsStore::Type::Int);
    EXPECT_EQ(all[0].intValue, 1);
    EXPECT_EQ(all[1].key, "b");
    EXPECT_EQ(all[1].type, SettingsStore::Type::Int);
    EXPECT_EQ(all[1].intValue, 9);
    EXPECT_EQ(all[2].key, "c");
    EXPECT_EQ(all[2].type, SettingsStore::Type::String);
    EXPECT_EQ(all[2].stringValue, "last");
}

TEST_F(SettingsStoreTest, InMemoryStoreWorksWithoutAFile) {
    SettingsStore s{SettingsStore::InMemory{}};
    EXPECT_FALSE(s.persistent());
    EXPECT_TRUE(s.filePath().empty());
    for (const Case& c : cases()) apply(s, c);
    for (const Case& c : cases()) expectCase(s, c, "in memory");
    EXPECT_TRUE(s.messages().empty());
}

TEST_F(SettingsStoreTest, DefaultDirectoryFollowsXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    {
        SettingsStore s;
        s.setInt("bgm", 0);
        EXPECT_EQ(s.filePath(), dir / "xdg" / "blast-batter" / SettingsStore::kFileName);
    }
    EXPECT_TRUE(fs::exists(dir / "xdg" / "blast-batter" / SettingsStore::kFileName));
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

// A child writes in a loop and reports each write after it returned; the parent kills it
// at varying points. Every reported write must be there after a reopen, and every value
// must be one the child wrote whole.
TEST_F(SettingsStoreTest, KillDuringWritesLeavesOnlyWholeCommittedValues) {
    auto textFor = [](int i) {
        return "value-" + std::to_string(i) + "-" + std::string(static_cast<std::size_t>(i % 700), 'x');
    };
    int lastSeen = -1;
    for (int round = 0; round < 5; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            SettingsStore s(dir);
            if (!s.persistent() || !s.messages().empty()) _exit(3);
            int start = s.getInt("counter", -1) + 1;
            for (int i = start;; ++i) {
                s.setString("text", textFor(i));
                s.setInt("counter", i);
                if (s.failedWrites() != 0) _exit(4);
                if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(5);
            }
        }
        close(fds[1]);
        // Kill after a different number of acknowledged writes each round.
        const int wanted = 20 + round * 37;
        int got = 0, value = -1;
        while (got < wanted && read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
            ++got;
            lastSeen = value;
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // The child runs ahead of the reader: every write it acknowledged before the kill is in
        // the pipe, and the last of them is what must have survived.
        while (read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) lastSeen = value;
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own with status " << WEXITSTATUS(status);
        ASSERT_EQ(got, wanted);

        auto s = open();
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_TRUE(s->setAsidePath().empty());
        EXPECT_TRUE(s->messages().empty());
        const int counter = s->getInt("counter", -1);
        EXPECT_GE(counter, lastSeen);      // acknowledged writes are durable
        EXPECT_LE(counter, lastSeen + 1);  // at most the one in flight
        // The text is written before the counter, so it is the counter's or the next one.
        const std::string text = s->getString("text", "");
        EXPECT_TRUE(text == textFor(counter) || text == textFor(counter + 1)) << text.substr(0, 40);
        lastSeen = counter;
    }
}

// A group of writes is one transaction: a kill after any statement of it leaves the file with
// all of the group or none, and only the commit makes it all. The child kills itself with
// SIGKILL from the store's statement hook, so every point between the statements is hit.
TEST_F(SettingsStoreTest, AKillAtAnyStatementOfABatchLeavesAllOrNothing) {
    {
        auto s = open();
        s->setInt("stage1", 4);
        s->setString("name", "old");
        s->setInt("highscore", 100);
    }
    bool sawAll = false, ranThrough = false;
    for (int killAt = 1; killAt < 20 && !ranThrough; ++killAt) {
        SCOPED_TRACE("kill after statement " + std::to_string(killAt));
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            SettingsStore s(dir);
            if (!s.persistent()) _exit(3);
            s.setStatementHook([killAt](int n) {
                if (n == killAt) raise(SIGKILL);
            });
            {
                SettingsStore::Batch outer(s);
                s.setInt("stage1", s.getInt("stage1", 0) + 1);
                {
                    SettingsStore::Batch inner(s);  // nested: still the outer's one transaction
                    s.setString("name", "new");
                }
                // Reads inside the group see its writes.
                if (s.getInt("stage1", 0) != 5 || s.getString("name", "") != "new") _exit(4);
                s.setInt("highscore", 200);
            }
            _exit(s.failedWrites() == 0 ? 0 : 5);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status)) {
            ASSERT_EQ(WEXITSTATUS(status), 0);
            ranThrough = true;  // the hook's count never reached killAt: every point was tried
        } else {
            ASSERT_TRUE(WIFSIGNALED(status));
        }
        auto s = open();
        EXPECT_TRUE(s->messages().empty());
        const bool all =
            s->getInt("stage1", 0) == 5 && s->getString("name", "") == "new" && s->getInt("highscore", 0) == 200;
        const bool none =
            s->getInt("stage1", 0) == 4 && s->getString("name", "") == "old" && s->getInt("highscore", 0) == 100;
        EXPECT_TRUE(all || none) << "stage1 " << s->getInt("stage1", 0) << ", name " << s->getString("name", "")
                                 << ", highscore " << s->getInt("highscore", 0);
        if (all && !ranThrough) {
            // Only the commit, the last of begin + three values + commit, makes the group whole.
            EXPECT_EQ(killAt, 5);
            sawAll = true;
        }
        if (all) {
            // Back to the old values for the next point.
            s->setInt("stage1", 4);
            s->setString("name", "old");
            s->setInt("highscore", 100);
        }
    }
    EXPECT_TRUE(ranThrough);
    EXPECT_TRUE(sawAll);
}

// The same with kills at moments the child does not choose: acknowledged groups are durable,
// and no group is ever found in part.
TEST_F(SettingsStoreTest, KillDuringBatchesNeverLeavesAPartOfAGroup) {
    auto textFor = [](int i) {
        return "value-" + std::to_string(i) + "-" + std::string(static_cast<std::size_t>(i % 700), 'x');
    };
    int lastSeen = -1;
    for (int round = 0; round < 5; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            SettingsStore s(dir);
            if (!s.persistent() || !s.messages().empty()) _exit(3);
            for (int i = s.getInt("counter", -1) + 1;; ++i) {
                {
                    SettingsStore::Batch group(s);
                    s.setString("text", textFor(i));
                    s.setInt("counter", i);
                    s.setInt("mirror", i);
                }
                if (s.failedWrites() != 0) _exit(4);
                if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(5);
            }
        }
        close(fds[1]);
        const int wanted = 15 + round * 23;
        int got = 0, value = -1;
        while (got < wanted && read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) {
            ++got;
            lastSeen = value;
        }
        // Right after an acknowledgement the child is at the start of its next group: wait a
        // little, a different while each round, to land anywhere inside it.
        usleep(static_cast<useconds_t>(round * 450));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own with status " << WEXITSTATUS(status);
        ASSERT_EQ(got, wanted);

        auto s = open();
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_TRUE(s->messages().empty());
        const int counter = s->getInt("counter", -1);
        EXPECT_GE(counter, lastSeen);  // acknowledged groups are durable (the wait lets more through)
        EXPECT_EQ(s->getInt("mirror", -1), counter);
        EXPECT_EQ(s->getString("text", ""), textFor(counter));
        lastSeen = counter;
    }
}

struct Damage {
    const char* what;
    // Turns a valid settings file into a damaged one.
    void (*damage)(const fs::path& file);
};

TEST_F(SettingsStoreTest, DamagedFileIsSetAsideAndTheStoreStartsEmpty) {
    const std::vector<Damage> damages = {
        {"garbage bytes", [](const fs::path& f) { writeAll(f, std::string(5000, '\x5a') + "not a database at all"); }},
        {"truncated database", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
        {"truncated inside the first page", [](const fs::path& f) { fs::resize_file(f, 1000); }},
        {"another program's database",
         [](const fs::path& f) {
             fs::remove(f);
             std::string cmd =
                 "sqlite3 '" + f.string() + "' 'CREATE TABLE scores(a, b); INSERT INTO scores VALUES(1, 2);'";
             ASSERT_EQ(std::system(cmd.c_str()), 0);
         }},
        {"settings table with another layout",
         [](const fs::path& f) {
             std::string cmd = "sqlite3 '" + f.string() + "' 'ALTER TABLE settings ADD COLUMN extra'";
             ASSERT_EQ(std::system(cmd.c_str()), 0);
         }},
        // Nothing may write to a file before it is known to be ours: switching this one back to a
        // rollback journal would make the copy set aside differ from what was found.
        {"WAL-mode settings table with another layout",
         [](const fs::path& f) {
             std::string cmd = "sqlite3 '" + f.string() +
                               "' 'PRAGMA journal_mode=WAL; ALTER TABLE settings ADD COLUMN extra' >/dev/null";
             ASSERT_EQ(std::system(cmd.c_str()), 0);
         }},
    };
    int n = 0;
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        ++n;
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            auto s = open();
            // Enough values to span many pages, so truncation cuts into the table.
            for (int i = 0; i < 300; ++i) s->setString("key" + std::to_string(i), std::string(200, 'v'));
        }
        d.damage(file());
        const std::string damagedBytes = readAll(file());

        testing::internal::CaptureStderr();
        platform::Engine engine;
        auto& s = engine.addSystem<SettingsStore>(dir);
        const std::string err = testing::internal::GetCapturedStderr();

        EXPECT_NE(err.find("damaged"), std::string::npos) << err;
        EXPECT_TRUE(s.persistent());
        EXPECT_TRUE(s.all().empty());
        EXPECT_FALSE(s.hasKey("key1"));
        ASSERT_FALSE(s.setAsidePath().empty());
        EXPECT_EQ(s.setAsidePath(), fs::path(file().string() + ".damaged-1"));
        // Kept for a human to look at, byte for byte.
        EXPECT_TRUE(readAll(s.setAsidePath()) == damagedBytes) << "the file set aside is not the damaged file";
        engine.frame();
        EXPECT_TRUE(engine.log().contains("damaged", "settings"));

        // The fresh store works and keeps what it is given.
        s.setInt("bgm", 0);
        auto again = open();
        EXPECT_TRUE(again->messages().empty());
        EXPECT_EQ(again->getInt("bgm", 1), 0);
    }
}

// A newer game may change the layout and mark it with a higher version: this version cannot
// read it, but must not throw away the progress kept there either.
TEST_F(SettingsStoreTest, FileOfANewerLayoutIsRefusedAndLeftUntouched) {
    {
        auto s = open();
        s->setInt("stage1", 5);
        s->setString("name", "Aoi(ID:a1b2c3)");
    }
    std::string cmd =
        "sqlite3 '" + file().string() + "' 'PRAGMA user_version=2; ALTER TABLE settings ADD COLUMN extra'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string newerBytes = readAll(file());

    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        testing::internal::CaptureStderr();
        platform::Engine engine;
        auto& s = engine.addSystem<SettingsStore>(dir);
        const std::string err = testing::internal::GetCapturedStderr();

        EXPECT_NE(err.find("written by a newer version"), std::string::npos) << err;
        EXPECT_EQ(err.find("damaged"), std::string::npos) << err;
        EXPECT_TRUE(s.refusedNewerFile());
        EXPECT_FALSE(s.persistent());
        EXPECT_TRUE(s.setAsidePath().empty());
        EXPECT_TRUE(s.all().empty()) << "the run starts from the defaults";
        // Values given during the run are kept in memory and never reach the file.
        s.setInt("bgm", 0);
        EXPECT_EQ(s.getInt("bgm", 1), 0);
        EXPECT_EQ(s.failedWrites(), 0);
        engine.frame();
        EXPECT_TRUE(engine.log().contains("newer version", "settings"));
    }
    EXPECT_EQ(readAll(file()), newerBytes);
    EXPECT_FALSE(fs::exists(file().string() + ".damaged-1"));
}

// A file may carry triggers of its own (made by hand, or by another program): they never
// run, so a write neither wipes the other values nor fails.
// What the player reads of a file the game cannot use: one sentence each, which names the file,
// says what is wrong with it and what the game does instead.
TEST_F(SettingsStoreTest, EachMessageAboutAnUnusableFileIsOneWholeSentence) {
    struct FileCase {
        const char* what;
        const char* sql;    // run on a new settings file, or
        const char* bytes;  // written in its place
        std::string says;   // the whole message after the file's name
    };
    const std::string aside = file().string() + ".damaged-1";
    const FileCase cases[] = {
        {"a newer layout", "PRAGMA user_version=2", nullptr,
         " is left untouched because it was written by a newer version of the game (settings layout 2; this "
         "version reads layout 1), so this run starts from default settings and keeps them for this run only"},
        {"not a database", nullptr, "these bytes are no database at all, just words",
         " is damaged because it cannot be read (file is not a database), so it was moved to " + aside +
             " and the game starts with default settings"},
        {"another program's", "PRAGMA application_id=7", nullptr,
         " is damaged because it is not a settings file of this game, so it was moved to " + aside +
             " and the game starts with default settings"},
        {"a table of another shape", "DROP TABLE settings; CREATE TABLE settings(key TEXT, value TEXT)", nullptr,
         " is damaged because its settings table has an unexpected layout, so it was moved to " + aside +
             " and the game starts with default settings"},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (c.bytes) {
            writeAll(file(), c.bytes);
        } else {
            open()->setInt("stage1", 1);
            const std::string cmd = "sqlite3 '" + file().string() + "' '" + c.sql + "'";
            ASSERT_EQ(std::system(cmd.c_str()), 0);
        }
        testing::internal::CaptureStderr();
        auto s = open();
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_EQ(s->messages().size(), 1u) << err;
        EXPECT_EQ(s->messages().front(), "the settings file " + file().string() + c.says);
        EXPECT_EQ(err, "settings: " + s->messages().front() + "\n");
    }
}

TEST_F(SettingsStoreTest, AFilesOwnTriggersNeverRun) {
    {
        auto s = open();
        s->setInt("stage1", 5);
        s->setString("name", "Aoi(ID:a1b2c3)");
    }
    std::string cmd =
        "sqlite3 '" + file().string() +
        "' 'CREATE TRIGGER wipe AFTER INSERT ON settings BEGIN DELETE FROM settings WHERE key <> NEW.key; "
        "END; CREATE TRIGGER refuse BEFORE UPDATE ON settings BEGIN SELECT RAISE(ABORT, \x27no\x27); END;'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    {
        auto s = open();
        EXPECT_TRUE(s->messages().empty());
        s->setInt("highscore", 900);
        s->setInt("stage1", 6);
        EXPECT_EQ(s->failedWrites(), 0);
    }
    auto s = open();
    EXPECT_EQ(s->getInt("stage1", 0), 6);
    EXPECT_EQ(s->getInt("highscore", 0), 900);
    EXPECT_EQ(s->getString("name", ""), "Aoi(ID:a1b2c3)");
}

// One flipped byte of a key puts its row out of the table's order: a scan still reads it, but a
// write of that key no longer finds it and adds a second row. Before the open checked the order
// and refused keys stored twice, the stale row was read first and every new best was lost at the
// next start. Such a file is set aside as it was found, and the new file keeps what it held:
// each key's value, and for a key stored twice the one the writes went to.
TEST_F(SettingsStoreTest, AKeyOutOfOrderOrStoredTwiceIsDamageAndTheNewestValuesAreKept) {
    auto misplaced = [&] {
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            auto s = open();
            s->setInt("bgm", 0);
            s->setInt("highscora", 5000);
            // Enough rows that a search for "highscore" passes the row out of place by.
            for (const char* key : {"highscorb", "highscorc", "highscord"}) s->setInt(key, 7);
            s->setString("name", "Aoi(ID:a1b2c3)");
            s->setInt("se", 1);
        }
        std::string bytes = readAll(file());
        const auto at = bytes.find("highscora");
        ASSERT_NE(at, std::string::npos);
        ASSERT_EQ(bytes.find("highscora", at + 1), std::string::npos);
        bytes[at + 8] = 'e';  // "highscore", stored before "highscorb" to "highscord"
        writeAll(file(), bytes);
    };
    auto expectKept = [&](SettingsStore& s, int best) {
        EXPECT_EQ(s.getInt("highscore", 0), best);
        EXPECT_EQ(s.getInt("bgm", 1), 0);
        EXPECT_EQ(s.getInt("highscord", 0), 7);
        EXPECT_EQ(s.getString("name", ""), "Aoi(ID:a1b2c3)");
        EXPECT_EQ(s.all().size(), 7u);
    };

    // A new best stored on such a file is the best of the next start.
    misplaced();
    const std::string found = readAll(file());
    {
        testing::internal::CaptureStderr();
        auto s = open();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("damaged"), std::string::npos) << err;
        EXPECT_NE(err.find("PRIMARY KEY order"), std::string::npos) << err;
        EXPECT_EQ(s->setAsidePath(), fs::path(file().string() + ".damaged-1"));
        EXPECT_TRUE(readAll(file().string() + ".damaged-1") == found) << "the file set aside is not what was found";
        EXPECT_TRUE(s->persistent());
        expectKept(*s, 5000);
        s->setInt("highscore", 9000);
    }
    {
        auto s = open();
        EXPECT_TRUE(s->messages().empty()) << s->messages().front();
        expectKept(*s, 9000);
    }

    // The file as an earlier version of the game left it: the write added a second row.
    misplaced();
    const std::string cmd =
        "sqlite3 '" + file().string() + "' \"INSERT OR REPLACE INTO settings VALUES('highscore', 'int', 9000, NULL)\"";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string twice = readAll(file());
    testing::internal::CaptureStderr();
    auto s = open();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("damaged"), std::string::npos) << err;
    ASSERT_FALSE(s->setAsidePath().empty());
    EXPECT_TRUE(readAll(s->setAsidePath()) == twice) << "the file set aside is not what was found";
    expectKept(*s, 9000);
    s.reset();
    expectKept(*open(), 9000);
}

// A file of ours that someone switched to write-ahead logging is ours and sound: it is read
// and goes back to the rollback journal the store's durability rests on.
TEST_F(SettingsStoreTest, AWalModeFileOfOursIsReadAndGoesBackToARollbackJournal) {
    {
        auto s = open();
        s->setInt("stage1", 3);
        s->setString("name", "Aoi(ID:a1b2c3)");
    }
    const std::string cmd = "sqlite3 '" + file().string() + "' 'PRAGMA journal_mode=WAL' >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ASSERT_EQ(readAll(file())[18], 2) << "not in WAL mode";
    {
        auto s = open();
        EXPECT_TRUE(s->messages().empty()) << s->messages().front();
        EXPECT_EQ(s->getInt("stage1", 0), 3);
        s->setInt("stage1", 4);
    }
    EXPECT_EQ(readAll(file())[18], 1) << "still in WAL mode";
    EXPECT_FALSE(fs::exists(file().string() + "-wal"));
    auto s = open();
    EXPECT_EQ(s->getInt("stage1", 0), 4);
    EXPECT_EQ(s->getString("name", ""), "Aoi(ID:a1b2c3)");
}

// A FIFO, a device or a directory in place of the file: never opened (a FIFO would hold the game
// before its first frame; a link to /dev/zero took the writes of a new table), but set aside as it
// is, and a new file takes its place. The store opens in a child, so a hang fails the test.
TEST_F(SettingsStoreTest, AFifoADeviceOrADirectoryInPlaceOfTheFileIsSetAsideUnopened) {
    struct PlaceCase {
        const char* what;
        void (*make)(const fs::path& file);
        fs::file_type asideType;
    };
    const std::vector<PlaceCase> cases = {
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); }, fs::file_type::fifo},
        {"a link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, fs::file_type::symlink},
        {"a directory", [](const fs::path& f) { fs::create_directories(f / "inside"); }, fs::file_type::directory},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(file());
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            SettingsStore s(dir);
            s.setInt("bgm", 0);
            const bool said =
                !s.messages().empty() && s.messages().front().find("not a regular file") != std::string::npos;
            _exit(s.persistent() && !s.setAsidePath().empty() && s.failedWrites() == 0 && said ? 0 : 1);
        }
        int status = 0;
        for (int i = 0; i < 1000 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(10000);
        if (waitpid(pid, &status, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the store hung";
            continue;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(fs::symlink_status(file().string() + ".damaged-1").type(), c.asideType);
        EXPECT_EQ(fs::symlink_status(file()).type(), fs::file_type::regular);
        EXPECT_EQ(open()->getInt("bgm", 1), 0);
    }
}

TEST_F(SettingsStoreTest, SecondDamagedFileGetsTheNextFreeName) {
    writeAll(file(), "junk one");
    open();
    writeAll(file(), "junk two");
    testing::internal::CaptureStderr();
    auto s = open();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(s->setAsidePath(), fs::path(file().string() + ".damaged-2"));
    EXPECT_EQ(readAll(file().string() + ".damaged-1"), "junk one");
    EXPECT_EQ(readAll(file().string() + ".damaged-2"), "junk two");
}

// The file may not grow (as on a full disk): the write fails, the game goes on with the value
// in memory, and the file still holds the old value, whole.
TEST_F(SettingsStoreTest, FailingWriteIsReportedAndTheValueKeptForTheRun) {
    auto s = open();
    s->setString("name", "old");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(fs::file_size(file()));
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);

    testing::internal::CaptureStderr();
    const std::string big(200000, 'n');
    s->setString("name", big);
    const std::string err = testing::internal::GetCapturedStderr();

    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(s->failedWrites(), 1);
    EXPECT_NE(err.find("cannot store \"name\""), std::string::npos) << err;
    EXPECT_EQ(s->getString("name", ""), big);
    {
        auto reopened = open();
        EXPECT_TRUE(reopened->messages().empty());
        EXPECT_EQ(reopened->getString("name", ""), "old");
    }
    // Once the disk has room again, writes land.
    s->setInt("bgm", 0);
    EXPECT_EQ(s->failedWrites(), 1);
    EXPECT_EQ(open()->getInt("bgm", 1), 0);
}

// A group that cannot be stored is taken back out whole and said once; its values stay for
// the run.
TEST_F(SettingsStoreTest, AFailingBatchStoresNoneOfItsValues) {
    auto s = open();
    s->setInt("stage1", 1);
    s->setString("name", "old");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(fs::file_size(file()));
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);

    testing::internal::CaptureStderr();
    {
        SettingsStore::Batch group(*s);
        s->setInt("stage1", 2);                          // small: would fit on its own
        s->setString("name", std::string(200000, 'n'));  // cannot
    }
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(s->failedWrites(), 2);
    EXPECT_NE(err.find("cannot store \"name\", \"stage1\""), std::string::npos) << err;
    EXPECT_NE(err.find("the values are kept for this run only"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(s->getInt("stage1", 0), 2);
    auto reopened = open();
    EXPECT_EQ(reopened->getInt("stage1", 0), 1);
    EXPECT_EQ(reopened->getString("name", ""), "old");
}

// A link in place of the file that leads nowhere: nothing is created where it points, the
// link stays as it is, the run keeps its settings in memory, and standard error says where it
// points once for as long as it stays the same.
TEST_F(SettingsStoreTest, ADanglingLinkIsSaidOnceAndNeverWrittenThrough) {
    fs::create_directories(dir / "elsewhere");
    struct LinkCase {
        const char* what;
        fs::path target;
        const char* says;
    };
    const std::vector<LinkCase> cases = {
        {"a missing file in a directory that exists", dir / "elsewhere" / "settings.db", "which does not exist"},
        {"a missing directory", dir / "unmounted" / "drive" / "settings.db", "which does not exist"},
        {"a relative target", fs::path("gone") / "settings.db", "which does not exist"},
        {"a loop", file(), "which leads round a loop of links"},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(file());
        fs::create_symlink(c.target, file());
        for (int run = 0; run < 3; ++run) {
            SCOPED_TRACE("run " + std::to_string(run));
            testing::internal::CaptureStderr();
            platform::Engine engine;
            auto& s = engine.addSystem<SettingsStore>(dir);
            const std::string err = testing::internal::GetCapturedStderr();
            if (run == 0) {
                EXPECT_NE(err.find("is a symbolic link to \"" + c.target.string() + "\", " + c.says), std::string::npos)
                    << err;
                EXPECT_NE(err.find("settings are kept for this run only"), std::string::npos) << err;
                EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            } else {
                EXPECT_EQ(err, "") << "said again on a later run";
            }
            EXPECT_EQ(s.danglingLinkTarget(), c.target);
            EXPECT_FALSE(s.persistent());
            EXPECT_TRUE(s.setAsidePath().empty());
            s.setInt("bgm", 0);
            EXPECT_EQ(s.getInt("bgm", 1), 0);
            EXPECT_EQ(s.failedWrites(), 0);
            engine.frame();
            EXPECT_TRUE(engine.log().contains("symbolic link to \"" + c.target.string() + "\"", "settings"));
        }
        // The link is as it was, and nothing was created through it.
        ASSERT_TRUE(fs::is_symlink(fs::symlink_status(file())));
        EXPECT_EQ(fs::read_symlink(file()), c.target);
        EXPECT_FALSE(fs::exists(dir / "elsewhere" / "settings.db"));
        EXPECT_FALSE(fs::exists(dir / "unmounted"));
        EXPECT_FALSE(fs::exists(dir / "gone"));
        EXPECT_FALSE(fs::exists(file().string() + ".damaged-1"));
    }

    // Pointed elsewhere, it is said again; brought back to a file, it is followed and the
    // notice is forgotten, so a later breakage is said too.
    fs::remove(file());
    fs::create_symlink(dir / "elsewhere" / "other.db", file());
    testing::internal::CaptureStderr();
    open();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("other.db"), std::string::npos);
    SettingsStore(dir / "elsewhere").setInt("stage1", 3);  // now there is a settings file there
    fs::rename(dir / "elsewhere" / SettingsStore::kFileName, dir / "elsewhere" / "other.db");
    {
        auto s = open();
        EXPECT_TRUE(s->messages().empty());
        EXPECT_TRUE(s->persistent());
        EXPECT_TRUE(s->danglingLinkTarget().empty());
        EXPECT_EQ(s->getInt("stage1", 0), 3);
        s->setInt("stage1", 4);  // lands in the file the link leads to
    }
    EXPECT_EQ(SettingsStore(dir / "elsewhere" / "..").getInt("stage1", 0), 4);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file())));
    EXPECT_FALSE(fs::exists(file().string() + SettingsStore::kLinkNoticeSuffix));
}

// A link to a damaged file: the link is what is moved aside; what it leads to is kept as it is.
TEST_F(SettingsStoreTest, ALinkToADamagedFileIsSetAsideWithoutTouchingItsTarget) {
    fs::create_directories(dir / "elsewhere");
    writeAll(dir / "elsewhere" / "mine.db", "not a database, but the player's own file");
    fs::create_symlink(dir / "elsewhere" / "mine.db", file());
    testing::internal::CaptureStderr();
    auto s = open();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("damaged"), std::string::npos) << err;
    EXPECT_TRUE(s->persistent());
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(s->setAsidePath())));
    EXPECT_EQ(readAll(dir / "elsewhere" / "mine.db"), "not a database, but the player's own file");
    s->setInt("bgm", 0);
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(file())));
    EXPECT_EQ(open()->getInt("bgm", 1), 0);
}

TEST_F(SettingsStoreTest, UnusableDataDirectoryKeepsSettingsForTheRun) {
    writeAll(dir / "occupied", "a file where the directory should be");
    testing::internal::CaptureStderr();
    SettingsStore s(dir / "occupied" / "blast-batter");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(s.persistent());
    EXPECT_NE(err.find("for this run only"), std::string::npos) << err;
    s.setInt("se", 0);
    EXPECT_EQ(s.getInt("se", 1), 0);
    EXPECT_TRUE(s.hasKey("se"));
}

}  // namespace
