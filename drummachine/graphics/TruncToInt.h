// Float to int conversion for the editor's pixel and tick mappings: truncates toward zero like a cast, but a
// value beyond the int range (a view stretched far out, a mapping of a degenerate area) is held at the
// range's ends instead of being undefined. Any thread.
#pragma once

#include <cmath>
#include <limits>

inline int TruncToInt(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}
