/*
 * Opens the SQLite database behind the in-process backend, in memory or on disk, and builds the
 * Service that answers the transport's calls. The store comes first because the Service is given a
 * reference to it.
 */
#include "platform/backend/EmbeddedTransport.h"

#include <filesystem>

#include "platform/backend/SqliteStore.h"

namespace platform::backend {

namespace fs = std::filesystem;

EmbeddedTransport::EmbeddedTransport(const std::string& dataDir, const std::function<void(const std::string&)>& log) {
    if (dataDir.empty()) {
        // Nothing on disk: one connection to a private in-memory database (the client uses it
        // from its one worker thread).
        store_ = std::make_unique<SqliteStore>(":memory:", 1);
        service_ = std::make_unique<Service>(*store_, Service::Limits{}, log);
        return;
    }
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    const std::string path = (fs::path(dataDir) / "backend.sqlite").string();
    try {
        store_ = std::make_unique<SqliteStore>(path, 1);
    } catch (const StoreError& e) {
        // With no file at the path, the open failed for some other reason than damaged contents,
        // so there is nothing to set aside and the StoreError goes to the caller.
        if (!fs::exists(path)) throw;
        const std::string aside = path + ".damaged";
        fs::rename(path, aside, ec);
        if (ec) throw;
        // SQLite keeps these side files for the database of that name; left behind, they would be
        // matched with the new file.
        for (const char* extra : {"-wal", "-shm"}) fs::remove(path + extra, ec);
        if (log)
            log("backend: the local ranking database was damaged (" + std::string(e.what()) + "); kept it as " + aside +
                " and started a new one");
        store_ = std::make_unique<SqliteStore>(path, 1);
    }
    if (log)
        for (const auto& note : store_->openingNotes()) log("backend: " + note);
    service_ = std::make_unique<Service>(*store_, Service::Limits{}, log);
}

// Defined here because the header only forward-declares SqliteStore, and unique_ptr needs the
// whole type to delete it. service_ is declared last, so it goes before the store it uses.
EmbeddedTransport::~EmbeddedTransport() = default;

}  // namespace platform::backend
