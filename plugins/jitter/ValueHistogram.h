#pragma once
// Counting a list of values over equal bins that start at the smallest value, with an
// optional centred moving average of the counts.
#include <vector>

namespace osc::jitter {

// The values that are not NaN, in order.
std::vector<double> DropNaN(const std::vector<double>& values);

// Counts (as doubles) over ceil((max - min) / width) bins from the smallest value; a value
// at or above min + bins * width is not counted. One 0 for no values; one 0 per value when
// the values do not span a whole bin.
std::vector<double> ValueHistogram(const std::vector<double>& values, bool smooth, float width);

// Centred moving average over 2 * halfWidth + 1 values, the window shrinking towards both
// ends so it stays centred (the end values are kept).
std::vector<double> SmoothCounts(const std::vector<double>& values, int halfWidth);

} // namespace osc::jitter
