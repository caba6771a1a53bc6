#pragma once
// The game's stored settings: integers and strings under case-sensitive string keys that
// survive restarts. The engine set-up adds it (Systems::Settings, in the data directory or in
// memory) and the game reaches it with `engine.system<SettingsStore>()`.
//
// Values live in an SQLite file, "settings.db", in the data directory. Every write is its own
// committed transaction with full sync, so a value that `setInt`/`setString` returned from
// survives a crash or a kill at any later moment, and a kill during the write leaves the old
// value. Reads come from a copy in memory loaded at open.
//
// One key holds one value with its type: writing an int over a string (or the reverse)
// replaces it, and reading a key as the other type returns the caller's default. `hasKey` is
// true whatever the type.
//
// Nothing here crashes the game: a damaged file (not a database, failing the quick check, or
// holding another schema) is renamed "<file>.damaged-<n>" and the store starts empty; a file
// written by a newer version of the game (a higher layout version) is refused and left as it
// is, and the run keeps its settings in memory only, from the defaults; a write
// that fails at run time (disk full, read-only) is reported and the value is kept in memory
// for the rest of the run. Messages go to standard error at once and to the engine's log
// under "settings".
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/System.h"

namespace platform {

class SettingsStore : public System {
public:
    enum class Type { Int, String };
    struct Entry {
        std::string key;
        Type type = Type::Int;
        int intValue = 0;
        std::string stringValue;
    };
    // Selects a store that lives only in memory (still SQLite), for tests that need no file.
    struct InMemory {};

    static constexpr const char* kFileName = "settings.db";

    // `$XDG_DATA_HOME/blast-batter`, else `$HOME/.local/share/blast-batter`, else
    // "./blast-batter-data" when neither variable is set.
    static std::filesystem::path defaultDirectory();

    // Opens (and creates when missing) the store in `directory`; empty: the default one.
    explicit SettingsStore(std::filesystem::path directory = {});
    explicit SettingsStore(InMemory);
    ~SettingsStore() override;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    int getInt(std::string_view key, int defaultValue) const;
    void setInt(std::string_view key, int value);
    std::string getString(std::string_view key, std::string_view defaultValue) const;
    void setString(std::string_view key, std::string_view value);
    bool hasKey(std::string_view key) const;
    // Every key with its type and value, sorted by key (for the run report).
    std::vector<Entry> all() const;

    // The database file; empty in memory.
    const std::filesystem::path& filePath() const { return file_; }
    // False when the file could not be opened at all and the store keeps values for this run
    // only (also in the in-memory mode).
    bool persistent() const;
    // Where a damaged file was moved at open; empty when nothing was set aside.
    const std::filesystem::path& setAsidePath() const { return setAside_; }
    // The file was written by a newer version of the game and is left alone this run.
    bool refusedNewerFile() const { return refusedNewer_; }
    // Writes that did not reach the file since open.
    int failedWrites() const { return failedWrites_; }
    // Every problem reported since open, oldest first.
    const std::vector<std::string>& messages() const { return messages_; }

    // Copies new messages into the engine's diagnostic log.
    void endFrame(Engine& engine) override;

private:
    struct Db;

    void open();
    bool openFile(std::string& why);
    bool checkFile(std::string& why);
    bool loadAll(std::string& why);
    void setAside(const std::string& why);
    void write(const Entry& e);
    void report(std::string message);

    std::filesystem::path directory_;
    std::filesystem::path file_;
    std::filesystem::path setAside_;
    bool inMemory_ = false;
    std::unique_ptr<Db> db_;
    std::map<std::string, Entry, std::less<>> values_;
    std::vector<std::string> messages_;
    std::size_t messagesLogged_ = 0;
    int failedWrites_ = 0;
    bool lastOpenBusy_ = false;
    bool newerLayout_ = false;
    bool refusedNewer_ = false;
};

} // namespace platform
