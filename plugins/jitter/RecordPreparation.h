#pragma once
// The checks a record passes before clock recovery, and the signal levels and settings
// copies the stages read from it.
#include "plugins/jitter/JitterSettings.h"
#include "plugins/jitter/SignalRecord.h"

#include <cstdint>

namespace osc::jitter {

class RecordPreparation {
public:
    // Shorter records are not worth analysing.
    static constexpr std::int32_t kMinSamples = 100;
    // Longer records are cut to this many samples.
    static constexpr std::int32_t kMaxSamples = 25000000;
    // Records whose samples vary less than this (sample units) carry no edges.
    static constexpr float kMinSpan = 10.0f;

    // Resets the accumulation after a settings change, then discards a too short record,
    // cuts a too long one, skips a flat one and finds the levels of the rest.
    static void Prepare(SignalRecord& record, JitterSettings& settings);
    // Drops the samples and every per-run result of a record too short to analyse.
    static void DiscardShortRecord(SignalRecord& record);
    // Top and base level from an amplitude histogram, the settings copies and the
    // effective sample rate.
    static void FindSignalLevels(SignalRecord& record, const JitterSettings& settings);
};

} // namespace osc::jitter
