#include "server/RateLimiter.h"

#include <algorithm>
#include <functional>

namespace server {

RateLimiter::RateLimiter(double rate, double burst) : rate_(rate), burst_(std::max(burst, 1.0)) {}

bool RateLimiter::allow(const std::string& key) {
    if (rate_ <= 0) return true;
    const auto now = std::chrono::steady_clock::now();
    Shard& shard = shards_[std::hash<std::string>{}(key) % kShards];
    std::lock_guard lock(shard.mutex);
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
        b.tokens = std::min(burst_, b.tokens + std::chrono::duration<double>(now - b.last).count() * rate_);
        b.last = now;
    }
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

}  // namespace server
