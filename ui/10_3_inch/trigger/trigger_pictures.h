#pragma once
// The folder of the trigger views' pictures.
#define TRIGGER_PICTURES "/run/media/mmcblk0p7/oscillograph/picture_suc//trigger/"
#include <cstdint>
// The 6.4 ns counts of the timing types' times, 6.4 ns to 10 s.
inline constexpr double kTimeCountNs = 6.4;
inline constexpr std::int64_t kMaxTimeCounts = 1562500000;
