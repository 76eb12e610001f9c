#pragma once
// The time-interval error of a record (edge time minus ideal clock time, samples), its
// per-UI series and, for data, the split into the part that repeats with the test pattern
// (data-dependent jitter with its inter-symbol interference and duty-cycle distortion)
// and the rest.
#include "plugins/jitter/JitterCurve.h"
#include "plugins/jitter/SignalRecord.h"

#include <cstdint>
#include <vector>

namespace osc::jitter {

struct PatternSplit {
    float ddj = 0.0f;
    float dcd = 0.0f;
    float isi = 0.0f;
    std::vector<double> perUi;     // the TIE interpolated across UIs without a real edge
    std::vector<double> residual;  // the TIE less its pattern average, interpolated alike
    std::vector<double> atEdges;   // the TIE at the real edges
};

class TimeIntervalError {
public:
    // True when tie, tiePerUi and residualPerUi were replaced (and the TIE accumulated).
    static bool ComputeTieCore(SignalRecord& record);

    static std::vector<double> TieDifference(const std::vector<double>& a, const std::vector<double>& b);
    // Subtracts the single-precision mean; an empty list is left alone.
    static void RemoveMean(std::vector<double>& values);
    // Pattern average over whole periods of length period at the real edges edgeIndex. A
    // TIE shorter than one period has no pattern part: figures 0, residual = TIE.
    static PatternSplit SplitPatternJitter(const std::vector<double>& tie, std::int32_t period,
                                           const std::vector<std::int32_t>& edgeIndex);
    static std::vector<double> InterpolateBetweenEdges(const std::vector<double>& values,
                                                       const std::vector<std::int32_t>& edgeIndex);
    // The value at each listed position, 0 elsewhere; positions outside are ignored.
    static std::vector<std::int32_t> KeepAtIndices(const std::vector<std::int32_t>& values,
                                                   const std::vector<std::int32_t>& positions);
    // TieDifference(a, b) at each position, NaN for a position outside it.
    static std::vector<float> TieAtEdges(const std::vector<double>& a, const std::vector<double>& b,
                                         const std::vector<std::int32_t>& positions);

    // The TIE per UI over time, in seconds.
    static JitterCurve TrendView(const SignalRecord& record);

    // Single-precision split over a period of 2 * halfPattern positions; returns the
    // residual at the listed edges.
    static std::vector<float> SplitPatternJitterFloat(const std::vector<float>& tie, std::int32_t halfPattern,
                                                      const std::vector<std::int32_t>& edges, float& ddj,
                                                      float& dcd, float& isi);
};

} // namespace osc::jitter
