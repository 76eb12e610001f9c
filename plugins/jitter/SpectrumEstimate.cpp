#include "plugins/jitter/SpectrumEstimate.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace osc::jitter {

namespace {

constexpr double kPi = 3.14159265358979323846;
// 10 log10(50) and 20 log10(50), rounded to single precision.
constexpr double kLog50 = 16.989699602127075;
constexpr double kLog50Twice = 33.97939920425415;

double scaleAmplitude(double amplitude, int scale) {
    const double db = 20.0 * std::log10(amplitude);
    switch (scale) {
    case ScaleDbm:
        return db - kLog50 + 30.0;
    case ScaleDbuW:
        return db - kLog50 + 60.0;
    case ScaleDbmV:
        return db + 60.0;
    case ScaleDbuV:
        return db + 120.0;
    case ScaleDbmA:
        return db - kLog50Twice + 60.0;
    case ScaleDbuA:
        return db - kLog50Twice + 120.0;
    default:
        return amplitude;
    }
}

double power(const std::complex<double>& v) {
    return v.real() * v.real() + v.imag() * v.imag();
}

} // namespace

WindowedBins SegmentSpectrum(const std::vector<double>& x, int windowType, int L) {
    WindowedBins out;
    if (L < 2 || x.size() < static_cast<size_t>(L)) {
        return out;
    }
    const std::vector<float> w = MakeWindow(L, windowType);
    std::vector<double> y(L);
    float sum = 0.0f;
    for (int i = 0; i < L; ++i) {
        y[i] = x[i] * static_cast<double>(w[i]);
        sum += w[i];
    }
    const std::vector<double> padded = PadToPowerOfTwo(y, L);
    ComplexList values(padded.size());
    for (size_t i = 0; i < padded.size(); ++i) {
        values[i] = {static_cast<double>(static_cast<float>(padded[i])), 0.0};
    }
    out.windowSum = static_cast<double>(sum);
    out.bins = ForwardFft(values);
    return out;
}

std::vector<double> EstimateSpectrum(const std::vector<double>& x, int windowType, int form, int L, int scale,
                                     int phaseForm, float p) {
    const WindowedBins segment = SegmentSpectrum(x, windowType, L);
    if (segment.bins.empty()) {
        return {};
    }
    const size_t h = static_cast<size_t>(L / 2);
    const ComplexList bins(segment.bins.begin(), segment.bins.begin() + h);
    const double w = segment.windowSum;

    switch (form) {
    case FormPower:
        return PowerSpectrumDb(bins, 2, w);
    case FormPowerDensity:
        return PowerDensityDb(bins, 2, p, static_cast<float>(w));
    case FormRealPart:
    case FormImaginaryPart: {
        std::vector<double> out(h);
        for (size_t k = 0; k < h; ++k) {
            const double part = form == FormRealPart ? bins[k].real() : bins[k].imag();
            out[k] = 2.0 * part / w;
        }
        return out;
    }
    case FormPhase:
        return PhaseSpectrum(bins, phaseForm, p);
    default: {
        std::vector<double> out = AmplitudeSpectrum(bins, 2, static_cast<float>(w));
        for (double& a : out) {
            a = scaleAmplitude(a, scale);
        }
        return out;
    }
    }
}

std::vector<double> AmplitudeSpectrum(const ComplexList& bins, int k, float s) {
    const float factor = std::sqrt(static_cast<float>(2 * k) / (s * s));
    std::vector<double> out(bins.size());
    for (size_t i = 0; i < bins.size(); ++i) {
        out[i] = std::hypot(bins[i].real(), bins[i].imag()) * static_cast<double>(factor);
    }
    return out;
}

std::vector<double> PowerSpectrumDb(const ComplexList& bins, int k, double s) {
    std::vector<double> out(bins.size());
    for (size_t i = 0; i < bins.size(); ++i) {
        out[i] = 10.0 * std::log10(static_cast<double>(2 * k) * power(bins[i]) / (s * s) * 10.0);
    }
    return out;
}

std::vector<double> PowerDensityDb(const ComplexList& bins, int k, float r, float s) {
    const double rd = static_cast<double>(r);
    const double sd = static_cast<double>(s);
    std::vector<double> out(bins.size());
    for (size_t i = 0; i < bins.size(); ++i) {
        out[i] = 10.0 * std::log10(static_cast<double>(2 * k) * power(bins[i]) / (sd * sd) * 10.0 / rd);
    }
    return out;
}

std::vector<double> PhaseSpectrum(const ComplexList& bins, int phaseForm, float step) {
    std::vector<double> out(bins.size());
    if (phaseForm == PhaseRadiansForm || phaseForm == PhaseGroupDelayForm) {
        for (size_t i = 0; i < bins.size(); ++i) {
            out[i] = std::atan2(bins[i].imag(), bins[i].real());
        }
        if (phaseForm == PhaseGroupDelayForm && !out.empty()) {
            // Walk backwards so each difference still sees the previous bin's phase.
            const double span = static_cast<double>(step) * 2.0 * kPi;
            for (size_t i = out.size() - 1; i > 0; --i) {
                out[i] = -(out[i] - out[i - 1]) / span;
            }
            out[0] = 0.0;
        }
        return out;
    }
    for (size_t i = 0; i < bins.size(); ++i) {
        out[i] = std::atan2(bins[i].imag(), bins[i].real()) * 180.0 / kPi;
    }
    return out;
}

std::vector<float> PhaseDegrees(const std::vector<std::complex<float>>& values) {
    std::vector<float> out(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const float angle = std::atan2(values[i].imag(), values[i].real());
        out[i] = static_cast<float>(static_cast<double>(angle) * 180.0 / kPi);
    }
    return out;
}

bool ScaleByPowerOfTwo(const std::vector<float>& source, std::vector<float>& destination, int a, int b) {
    // The destination is cleared first; keep the values if the caller passed one list twice.
    const std::vector<float> copy = &source == &destination ? source : std::vector<float>{};
    const std::vector<float>& src = &source == &destination ? copy : source;
    destination.assign(src.size(), 0.0f);
    if (a == 0) {
        destination = src;
        return false;
    }
    const double factor = std::pow(2.0, static_cast<double>(b) - static_cast<double>(a));
    for (size_t i = 0; i < src.size(); ++i) {
        destination[i] = static_cast<float>(static_cast<double>(src[i]) * factor);
    }
    return true;
}

std::vector<float> UpsampleLinear(const std::vector<float>& values, int first, int n, int count) {
    if (n < 1 || first < 0 || static_cast<std::int64_t>(first) + n > static_cast<std::int64_t>(values.size())) {
        return {};
    }
    const std::int64_t length = static_cast<std::int64_t>(count) * (n - 1) + 1;
    if (length < 0) {
        throw std::length_error("UpsampleLinear: negative result length");
    }
    if (length == 0) {
        return {};
    }
    std::vector<float> out(static_cast<size_t>(length));
    const float* v = values.data() + first;
    const float fcount = static_cast<float>(count);
    for (int j = 0; j + 1 < n && count > 0; ++j) {
        const float step = (v[j + 1] - v[j]) / fcount;
        for (int i = 0; i < count; ++i) {
            out[static_cast<size_t>(j) * count + i] = std::fmaf(static_cast<float>(i), step, v[j]);
        }
    }
    out[static_cast<size_t>(length - 1)] = v[n - 1];
    return out;
}

std::vector<std::vector<float>> ReshapeRows(const std::vector<double>& values, std::uint32_t rows,
                                            std::uint32_t columns) {
    std::vector<std::vector<float>> out(rows, std::vector<float>(columns, 0.0f));
    if (columns == 0) {
        return out;
    }
    const std::uint64_t places = static_cast<std::uint64_t>(rows) * columns;
    const std::uint64_t filled = std::min<std::uint64_t>(places, values.size());
    for (std::uint64_t b = 0; b < filled; ++b) {
        out[b / columns][b % columns] = static_cast<float>(values[b]);
    }
    return out;
}

} // namespace osc::jitter
