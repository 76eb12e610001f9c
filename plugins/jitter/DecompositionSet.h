#pragma once
// The tail-fit and normalised-Q-scale analyzers of an analysis with the histogram of its
// decomposition and the bin settings of the TIE histograms made for it.
#include "plugins/jitter/Histogram.h"
#include "plugins/jitter/MJSQAnalyzer.h"
#include "plugins/jitter/NQScaleAnalyzer.h"
#include "plugins/jitter/SignalRecord.h"

#include <cstdint>

namespace osc::jitter {

class DecompositionSet {
public:
    MJSQAnalyzer GetMJSQAnalyzer() const { return mjsq; }
    NQScaleAnalyzer GetNQScaleAnalyzer() const { return nqScale; }

    MJSQAnalyzer mjsq;
    NQScaleAnalyzer nqScale;
    Histogram jitterHistogram;
    std::int32_t histogramBins = 0;
    std::int32_t histogramMode = 0;
};

// A histogram of the record's TIE with the set's bin count.
Histogram MakeTieHistogram(const DecompositionSet& set, const SignalRecord& record);
// As MakeTieHistogram, with the window length of the set's histogram added.
Histogram MakeTieHistogramWithTotal(const DecompositionSet& set, const SignalRecord& record);
// One of the two by the set's mode (1: with the total), from a private copy of the record.
Histogram MakeTieHistogramByMode(const DecompositionSet& set, const SignalRecord& record);

} // namespace osc::jitter
