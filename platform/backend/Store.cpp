#include "platform/backend/Store.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace platform::backend {

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

namespace {

// The value as an unsigned key of the same order.
std::uint32_t key(std::int64_t value) {
    const auto v = static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                                      std::numeric_limits<std::int32_t>::max()));
    return static_cast<std::uint32_t>(v) ^ 0x80000000u;
}

}  // namespace

std::int64_t RankTree::bucket(std::int64_t value, int depth) {
    if (depth <= 0) return 0;
    return static_cast<std::int64_t>(key(value) >> (32 - kBits * depth));
}

std::array<RankTree::Range, RankTree::kDepths> RankTree::above(std::int64_t value) {
    std::array<Range, kDepths> out{};
    for (int d = 1; d <= kDepths; ++d)
        out[static_cast<std::size_t>(d - 1)] = Range{bucket(value, d), (bucket(value, d - 1) + 1) << kBits};
    return out;
}

}  // namespace platform::backend
