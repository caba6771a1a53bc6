#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/Service.h"

namespace server {

// The best records of each ranking class in memory, shared by all worker threads, so the top-100
// query and the ranking page are answered without the database, also while records are created.
// (The database reads the best 100 from its rank index too, at any size of the class; the board
// spares it the reads.)
//
// Each class has an immutable snapshot (its rows, best first, and the JSON answer of them all)
// that is replaced whole under the class's lock: a reader keeps the snapshot it took and never
// sees a half-changed list. The store reports every committed write to a ranking class, in commit
// order and before the write returns, and the board applies it to a copy of the list. When the
// store is the database's only writer (SQLite) that keeps the board equal to the database at all
// times. With PostgreSQL other servers write too: a snapshot older than the refresh interval
// (--cache-ms) is then read again from the database, while this server's own writes show at once.
class RankingBoard {
public:
    struct Row {
        platform::backend::Record record;
        std::int64_t score;    // the ranked field; below every 32-bit value when missing
        std::int64_t reached;  // among equal scores the one that reached it first ranks first
        std::string json;      // the record as the API writes it
    };
    struct Snapshot {
        std::uint64_t version = 0;
        std::vector<std::shared_ptr<const Row>> rows;  // best first, at most the class's limit
        bool complete = true;                          // the rows are all the records the class holds
                                                       // (else the rest rank after the last row)
        std::chrono::steady_clock::time_point readAt;  // when the database read it came from began
        std::string answer;                            // {"results":[...]} of all the rows

        // The body of a descending query by the ranked field with this limit, or nothing when the
        // snapshot cannot tell (more records in the class than it holds).
        std::optional<std::string> answerFor(int limit) const;
        std::vector<platform::backend::Record> records() const;
    };

    static constexpr std::size_t kMaxClasses = 8;

    // What one worker thread last saw of each class; only that thread uses it.
    class View {
    private:
        friend class RankingBoard;
        std::array<std::shared_ptr<const Snapshot>, kMaxClasses> seen;
    };

    // Registers with the service's store for its ranked changes (until destroyed). `refresh` zero:
    // the store is the database's only writer and snapshots are never read again; otherwise the
    // age after which a snapshot is read from the database again.
    RankingBoard(platform::backend::Service& service, std::vector<std::string> classes,
                 std::chrono::milliseconds refresh);
    ~RankingBoard();
    RankingBoard(const RankingBoard&) = delete;
    RankingBoard& operator=(const RankingBoard&) = delete;

    bool holds(const std::string& className) const { return indexOf(className) >= 0; }
    const std::string& field() const { return field_; }
    // The class's current snapshot (read from the database on first use, when stale, or when too
    // old); an error when the database cannot be read.
    platform::backend::Result<std::shared_ptr<const Snapshot>> snapshot(const std::string& className, View& view);
    // The store's report of committed writes.
    void apply(const std::vector<platform::backend::RankedChange>& changes);

private:
    struct Board {
        std::mutex mutex;                         // taken by writers applying changes and by reads of the database
        std::shared_ptr<const Snapshot> current;  // null until first read
        std::atomic<std::uint64_t> version{0};    // of `current`, published after it is replaced
        bool stale = false;                       // a change could not be applied in place: read the database again
    };

    int indexOf(const std::string& className) const;
    bool expired(const Snapshot& s) const;
    // Under the board's lock.
    void load(Board& board, const std::string& className);
    void publish(Board& board, std::vector<std::shared_ptr<const Row>> rows, bool complete,
                 std::chrono::steady_clock::time_point readAt);
    struct Working;
    void applyOne(Working& list, const platform::backend::RankedChange& change) const;
    std::shared_ptr<const Row> makeRow(const platform::backend::RankedRecord& record) const;

    platform::backend::Service& service_;
    std::vector<std::string> classes_;
    std::string field_;
    int limit_;
    std::chrono::milliseconds refresh_;
    std::array<Board, kMaxClasses> boards_;
};

}  // namespace server
