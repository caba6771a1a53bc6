#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

// Token buckets per client key: `rate` requests per second on average, bursts up to `burst`.
// Sharded so that worker threads rarely meet on one lock. A rate of 0 lets everything through.
class RateLimiter {
public:
    RateLimiter(double rate, double burst);
    // Takes one request's token from the key's bucket; false when it has none left.
    bool allow(const std::string& key);
    // Whether the key's bucket is empty now, taking nothing.
    bool exhausted(const std::string& key);
    bool enabled() const { return rate_ > 0; }

private:
    struct Bucket {
        double tokens;
        std::chrono::steady_clock::time_point last;
    };
    struct Shard {
        std::mutex mutex;
        std::unordered_map<std::string, Bucket> buckets;
    };
    static constexpr std::size_t kShards = 64;
    static constexpr std::size_t kMaxKeysPerShard = 4096;

    Bucket& refilled(Shard& shard, const std::string& key, std::chrono::steady_clock::time_point now);

    double rate_;
    double burst_;
    std::array<Shard, kShards> shards_;
};

}  // namespace server
