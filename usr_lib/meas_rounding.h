#pragma once
#include "base/MeasStatistics.h"

// Rounds measurement readings to the text the formatter shows before they enter the
// statistics, so that the histogram counts the values the user sees.

// The reading as formatted (no unit, unity multiplier, at most 20 characters) and read back.
float meas_display_round(float value, int digits, int digits2, bool flag);
// The statistics' links: the rounding above.
osc::MeasStatisticsLinks meas_statistics_rounding();
// Connects the rounding to every MeasStatistics record (called once at start-up).
void install_meas_statistics_rounding();
