#pragma once
#include <cstdint>

namespace qv {

// The general random generator: a 32-bit linear congruential generator.
// The game seeds it once from the clock; tests seed it with a fixed value.
class TRandom {
public:
    explicit TRandom(uint32_t seed = 0) : Seed(seed) {}

    // An integer in 0 .. Range - 1; 0 when Range <= 0.
    int32_t Random(int32_t range)
    {
        Next();
        if (range <= 0) return 0;
        return static_cast<int32_t>((static_cast<uint64_t>(Seed) * static_cast<uint32_t>(range)) >> 32);
    }

    // A double in [0, 1).
    double RandomFloat()
    {
        Next();
        return static_cast<double>(Seed) * (1.0 / 4294967296.0);
    }

    void Randomize(); // seeds from the clock

    uint32_t Seed;

private:
    void Next() { Seed = Seed * 0x08088405u + 1u; }
};

} // namespace qv
