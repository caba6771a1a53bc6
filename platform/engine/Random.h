#pragma once
// The one seeded random generator of a run. The mapping from raw bits to ranges is our own,
// so a seed gives the same numbers with every standard library.
#include <cstdint>
#include <random>

namespace platform {

class Random {
public:
    explicit Random(std::uint32_t seed = 1) { setSeed(seed); }
    void setSeed(std::uint32_t seed) {
        seed_ = seed;
        draws_ = 0;
        gen_.seed(seed);
    }
    std::uint32_t seed() const { return seed_; }
    // Numbers drawn since the generator was last seeded.
    std::uint64_t draws() const { return draws_; }
    // A raw 32-bit draw (a seed for another stream).
    std::uint32_t bits() { return next(); }

    // Integers from min up to but excluding max; min when the range is empty.
    int range(int min, int max) {
        if (max <= min) return min;
        std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
        return static_cast<int>(min + static_cast<std::int64_t>(next() % span));
    }
    // Floats from min to max, both included.
    float range(float min, float max) {
        double u = static_cast<double>(next()) / 4294967295.0;
        return static_cast<float>(min + (static_cast<double>(max) - min) * u);
    }
    // In [0, 1].
    float value() { return range(0.0f, 1.0f); }

private:
    std::uint32_t next() {
        ++draws_;
        return static_cast<std::uint32_t>(gen_());
    }
    std::mt19937 gen_;
    std::uint32_t seed_ = 1;
    std::uint64_t draws_ = 0;
};

}  // namespace platform
