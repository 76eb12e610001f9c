#pragma once
// Clock models that run on the samples themselves: a simulated phase-locked loop whose
// sine oscillator (period two UIs, so it passes zero once per UI) locks to the data, in
// three loop-filter variants, and an unlocked reference sine per UI between edges.
#include <cstdint>
#include <vector>

namespace osc::jitter {

class SampledClock {
public:
    // Second-order loop with a lag-lead filter set by natural frequency and damping. n
    // values; the last stays 0.
    static std::vector<double> SampledPllClock(const float* samples, std::int64_t n, float sampleRate, float ui,
                                               float naturalFrequency, float damping);
    // First-order loop with error weight 1/k per sample.
    static std::vector<float> SampledPllClockFirstOrder(const std::vector<float>& samples, float sampleRate,
                                                        float ui, float k);
    // Loop filter given as feedback (A, added) and feed-forward (B) coefficients of equal
    // length. n values; the last stays 0.
    static std::vector<float> SampledPllClockFiltered(const std::vector<float>& samples,
                                                      const std::vector<std::vector<float>>& coefficients,
                                                      float sampleRate, float ui);
    // A sine restarting at phase 0 at every edge, one period per UI.
    static std::vector<float> IdealClockWave(const std::vector<float>& edges, float ui);
    // True when the normalised signal is at or above mid half a UI after the start (the
    // start lies on the rising side of the sine).
    static bool InitialPhase(const std::vector<float>& norm, float ui);

    // Times of the oscillator's zero crossings (linear between samples), one per UI.
    static std::vector<double> ZeroCrossings(const std::vector<double>& oscillator);
    // The clock edge belonging to each edge: the oscillator crossing nearest to it after
    // the loop's mean phase offset (its circular mean over all edges) is taken out; the
    // offset is added back so the clock edges lie where the data edges lie on average.
    static std::vector<double> ClockAtEdges(const std::vector<double>& crossings, const std::vector<double>& edges,
                                            float ui);

    // The oscillator's start: normalised samples and the start phase; false when the
    // record is too short or flat for a phase.
    static bool Start(const float* samples, std::int64_t n, float ui, std::vector<float>& norm, float& theta0);
};

} // namespace osc::jitter
