#include "platform/settings/SettingsStore.h"

#include <cstdlib>
#include <iostream>
#include <map>

#include "platform/engine/Engine.h"

// What every build's store does alike: the values in memory, batches, messages. Where the
// values are kept is the back end's: SettingsStoreSqlite.cpp (a file, on the desktop) or
// SettingsStoreIndexedDb.cpp (the browser's IndexedDB); each defines its constructors, open()
// and commit().

namespace platform {

namespace {

std::string inQuotes(std::string_view s) {
    std::string out = "\"";
    out.append(s);
    out += '"';
    return out;
}

}  // namespace

// "\"a\"", "\"a\", \"b\"", ... and "and N more" past a handful, for a failed group's message.
std::string SettingsStore::keyList(const std::vector<const Entry*>& group) {
    constexpr std::size_t kNamed = 4;
    std::string out;
    for (std::size_t i = 0; i < group.size() && i < kNamed; ++i) {
        if (i > 0) out += ", ";
        out += inQuotes(group[i]->key);
    }
    if (group.size() > kNamed) out += " and " + std::to_string(group.size() - kNamed) + " more";
    return out;
}

std::optional<std::string> SettingsStore::firstKeyTwice(const std::vector<Entry>& rows) {
    std::map<std::string_view, int> seen;
    for (const Entry& e : rows)
        if (++seen[e.key] == 2) return e.key;
    return std::nullopt;
}

std::vector<SettingsStore::Entry> SettingsStore::provenValues(
    const std::vector<Entry>& rows, const std::function<std::optional<Entry>(const std::string&)>& lookup,
    std::vector<std::string>& unproven) {
    std::map<std::string, std::vector<const Entry*>, std::less<>> byKey;
    for (const Entry& e : rows) byKey[e.key].push_back(&e);
    std::vector<Entry> out;
    for (const auto& [key, found] : byKey) {
        // The row a search by key reaches is the one every write of the key since the damage
        // went to: the newest. A key read once, that no search reaches, has only that value.
        if (auto reached = lookup(key)) {
            out.push_back(std::move(*reached));
        } else if (found.size() == 1) {
            out.push_back(*found.front());
        } else {
            unproven.push_back(key);
        }
    }
    return out;
}

std::filesystem::path SettingsStore::defaultDirectory() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "blast-batter";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "blast-batter";
    return std::filesystem::path("blast-batter-data");
}

SettingsStore::Batch::Batch(SettingsStore& store) : store_(store) {
    ++store_.batchDepth_;
}

SettingsStore::Batch::~Batch() {
    store_.endBatch();
}

void SettingsStore::endBatch() {
    if (batchDepth_ > 0 && --batchDepth_ > 0) return;
    if (pending_.empty()) return;
    const auto group = std::move(pending_);
    pending_.clear();
    std::vector<const Entry*> entries;
    entries.reserve(group.size());
    for (const auto& [key, e] : group) entries.push_back(&e);
    commit(entries);
}

void SettingsStore::setStatementHook(std::function<void(int)> hook) {
    statementHook_ = std::move(hook);
    statements_ = 0;
}

void SettingsStore::statementDone() {
    ++statements_;
    if (statementHook_) statementHook_(statements_);
}

bool SettingsStore::persistent() const {
    return db_ && !inMemory_;
}

void SettingsStore::report(std::string message) {
    std::cerr << "settings: " << message << std::endl;
    messages_.push_back(std::move(message));
}

void SettingsStore::writeFailed(const std::string& keys, int count, const std::string& why) {
    failedWrites_ += count;
    report("cannot store " + keys + " (" + why + "); " + (count == 1 ? "the value is" : "the values are") +
           " kept for this run only");
}

void SettingsStore::endFrame(Engine& engine) {
    for (; messagesLogged_ < messages_.size(); ++messagesLogged_)
        engine.log().error("settings", messages_[messagesLogged_]);
    for (const std::string& note : quietNotes_) engine.log().warning("settings", note);
    quietNotes_.clear();
}

int SettingsStore::getInt(std::string_view key, int defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.type == Type::Int ? it->second.intValue : defaultValue;
}

std::string SettingsStore::getString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.type == Type::String ? it->second.stringValue : std::string(defaultValue);
}

bool SettingsStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::vector<SettingsStore::Entry> SettingsStore::all() const {
    std::vector<Entry> out;
    out.reserve(values_.size());
    for (const auto& [k, e] : values_) out.push_back(e);
    return out;
}

void SettingsStore::setInt(std::string_view key, int value) {
    Entry e;
    e.key = std::string(key);
    e.type = Type::Int;
    e.intValue = value;
    write(std::move(e));
}

void SettingsStore::setString(std::string_view key, std::string_view value) {
    Entry e;
    e.key = std::string(key);
    e.type = Type::String;
    e.stringValue = std::string(value);
    write(std::move(e));
}

void SettingsStore::write(Entry e) {
    // No file this run (already reported at open): memory only.
    if (db_) {
        if (batchDepth_ > 0)
            pending_.insert_or_assign(e.key, e);
        else
            commit({&e});
    }
    std::string key = e.key;
    values_.insert_or_assign(std::move(key), std::move(e));
}

}  // namespace platform
