#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

namespace qv {

// Any double to a 64-bit integer without undefined behaviour: NaN gives 0,
// values beyond the range (infinities included) saturate.
inline int64_t SafeToInt64(double v)
{
    if (std::isnan(v)) return 0;
    constexpr double lo = -9223372036854775808.0;
    constexpr double hi = 9223372036854775807.0;
    if (v <= lo) return std::numeric_limits<int64_t>::min();
    if (v >= hi) return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(v);
}

// The same into 32 bits.
inline int32_t SafeToInt32(double v)
{
    const int64_t w = SafeToInt64(v);
    if (w < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (w > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(w);
}

// Nearest integer, an exact half to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline int64_t Round(double v) { return SafeToInt64(std::nearbyint(v)); }
inline int32_t Round32(double v) { return SafeToInt32(std::nearbyint(v)); }

// Truncation toward zero.
inline int64_t Trunc(double v) { return SafeToInt64(std::trunc(v)); }
inline int32_t Trunc32(double v) { return SafeToInt32(std::trunc(v)); }

} // namespace qv
