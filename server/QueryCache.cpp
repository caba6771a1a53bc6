#include "server/QueryCache.h"

namespace server {

const std::string* QueryCache::get(const std::string& key, std::uint64_t generation) {
    if (!enabled()) return nullptr;
    auto it = entries_.find(key);
    if (it == entries_.end()) return nullptr;
    if (it->second.generation != generation || std::chrono::steady_clock::now() - it->second.stored > ttl_) {
        entries_.erase(it);
        return nullptr;
    }
    return &it->second.body;
}

void QueryCache::put(const std::string& key, std::uint64_t generation, std::string body) {
    if (!enabled()) return;
    if (entries_.size() >= kMaxEntries) entries_.clear();
    entries_[key] = Entry{generation, std::chrono::steady_clock::now(), std::move(body)};
}

}  // namespace server
