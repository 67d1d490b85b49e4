// The runtime's one seeded random generator; the same seed gives the same run on every platform.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}
    void seed(uint64_t s) { engine_.seed(s); }

    // Uniform in [0, 1).
    double unit() { return static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform float in [min, max], as game code expects from a float range.
    float range(float min, float max) { return min + static_cast<float>(unit()) * (max - min); }
    // Uniform integer in [min, max) (max excluded); min when the range is empty.
    int range(int min, int max)
    {
        if (max <= min)
            return min;
        uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
        return static_cast<int>(min + static_cast<int64_t>(engine_() % span));
    }
    uint64_t next() { return engine_(); }

private:
    std::mt19937_64 engine_;
};

} // namespace engine
