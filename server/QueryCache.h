#pragma once

#include <chrono>
#include <string>
#include <unordered_map>

#include "server/RankingBoard.h"

namespace server {

// Per-worker-thread cache of rendered read answers (queries, the web page). An entry is good
// while its class's write generation is unchanged and it is younger than the time to live;
// the age bound covers writes made by other servers sharing a PostgreSQL database. It also holds
// the thread's view of the ranking board.
class QueryCache {
public:
    explicit QueryCache(std::chrono::milliseconds ttl) : ttl_(ttl) {}

    const std::string* get(const std::string& key, std::uint64_t generation);
    void put(const std::string& key, std::uint64_t generation, std::string body);
    bool enabled() const { return ttl_.count() > 0; }
    RankingBoard::View& board() { return board_; }

private:
    struct Entry {
        std::uint64_t generation;
        std::chrono::steady_clock::time_point stored;
        std::string body;
    };
    static constexpr std::size_t kMaxEntries = 2048;
    std::chrono::milliseconds ttl_;
    std::unordered_map<std::string, Entry> entries_;
    RankingBoard::View board_;
};

}  // namespace server
