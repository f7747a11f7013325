// Rounding of the bassline's formulas: to the nearest integer with halves to even, as the instrument always
// rounded. Never std::round, which sends halves away from zero.
#pragma once

#include <cmath>
#include <limits>

// Round(v) as an int; NaN gives 0 and values beyond the int range saturate, so no conversion is undefined.
inline int RoundToInt(double v) {
    const double r = std::nearbyint(v);
    if (!(r == r))
        return 0;
    if (r >= 2147483647.0)
        return std::numeric_limits<int>::max();
    if (r <= -2147483648.0)
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

// Round(v) for |v| < 2^51 without a library call: adding and taking away 1.5 * 2^52 leaves v rounded to an
// integer by the FPU's own rounding, which is to nearest with halves to even, the same as std::nearbyint.
inline double RoundSmall(double v) {
    constexpr double kShift = 6755399441055744.0; // 1.5 * 2^52
    return (v + kShift) - kShift; // kept as written: IEEE arithmetic (no -ffast-math) may not fold it away
}
