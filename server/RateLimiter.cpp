/*
 * Limits requests per key with token buckets that are refilled by elapsed time whenever allow uses
 * them, so no timer is needed. A key's hash picks its shard, and the shard's lock is held for the
 * whole check. allow spends a token, while exhausted works out the same balance without changing
 * the bucket.
 */
#include "server/RateLimiter.h"

#include <algorithm>
#include <functional>

namespace server {

// A burst below 1 would cap buckets under the one token a request costs, and allow would refuse
// everything.
RateLimiter::RateLimiter(double rate, double burst) : rate_(rate), burst_(std::max(burst, 1.0)) {}

// The caller must hold the shard's lock, also while it uses the returned reference.
RateLimiter::Bucket& RateLimiter::refilled(Shard& shard, const std::string& key,
                                           std::chrono::steady_clock::time_point now) {
    if (shard.buckets.size() >= kMaxKeysPerShard && !shard.buckets.count(key)) {
        // Forget full buckets: they hold no debt, so dropping them changes no decision.
        std::erase_if(shard.buckets, [&](const auto& kv) {
            double refill = std::chrono::duration<double>(now - kv.second.last).count() * rate_;
            return kv.second.tokens + refill >= burst_;
        });
    }
    auto [it, fresh] = shard.buckets.try_emplace(key, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!fresh) {
        // At rate 2 and burst 5, a bucket with 1 token has 1 + 1.5 * 2 = 4 after 1.5 seconds.
        b.tokens = std::min(burst_, b.tokens + std::chrono::duration<double>(now - b.last).count() * rate_);
        b.last = now;
    }
    return b;
}

bool RateLimiter::allow(const std::string& key) {
    if (rate_ <= 0) return true;
    Shard& shard = shards_[std::hash<std::string>{}(key) % kShards];
    std::lock_guard lock(shard.mutex);
    Bucket& b = refilled(shard, key, std::chrono::steady_clock::now());
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

bool RateLimiter::exhausted(const std::string& key) {
    if (rate_ <= 0) return false;
    Shard& shard = shards_[std::hash<std::string>{}(key) % kShards];
    std::lock_guard lock(shard.mutex);
    auto it = shard.buckets.find(key);
    // An unknown key counts as a full bucket, and asking about it creates none.
    if (it == shard.buckets.end()) return false;
    const double refill =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - it->second.last).count() * rate_;
    return it->second.tokens + refill < 1.0;
}

}  // namespace server
