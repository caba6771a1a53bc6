#pragma once

#include <chrono>
#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/RankingBoard.h"

namespace server {

// Per-worker-thread cache of rendered read answers (queries, the web page). An entry is good
// while its class's write generation is unchanged and it is younger than the time to live;
// the age bound covers writes made by other servers sharing a PostgreSQL database. It also holds
// the thread's view of the ranking board.
//
// Bounded in bytes, not only in entries: the answers of valid queries range from a few bytes to
// hundreds of kilobytes, so a count of entries alone does not bound the memory. When a new answer
// would pass the bound, the least recently used ones go first; an answer larger than the whole
// bound is not kept at all.
class QueryCache {
public:
    static constexpr std::size_t kDefaultMaxBytes = 8 * 1024 * 1024;

    explicit QueryCache(std::chrono::milliseconds ttl, std::size_t maxBytes = kDefaultMaxBytes)
        : ttl_(ttl), maxBytes_(maxBytes) {}
    QueryCache(const QueryCache&) = delete;
    QueryCache& operator=(const QueryCache&) = delete;

    const std::string* get(const std::string& key, std::uint64_t generation);
    void put(const std::string& key, std::uint64_t generation, std::string body);
    bool enabled() const { return ttl_.count() > 0 && maxBytes_ > 0; }
    RankingBoard::View& board() { return board_; }

    // What the entries take, as counted against the bound (keys, bodies and bookkeeping).
    std::size_t bytes() const { return bytes_; }
    std::size_t entries() const { return lru_.size(); }
    std::size_t maxBytes() const { return maxBytes_; }

private:
    struct Entry {
        std::string key;
        std::uint64_t generation;
        std::chrono::steady_clock::time_point stored;
        std::string body;
        std::size_t cost = 0;  // as counted in bytes_, fixed when stored
    };
    using List = std::list<Entry>;
    static std::size_t cost(const Entry& e);
    void erase(List::iterator it);

    std::chrono::milliseconds ttl_;
    std::size_t maxBytes_;
    std::size_t bytes_ = 0;
    List lru_;                                                    // most recently used first
    std::unordered_map<std::string_view, List::iterator> index_;  // views into the entries' keys
    RankingBoard::View board_;
};

}  // namespace server
