/*
 * Reads the system clock as a plain millisecond count.
 */
#include "platform/backend/Store.h"

#include <chrono>

namespace platform::backend {

std::int64_t nowMs() {
    using namespace std::chrono;
    // Drops fractions of a millisecond; clock adjustments can make later results smaller.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace platform::backend
