#pragma once
// Records the measurement control shares with the measurement thread, the result area and
// remote control. Records are read whole under meas_engine_mutex.
#include "base/MeasStatistics.h"
#include "meas_lib/meas_types.h"

#include <cstdint>
#include <memory>
#include <vector>

constexpr std::uint8_t MEAS_NO_ITEM = 84;           // item cells beyond the count
constexpr std::uint8_t MEAS_NO_INDICATOR = 56;      // indicator cells: no measurement item
constexpr std::uint8_t MEAS_SOURCE_COUNT = 24;      // CH1..CH4, M1..M4, D0..D15
constexpr std::uint8_t MEAS_FIRST_DIGITAL = 8;
constexpr int MEAS_MAX_TILES = 21;                  // result tiles, shared with the readouts
constexpr int MEAS_SNAPSHOT_COUNT = 39;             // single-source items 0..38
constexpr int MEAS_TREND_SLOT = 21;
constexpr int MEAS_STATISTICS_RESERVE = 10000;
constexpr int MEAS_STATISTICS_UNLIMITED = -1;

// One displayed item with its running statistics.
struct stMeasureCustomParam {
    stMeasureCustomParam(std::uint8_t item_, std::uint8_t src1_, std::uint8_t src2_, bool integer, int limit);

    std::uint8_t item;
    std::uint8_t src1;
    std::uint8_t src2;
    std::uint8_t valid = 0;  // result of the last computation
    float value = 0;         // last valid value
    osc::MeasStatistics statistics;
};

// One pending change for the result area.
struct stMeasureCustomAction {
    std::uint8_t action;  // 1 added, 0 removed
    std::uint8_t item;
    std::uint8_t src1;
    std::uint8_t src2;
};

struct MeasSnapshotEntry {
    std::uint8_t item;
    std::uint8_t valid;
    float value;
};

// The one trend slot: points, extremes and summary as the measurement library gives them.
struct MeasTrend {
    std::uint8_t item = MEAS_NO_ITEM;
    std::uint8_t src1 = 0;
    std::uint8_t src2 = 0;
    std::uint8_t valid = 0;
    float summary = 0;
    std::vector<meas_cycle_entry> points;
    meas_cycle_entry first{};
    meas_cycle_entry second{};
};

using MeasItemList = std::vector<std::shared_ptr<stMeasureCustomParam>>;
using MeasActionList = std::vector<std::shared_ptr<stMeasureCustomAction>>;

struct MeasSourceState {
    bool measurable;
    bool digital;
};
