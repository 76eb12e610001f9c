#include "plugins/jitter/JitterAnalysis.h"
#include "plugins/jitter/NQScale.h"
#include "plugins/jitter/QScale.h"
#include "plugins/jitter/SpectrumAnalyzer.h"
#include "plugins/jitter/TailFit.h"
#include "plugins/jitter/TailFitBer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace osc::jitter {
namespace {

using Doubles = std::vector<double>;

double GaussTail(double z) { return 0.5 * std::erfc(z / std::sqrt(2.0)); }

TEST(JitterSpectrum, ShortAndMinimumLengths)
{
    SpectrumAnalyzer s;
    SignalRecord r;
    r.SetSampleRate(1e10f);
    r.uiSamples = 20.0f;
    r.pjThresholdPercent = 50.0f;
    r.residualPerUi.assign(1023, 0.3);
    r.tiePerUi = r.residualPerUi;
    const Doubles shortSpectrum = s.Analyze(r);
    ASSERT_EQ(shortSpectrum.size(), 1u);
    EXPECT_TRUE(std::isinf(shortSpectrum[0]) && shortSpectrum[0] < 0);
    EXPECT_EQ(s.Pj(), 0.0f);
    EXPECT_EQ(r.jitterResult.Rj(), 0.0f);

    r.residualPerUi.assign(1024, 0.0);
    r.tiePerUi.assign(1024, 0.0);
    const JitterCurve view = s.SpectrumView(r);
    ASSERT_EQ(view.series.at(0).size(), 1024u);
    EXPECT_NEAR(view.axisFirst, 1e10 / 20.0 / 2048, 1.0);
    EXPECT_EQ(view.xUnit, "Hz");
}

TEST(JitterSpectrum, SineLinesArePeriodicTheRestIsRandom)
{
    const double a = 0.8;
    Doubles sine(2047);
    for (std::size_t i = 0; i < sine.size(); ++i) sine[i] = a * std::sin(2 * M_PI * 8.0 * i / 2048.0);
    Doubles display = sine;
    Doubles residual = sine;
    float pj = 0.0f;
    float rj = 0.0f;
    SpectrumAnalyzer::AnalyzeTieSpectrum(display, residual, pj, rj, 0.5f);
    EXPECT_NEAR(pj, 2 * a, 0.02 * a);
    EXPECT_LT(rj, 0.01 * a);

    display = sine;
    residual = sine;
    SpectrumAnalyzer::AnalyzeTieSpectrum(display, residual, pj, rj, 0.0f);
    EXPECT_EQ(rj, 0.0f) << "threshold 0: every bin with a magnitude is a line";

    // Gaussian noise without lines is random jitter of its own RMS.
    Doubles noise(4096);
    unsigned state = 1;
    for (double& v : noise) {
        double s = 0;
        for (int k = 0; k < 12; ++k) {
            state = state * 1103515245u + 12345u;
            s += (state >> 8) / 16777216.0;
        }
        v = 0.3 * (s - 6.0);
    }
    Doubles noiseDisplay = noise;
    Doubles noiseResidual = noise;
    // A threshold above every line (f = 1) leaves everything random: rj is the RMS over
    // all N = 8192 points, half of them padding.
    SpectrumAnalyzer::AnalyzeTieSpectrum(noiseDisplay, noiseResidual, pj, rj, 1.0f);
    double sum2 = 0;
    for (double v : noise) sum2 += v * v;
    EXPECT_NEAR(rj, std::sqrt(sum2 / 8192.0), 1e-4);
    EXPECT_EQ(pj, 0.0f);
}

// Tail probabilities of a dual-Dirac Gaussian at +-d, entry j at distance (j + 1) w.
Doubles Tail(double d, double sigma, double w, int n)
{
    Doubles c(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        const double x = (j + 1) * w;
        c[static_cast<std::size_t>(j)] = 0.5 * GaussTail((x - d) / sigma) + 0.5 * GaussTail((x + d) / sigma);
    }
    return c;
}

TEST(QScale, RandomAndDeterministicJitterFromTheTails)
{
    struct Case {
        double d;
        double sigma;
    } cases[] = {{0.0, 1.0}, {3.0, 0.5}, {5.0, 1.0}};
    for (const auto& c : cases) {
        const double w = 0.1;
        // Out to 6 sigma: beyond it the error function's inverse loses accuracy.
        const int n = static_cast<int>((c.d + 6.0 * c.sigma) / w);
        const Doubles cl = Tail(c.d, c.sigma, w, n);
        const int peak = static_cast<int>(c.d / w);
        float dj = 0;
        float rj = 0;
        std::vector<float> ql;
        std::vector<float> qr;
        QScale::QScaleRjDj(cl, peak, cl, peak, static_cast<float>(w), dj, rj, ql, qr);
        EXPECT_NEAR(rj, c.sigma, 0.1 * c.sigma) << c.d;
        EXPECT_NEAR(dj, 2 * c.d, c.d == 0.0 ? 0.2 * c.sigma : 0.1 * 2 * c.d) << c.d;
        EXPECT_GT(qr.size(), cl.size());
        EXPECT_GE(qr.back(), QScale::kQEnd);
    }
}

TEST(QScale, ContinuationEndsAtTheTopOrAfterItsSteps)
{
    std::vector<float> q;
    QScale::Continue(q, 3.0f, 1.0f, 1.0f, 5.0f);
    EXPECT_EQ(q, (std::vector<float>{9, 10, 11}));
    q.clear();
    QScale::Continue(q, 3.0f, 1.0f, 0.0f, 5.0f);
    EXPECT_EQ(q.size(), static_cast<std::size_t>(QScale::kMaxSteps));
    q.clear();
    QScale::Continue(q, 3.0f, 1.0f, -1.0f, 0.0f);  // never positive
    EXPECT_TRUE(q.empty());
    q.clear();
    QScale::Continue(q, 3.0f, 1.0f, std::numeric_limits<float>::infinity(), 0.0f);
    EXPECT_EQ(q.size(), 1u);
}

TEST(TailFitBer, ExtendedCurvesAndTotalJitter)
{
    const Doubles curve{-0.3, -1, -2};
    EXPECT_EQ(TailFitBer::ExtendTailCurve(curve, 3, Parabola{-1, 0, 0}, 1.0f).size(), 4u);
    EXPECT_EQ(TailFitBer::ExtendTailCurve(curve, 3, Parabola{0, 0, -1}, 1.0f).size(), 3u + 5001u);

    const Doubles measured{-0.3, -1.0, -2.0, -3.2};
    Doubles el;
    Doubles er;
    const Parabola p{-0.05, 0, 0};
    const Doubles table = TailFitBer::TjTable(measured, p, measured, p, 1.0f, el, er);
    EXPECT_NEAR(table[12], 2 * std::sqrt(12 / 0.05), 1e-9);
    EXPECT_NEAR(table[3], 2 * std::sqrt(3 / 0.05), 1e-9);
    // Levels 1 and 2 from the measured curves: first entries below -1 and -2.
    EXPECT_DOUBLE_EQ(table[1], 2 * 2.0);
    EXPECT_DOUBLE_EQ(table[2], 2 * 3.0);
    EXPECT_FLOAT_EQ(TailFitBer::TailFitTjAtBer(measured, p, measured, p, 1.0f, el, er), 30.983868f);
}

TEST(TailFitBer, BathtubRows)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto row = [](const Doubles& left, const Doubles& right, float span) {
        return TailFitBer::BuildBathtubRow(left, right, span, 1.0f).at(0);
    };
    auto same = [](const std::vector<float>& a, const std::vector<float>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
        }
        return true;
    };
    EXPECT_TRUE(same(row({-0.3, -1, -2}, {-0.3, -1}, 10),
                     {-0.3f, -1, nan, nan, nan, nan, nan, -2, -1, -0.3f}));
    const Doubles eight{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_TRUE(same(row(eight, eight, 10), {1, 2, 3, 4, 5, 5, 4, 3, 2, 1}));
    EXPECT_TRUE(same(row(eight, {10, 20, 30}, 10), {10, 20, 30, 7, 6, 5, 4, 3, 2, 1}));
    // Odd row, right curve of count div 2 values, left longer: the middle slot is NaN.
    EXPECT_TRUE(same(row(eight, {10, 20, 30, 40}, 9), {10, 20, 30, 40, nan, 4, 3, 2, 1}));
    EXPECT_TRUE(row(eight, eight, 0).empty());
}

std::vector<TieBin> TwoGaussianHistogram(double d, double sigma, double w, double total, int bins)
{
    std::vector<TieBin> h;
    const double start = -0.5 * bins * w;
    for (int i = 0; i < bins; ++i) {
        const double lo = start + i * w;
        const double hi = lo + w;
        double p = 0;
        for (double m : {-d, d}) p += 0.5 * (GaussTail((lo - m) / sigma) - GaussTail((hi - m) / sigma));
        h.push_back(TieBin{lo, static_cast<std::int32_t>(std::llround(total * p))});
    }
    return h;
}

TEST(TailFit, WorkingBinsAndTrimming)
{
    std::vector<TieBin> bins;
    for (int i = 0; i < 501; ++i) bins.push_back(TieBin{i * 1.0, i});
    const auto merged = TailFit::WorkingBins(bins, 2.0f);
    ASSERT_EQ(merged.size(), 250u);
    EXPECT_EQ(merged[3].count, 6 + 7);
    EXPECT_EQ(merged[3].position, 7 * 2.0);
    bins.resize(1001, TieBin{0, 0});
    for (int i = 0; i < 1001; ++i) bins[static_cast<std::size_t>(i)] = TieBin{i * 1.0, 1};
    const auto third = TailFit::WorkingBins(bins, 1.0f);
    ASSERT_EQ(third.size(), 333u);
    EXPECT_EQ(third[0].position, 2.0);

    std::vector<int> tail(40, 5);
    tail[20] = tail[21] = 0;
    TailFit::TrimTail(tail);
    EXPECT_EQ(tail.size(), 20u);
    std::vector<int> thirty(30, 5);
    thirty[20] = thirty[21] = 0;
    TailFit::TrimTail(thirty);
    EXPECT_EQ(thirty.size(), 30u);
    EXPECT_EQ(thirty[20], 1) << "a gap inside the tail becomes 1";
    std::vector<int> gaps{4, 0, 3, 0, 0};
    TailFit::TrimTail(gaps);
    EXPECT_EQ(gaps, (std::vector<int>{4, 1, 3}));
}

TEST(TailFit, TooFewBinsOrShortTailsFail)
{
    const auto h29 = TwoGaussianHistogram(0.0, 1.0, 0.4, 1e6, 29);
    const DecompositionResult r29 = TailFit::TailFitDecompose(h29, 1.0f, 20.0f);
    EXPECT_FALSE(r29.success);
    EXPECT_TRUE(std::isnan(r29.tj));
    EXPECT_TRUE(r29.bathtub.empty());
    const auto h30 = TwoGaussianHistogram(0.0, 1.0, 0.4, 1e6, 30);
    EXPECT_EQ(TailFit::TailFitDecompose(h30, 1.0f, 20.0f).tj, 0.0f) << "30 bins proceed to the tail check";

    std::vector<TieBin> negative;
    for (int i = 0; i < 40; ++i) negative.push_back(TieBin{-40.0 + i, 10});
    const DecompositionResult r = TailFit::TailFitDecompose(negative, 1.0f, 20.0f);
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.dj, 0.0f);
}

TEST(TailFit, TwoGaussianTotalJitterAtBer)
{
    struct Case {
        double d;
        double sigma;
    } cases[] = {{0.0, 1.0}, {3.0, 1.0}};
    for (const auto& c : cases) {
        const auto h = TwoGaussianHistogram(c.d, c.sigma, 0.1, 1e9, 300);
        SignalRecord r;
        r.SetSampleRate(1.0f);
        r.uiSamples = 40.0f;
        r.tieHistogram = h;
        MJSQAnalyzer mjsq;
        mjsq.Analyze(r);
        const double expected = 2 * c.d + 14.07 * c.sigma;
        EXPECT_NEAR(mjsq.TjAtBer(), expected, 0.1 * expected) << c.d;
        EXPECT_EQ(r.jitterResult.TjAtBer(), mjsq.TjAtBer());
        ASSERT_EQ(mjsq.BathtubCurves().size(), 1u);
        EXPECT_EQ(mjsq.BathtubCurves()[0].size(), 400u) << "round(ui / w) entries";
        EXPECT_EQ(mjsq.QScaleCurves()[0].size(), 400u);
        EXPECT_GT(mjsq.Tj(), 2 * c.d);
    }
}

TEST(NQScale, SpreadChecksAndWidths)
{
    auto run = [](const Doubles& tie) { return NQScale::NQScaleDecompose(tie, 0.01f); };
    EXPECT_TRUE(std::isnan(run({-0.29, 0.0, 0.29}).tj));
    EXPECT_TRUE(std::isnan(run({-0.5, 0.0, 0.1}).tjAtBer));
    EXPECT_TRUE(std::isnan(run({}).tj)) << "an empty TIE list fails";
    Doubles twoLevels(1000, -1.0);
    twoLevels.insert(twoLevels.end(), 1000, 1.0);
    const DecompositionResult zeros = run(twoLevels);
    EXPECT_FALSE(zeros.success);
    EXPECT_EQ(zeros.tj, 0.0f);
    EXPECT_NEAR(NQScale::ParabolaWidths(ParabolaF{-0.05f, 0.0f, -0.301f})[12], 30.59f, 0.01f);
}

TEST(NQScale, GaussianTieGivesPeakToPeakAndTotalJitterAtBer)
{
    // Deterministic Gaussian-like TIE: quantiles of a unit Gaussian, 20001 values.
    Doubles tie;
    for (int i = -10000; i <= 10000; ++i) {
        const double p = (i + 10000.5) / 20001.0;
        // Inverse by bisection of the Gaussian tail.
        double lo = -8;
        double hi = 8;
        for (int k = 0; k < 60; ++k) {
            const double mid = 0.5 * (lo + hi);
            (1.0 - GaussTail(mid) < p ? lo : hi) = mid;
        }
        tie.push_back(0.5 * (lo + hi));
    }
    SignalRecord r;
    r.tie = tie;
    r.histResolution = 0.05f;
    NQScaleAnalyzer nq;
    nq.Analyze(r);
    EXPECT_FLOAT_EQ(nq.Tj(), static_cast<float>(tie.back() - tie.front()));
    // Extrapolated to 1e-12, beyond the spread of the 20001 values it was measured on.
    EXPECT_TRUE(std::isfinite(nq.TjAtBer()));
    EXPECT_GT(nq.TjAtBer(), nq.Tj());
    EXPECT_EQ(nq.Dj(), 0.0f);
    EXPECT_TRUE(nq.BathtubCurves().empty());
}

TEST(JitterAnalysisStages, SpectrumStageWritesTheRecord)
{
    JitterAnalysis a;
    a.Record().residualPerUi.assign(2000, 0.0);
    for (std::size_t i = 0; i < 2000; ++i) a.Record().residualPerUi[i] = std::sin(i * 0.3);
    a.Record().tiePerUi = a.Record().residualPerUi;
    a.Record().pjThresholdPercent = 50.0f;
    a.Record().uiSamples = 10.0f;
    a.ComputeSpectrum();
    EXPECT_NEAR(a.Record().jitterResult.Pj(), 2.0f, 0.25f);  // off-bin tone: some leakage
    EXPECT_EQ(a.GetSpectrumAnalyzer().Pj(), a.Record().jitterResult.Pj());
}

} // namespace
} // namespace osc::jitter
