/*
 * Keeps answers in a list ordered by use, with a hash index into it for lookups. put stores an
 * answer with its generation and the time; get returns it only while the generation matches and
 * the age is within ttl_, and erases it otherwise. Both keep bytes_ equal to the sum of the
 * entries' costs.
 */
#include "server/QueryCache.h"

namespace server {

std::size_t QueryCache::cost(const Entry& e) {
    // The list node, the index slot and the strings' own blocks, roughly: enough that many tiny
    // answers cannot hide behind their small bodies.
    constexpr std::size_t kBookkeeping = 160;
    return kBookkeeping + e.key.capacity() + e.body.capacity();
}

void QueryCache::erase(List::iterator it) {
    bytes_ -= it->cost;
    // The index goes first: its key is a view into the node's string, which lru_.erase destroys.
    index_.erase(std::string_view(it->key));
    lru_.erase(it);
}

// The pointer leads into the list node, so a later get or put that erases the entry leaves it
// dangling.
const std::string* QueryCache::get(const std::string& key, std::uint64_t generation) {
    if (!enabled()) return nullptr;
    auto found = index_.find(std::string_view(key));
    if (found == index_.end()) return nullptr;
    auto it = found->second;
    if (it->generation != generation || std::chrono::steady_clock::now() - it->stored > ttl_) {
        erase(it);
        return nullptr;
    }
    lru_.splice(lru_.begin(), lru_, it);
    return &it->body;
}

void QueryCache::put(const std::string& key, std::uint64_t generation, std::string body) {
    if (!enabled()) return;
    if (auto found = index_.find(std::string_view(key)); found != index_.end()) erase(found->second);
    body.shrink_to_fit();
    Entry entry{key, generation, std::chrono::steady_clock::now(), std::move(body)};
    const std::size_t need = entry.cost = cost(entry);
    if (need > maxBytes_) return;
    while (!lru_.empty() && bytes_ + need > maxBytes_) erase(std::prev(lru_.end()));
    lru_.push_front(std::move(entry));
    // The view is taken from the node's own key, since moving a short string copies its characters
    // to a new place.
    index_.emplace(std::string_view(lru_.front().key), lru_.begin());
    bytes_ += need;
}

}  // namespace server
