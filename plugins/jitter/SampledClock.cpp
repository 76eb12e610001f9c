#include "plugins/jitter/SampledClock.h"

#include <algorithm>
#include <cmath>

namespace osc::jitter {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

std::int64_t InitialPhaseIndex(float ui) { return static_cast<std::int64_t>(ui * 0.5f + 0.5f); }

} // namespace

bool SampledClock::InitialPhase(const std::vector<float>& norm, float ui)
{
    const std::int64_t k = InitialPhaseIndex(ui);
    return k >= 0 && static_cast<std::size_t>(k) < norm.size() && norm[static_cast<std::size_t>(k)] >= 0.0f;
}

bool SampledClock::Start(const float* samples, std::int64_t n, float ui, std::vector<float>& norm, float& theta0)
{
    if (samples == nullptr || n < 1) return false;
    const std::int64_t k = InitialPhaseIndex(ui);
    if (!(ui > 0.0f) || k >= n) return false;
    const auto [mnIt, mxIt] = std::minmax_element(samples, samples + n);
    const float mid = (*mxIt + *mnIt) * 0.5f;
    const float half = (*mxIt - *mnIt) * 0.5f;
    // A flat record has no phase to lock to.
    if (!(half > 0.0f)) return false;
    norm.resize(static_cast<std::size_t>(n));
    for (std::int64_t i = 0; i < n; ++i) norm[static_cast<std::size_t>(i)] = (samples[i] - mid) / half;
    theta0 = std::asin(std::clamp(norm[0], -1.0f, 1.0f));
    if (!InitialPhase(norm, ui)) theta0 = static_cast<float>(kPi - static_cast<double>(theta0));
    return true;
}

std::vector<double> SampledClock::SampledPllClock(const float* samples, std::int64_t n, float sampleRate, float ui,
                                                  float naturalFrequency, float damping)
{
    std::vector<double> out(static_cast<std::size_t>(std::max<std::int64_t>(n, 0)), 0.0);
    std::vector<float> norm;
    float theta = 0.0f;
    if (!Start(samples, n, ui, norm, theta)) return out;
    out[0] = std::sin(theta);

    // Lag-lead loop filter by the bilinear transform (kept as the loop was designed:
    // tau2 carries a -1 and the detector value is weighted by 1/b0).
    const float tau1 = 1.0f / (naturalFrequency * naturalFrequency);
    const float tau2 = 2.0f * damping / naturalFrequency - 1.0f;
    const float t = 1.0f / sampleRate;
    const float den = t + 2.0f * tau1;
    const float b0 = (t + 2.0f * tau2) / den;
    const float b1 = (t - 2.0f * tau2) / den;
    const float a = (2.0f * tau1 - t) / den;
    // A loop without a usable filter (natural frequency 0, say) would run on infinities.
    if (!std::isfinite(b0) || !std::isfinite(b1) || !std::isfinite(a) || b0 == 0.0f) return out;

    const double freeRun = kTwoPi * static_cast<double>(sampleRate) / (2.0 * static_cast<double>(ui));
    float u = 0.0f;
    float pdPrev = 0.0f;
    for (std::int64_t i = 1; i <= n - 2; ++i) {
        theta = static_cast<float>(static_cast<double>(theta)
                                   + (static_cast<double>(u) + freeRun) * static_cast<double>(t));
        if (theta > kTwoPi) theta = static_cast<float>(static_cast<double>(theta) - kTwoPi);
        out[static_cast<std::size_t>(i)] = std::sin(theta);
        const auto pd = static_cast<float>(static_cast<double>(norm[static_cast<std::size_t>(i - 1)])
                                           * out[static_cast<std::size_t>(i - 1)]);
        u = pd / b0 + a * u + b1 * pdPrev;
        pdPrev = pd;
    }
    return out;
}

std::vector<float> SampledClock::SampledPllClockFirstOrder(const std::vector<float>& samples, float sampleRate,
                                                           float ui, float k)
{
    const auto n = static_cast<std::int64_t>(samples.size());
    std::vector<float> out(samples.size(), 0.0f);
    std::vector<float> norm;
    float theta = 0.0f;
    if (!Start(samples.data(), n, ui, norm, theta)) return out;
    out[0] = std::sin(theta);
    const float w = 1.0f / k;
    const float freeRun = static_cast<float>(kTwoPi) * sampleRate / (2.0f * ui);
    float u = 0.0f;
    for (std::int64_t i = 1; i < n; ++i) {
        theta += (u + freeRun) / sampleRate;
        // Wrapping changes no sine value but keeps the phase precise over long records.
        if (theta > static_cast<float>(kTwoPi)) theta -= static_cast<float>(kTwoPi);
        out[static_cast<std::size_t>(i)] = std::sin(theta);
        const float pd = norm[static_cast<std::size_t>(i - 1)] * out[static_cast<std::size_t>(i - 1)];
        u = w * pd + (1.0f - w) * u;
    }
    return out;
}

std::vector<float> SampledClock::SampledPllClockFiltered(const std::vector<float>& samples,
                                                         const std::vector<std::vector<float>>& coefficients,
                                                         float sampleRate, float ui)
{
    const auto n = static_cast<std::int64_t>(samples.size());
    std::vector<float> out(samples.size(), 0.0f);
    std::vector<float> norm;
    float theta = 0.0f;
    if (coefficients.size() < 2 || coefficients[0].size() != coefficients[1].size()) return out;
    if (!Start(samples.data(), n, ui, norm, theta)) return out;
    out[0] = std::sin(theta);
    const std::vector<float>& A = coefficients[0];
    const std::vector<float>& B = coefficients[1];
    const auto m = static_cast<std::int64_t>(A.size());

    std::vector<float> y(samples.size(), 0.0f);
    std::vector<float> pd(samples.size(), 0.0f);
    const float freeRun = static_cast<float>(kTwoPi) * sampleRate / (2.0f * ui);
    for (std::int64_t j = 1; j <= n - 2; ++j) {
        theta += (y[static_cast<std::size_t>(j - 1)] + freeRun) / sampleRate;
        if (theta > static_cast<float>(kTwoPi)) theta -= static_cast<float>(kTwoPi);
        out[static_cast<std::size_t>(j)] = std::sin(theta);
        pd[static_cast<std::size_t>(j)] = norm[static_cast<std::size_t>(j - 1)] * out[static_cast<std::size_t>(j - 1)];
        float acc = 0.0f;
        for (std::int64_t k = 1; k <= m - 2 && k <= j; ++k) {
            acc += A[static_cast<std::size_t>(k)] * y[static_cast<std::size_t>(j - k)];
        }
        for (std::int64_t k = 0; k <= m - 2 && k <= j; ++k) {
            acc += B[static_cast<std::size_t>(k)] * pd[static_cast<std::size_t>(j - k)];
        }
        y[static_cast<std::size_t>(j)] = acc;
    }
    return out;
}

std::vector<float> SampledClock::IdealClockWave(const std::vector<float>& edges, float ui)
{
    std::vector<float> wave;
    const std::size_t n = edges.size();
    if (n < 2 || !(ui > 0.0f)) return wave;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        std::size_t k = i + 1;
        float a = edges[k] - edges[i];
        if (a < 0.5f * ui) {
            while (k < n && edges[k] - edges[i] < 0.5f * ui) ++k;
            if (k >= n) continue;
            a = edges[k] - edges[i];
        }
        const auto c = static_cast<std::int32_t>(a / ui + 0.5f);
        const float p = a / static_cast<float>(c);
        const auto stretch = static_cast<std::int64_t>(edges[k]) - static_cast<std::int64_t>(edges[i]);
        for (std::int64_t j = 0; j < stretch; ++j) {
            wave.push_back(static_cast<float>(std::sin(static_cast<double>(j) * kTwoPi / static_cast<double>(p))));
        }
    }
    return wave;
}

std::vector<double> SampledClock::ZeroCrossings(const std::vector<double>& oscillator)
{
    std::vector<double> crossings;
    // The last value is not an oscillator output (left 0 by the loop).
    const std::size_t n = oscillator.size() > 0 ? oscillator.size() - 1 : 0;
    for (std::size_t i = 1; i < n; ++i) {
        const double a = oscillator[i - 1];
        const double b = oscillator[i];
        if ((a < 0.0 && b >= 0.0) || (a > 0.0 && b <= 0.0)) {
            crossings.push_back(static_cast<double>(i - 1) + a / (a - b));
        }
    }
    return crossings;
}

std::vector<double> SampledClock::ClockAtEdges(const std::vector<double>& crossings, const std::vector<double>& edges,
                                               float ui)
{
    std::vector<double> clock;
    if (crossings.empty() || edges.empty() || !(ui > 0.0f)) return clock;
    const double period = static_cast<double>(ui);

    // Nearest crossing to t, walking forward from the previous one.
    auto nearest = [&](double t, std::size_t& k) {
        while (k + 1 < crossings.size() && std::abs(crossings[k + 1] - t) <= std::abs(crossings[k] - t)) ++k;
        return crossings[k];
    };

    // The loop's static phase offset: circular mean of edge minus nearest crossing.
    double sx = 0.0;
    double sy = 0.0;
    std::size_t k = 0;
    for (double e : edges) {
        const double phase = kTwoPi * (e - nearest(e, k)) / period;
        sx += std::cos(phase);
        sy += std::sin(phase);
    }
    const double offset = std::atan2(sy, sx) / kTwoPi * period;

    clock.reserve(edges.size());
    k = 0;
    for (double e : edges) clock.push_back(nearest(e - offset, k) + offset);
    return clock;
}

} // namespace osc::jitter
