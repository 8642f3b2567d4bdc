// Kavo's own random generator: splitmix64, a fixed and fully specified sequence, so that every
// random reordering, and every figure drawn from reorderings, is the same on every platform and
// compiler (unlike std::shuffle and the standard distributions, whose output the library
// chooses).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace calc {

class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : mState(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (mState += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // Uniform on 0..bound-1 (bound > 0), by rejection so that no value is favoured.
    std::uint64_t Below(std::uint64_t bound) {
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
        std::uint64_t value = 0;
        do {
            value = Next();
        } while (value >= limit);
        return value % bound;
    }

private:
    std::uint64_t mState;
};

// Fisher-Yates from the top with Kavo's own generator: every ordering equally likely.
inline void Shuffle(std::vector<std::size_t> &order, SplitMix64 &random) {
    for (std::size_t i = order.size(); i > 1; --i) {
        std::swap(order[i - 1], order[static_cast<std::size_t>(random.Below(i))]);
    }
}

} // namespace calc
