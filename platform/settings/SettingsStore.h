#pragma once
// The game's stored settings: integers and strings under case-sensitive string keys that
// survive restarts. The engine set-up adds it (Systems::Settings, in the data directory or in
// memory) and the game reaches it with `engine.system<SettingsStore>()`.
//
// Values live in an SQLite file, "settings.db", in the data directory. Every write is its own
// committed transaction with full sync, so a value that `setInt`/`setString` returned from
// survives a crash or a kill at any later moment, and a kill during the write leaves the old
// value. Writes that belong together (a play's count and its new best) are made inside one
// `Batch`: they reach the file in one transaction when the batch ends, so a kill leaves all of
// them or none. Reads come from a copy in memory loaded at open, which every write (in a batch
// too) updates at once.
//
// One key holds one value with its type: writing an int over a string (or the reverse)
// replaces it, and reading a key as the other type returns the caller's default. `hasKey` is
// true whatever the type.
//
// Nothing here crashes the game, and nothing writes to a file before it is known to be ours and
// sound: its header is read as plain bytes and the rest is checked on a connection that cannot
// write (a journal left by a write of ours that was cut short is rolled back first, which puts
// the file back as that write found it). A damaged file (not a regular file, not a database, failing the full integrity
// check, holding another schema, or a key stored twice) is renamed "<file>.damaged-<n>" as it was found; the store
// starts with what could be proven of it (see provenValues), else empty; a file written by a newer version of the game
// (a higher layout version) is refused and left as it is, and the run keeps its settings in memory only, from the
// defaults; a write that fails at run time (disk full, read-only) is reported and the value is kept in memory for the
// rest of the run. Triggers a file brings along never run, so a hostile file cannot make a write wipe the other values.
// A symbolic link in place of the file is followed only to an existing file (the player may keep settings elsewhere on
// purpose); one that leads nowhere is never written through, renamed or removed: the run keeps its settings in memory,
// and says where the link points on the first run that finds it so (a marker file beside it, "settings.db.link-notice",
// keeps later runs from repeating it on standard error while the link stays the same). Messages go to standard error at
// once and to the engine's log under "settings".
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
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
    // Beside a dangling link in place of the file: the link's target that was already reported.
    static constexpr const char* kLinkNoticeSuffix = ".link-notice";

    // A group of writes stored as one transaction. While a batch lives, `setInt`/`setString`
    // change the values in memory at once (reads see them) and the file when the outermost
    // batch ends: one commit, synced before the destructor returns. A kill before that commit
    // leaves none of the group in the file, after it all of it. Batches nest; the store must
    // outlive its batches. A group that cannot be stored is reported once, like a single write,
    // and kept in memory for the run.
    class Batch {
    public:
        explicit Batch(SettingsStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SettingsStore& store_;
    };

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
    // Values whose write did not reach the file since open.
    int failedWrites() const { return failedWrites_; }
    // The target of a symbolic link that stands in place of the file and leads nowhere; empty
    // when there is none. Settings are then kept for this run only.
    const std::filesystem::path& danglingLinkTarget() const { return danglingLink_; }
    // Every problem reported since open, oldest first.
    const std::vector<std::string>& messages() const { return messages_; }

    // Copies new messages into the engine's diagnostic log.
    void endFrame(Engine& engine) override;

    // A group of writes that turned out not to be stored after the write had returned (the
    // browser's IndexedDB answers later): counted and reported as a failed write is. `keys` is
    // the group's list of keys as the message names them.
    void writeFailed(const std::string& keys, int count, const std::string& why);

    // The rules every back end applies to the rows it read from a store, in the order it read
    // them. A key read twice makes the store damaged: the first such key.
    static std::optional<std::string> firstKeyTwice(const std::vector<Entry>& rows);
    // What a damaged store's rows prove: for each key, the row a search by that key reaches
    // (`lookup`: the one the writes since the damage went to), else the only row read for it.
    // Keys read more than once that no search reaches go to `unproven`.
    static std::vector<Entry> provenValues(const std::vector<Entry>& rows,
                                           const std::function<std::optional<Entry>(const std::string&)>& lookup,
                                           std::vector<std::string>& unproven);

    // For tests that kill the process in the middle of a write: called after each statement of
    // a write transaction (its begin, each value, its commit) that succeeded, with the number of
    // such statements since the hook was set.
    void setStatementHook(std::function<void(int)> hook);

private:
    struct Db;
    struct FileHeader;

    void open();
    std::unique_ptr<Db> connect(bool readOnly, std::string& why) const;
    bool openChecked(std::string& why);
    bool inspect(const FileHeader& header, bool& create, std::string& why);
    bool prepareFile(std::string& why);
    bool createSchema(std::string& why);
    bool prepareWrites(std::string& why);
    bool danglingLink();
    void setAside(const std::string& why, std::size_t kept, const std::vector<std::string>& unproven);
    void write(Entry e);
    void commit(const std::vector<const Entry*>& group);
    void statementDone();
    void endBatch();
    void report(std::string message);
    // "\"a\"", "\"a\", \"b\"", ... for the message of a group that could not be stored.
    static std::string keyList(const std::vector<const Entry*>& group);

    std::filesystem::path directory_;
    std::filesystem::path file_;
    std::filesystem::path setAside_;
    bool inMemory_ = false;
    std::unique_ptr<Db> db_;
    std::map<std::string, Entry, std::less<>> values_;
    std::filesystem::path danglingLink_;
    std::map<std::string, Entry, std::less<>> pending_;  // the open batch's writes
    int batchDepth_ = 0;
    std::function<void(int)> statementHook_;
    int statements_ = 0;
    std::vector<std::string> messages_;
    std::size_t messagesLogged_ = 0;
    // Said before and not repeated on standard error: only for the log.
    std::vector<std::string> quietNotes_;
    bool followsLink_ = false;
    int failedWrites_ = 0;
    bool lastOpenBusy_ = false;
    bool rolledBack_ = false;  // a journal left by a write cut short was rolled back at open
    // What a damaged file of ours proved, for the new file (see provenValues).
    std::vector<Entry> recovered_;
    std::vector<std::string> unproven_;
    bool newerLayout_ = false;
    bool refusedNewer_ = false;
};

}  // namespace platform
