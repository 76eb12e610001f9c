// Writes seeded inputs of the decomposition steps with this library's results, for
// tests/plugins/jitter/jitter_decomposition_xcheck.py to recompute with numpy.
// Usage: jitter_decomposition_xcheck_tool <output folder>
#include "plugins/jitter/NQScale.h"
#include "plugins/jitter/QScale.h"
#include "plugins/jitter/SpectrumAnalyzer.h"
#include "plugins/jitter/TailFitBer.h"
#include "tests/plugins/jitter/xcheck_write.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

bool Write(const std::string& path, const std::vector<double>& v)
{
    return osc::jitter::xcheck::WriteColumn(path, v);
}

bool WriteAll(const std::string& dir)
{
    using namespace osc::jitter;
    std::mt19937 rng(41);
    std::normal_distribution<double> noise(0.0, 0.05);

    // Sine-modulated TIE with noise: periodic and random parts.
    std::vector<double> b(3000);
    for (std::size_t i = 0; i < b.size(); ++i) {
        b[i] = 0.7 * std::sin(2 * M_PI * i / 64.0) + 0.2 * std::sin(2 * M_PI * i / 9.5) + noise(rng);
    }
    std::vector<double> a = b;
    std::vector<double> bCopy = b;
    float pj = 0;
    float rj = 0;
    SpectrumAnalyzer::AnalyzeTieSpectrum(a, bCopy, pj, rj, 0.3f);
    bool ok = Write(dir + "/spectrum_in.txt", b) && Write(dir + "/spectrum_out.txt", {pj, rj, 0.3});

    // Dual-Dirac tails (d = 2, sigma = 0.7, w = 0.05) out to 5 sigma.
    std::vector<double> cl;
    std::vector<double> cr;
    for (int j = 0; j < 110; ++j) {
        const double x = (j + 1) * 0.05;
        const double tail = 0.25 * std::erfc((x - 2.0) / 0.7 / std::sqrt(2.0)) + 0.25 * std::erfc((x + 2.0) / 0.7 / std::sqrt(2.0));
        cl.push_back(tail);
        cr.push_back(tail * 1.1 > 0.5 ? tail : tail * 1.1);
    }
    float dj = 0;
    float qrj = 0;
    std::vector<float> ql;
    std::vector<float> qr;
    QScale::QScaleRjDj(cl, 40, cr, 38, 0.05f, dj, qrj, ql, qr);
    ok = ok && Write(dir + "/cl.txt", cl) && Write(dir + "/cr.txt", cr) && Write(dir + "/qscale_out.txt", {dj, qrj});

    // Total jitter table on the fitted branch.
    const Parabola left{-0.07, 0.05, -0.4};
    const Parabola right{-0.04, -0.02, -0.3};
    std::vector<double> measured{-0.3, -0.6, -1.0, -1.5, -2.1};
    std::vector<double> el;
    std::vector<double> er;
    const std::vector<double> table = TailFitBer::TjTable(measured, left, measured, right, 0.1f, el, er);
    ok = ok && Write(dir + "/tj_table.txt", table);

    // NQ-scale total jitter is the TIE's peak-to-peak.
    std::vector<double> tie(5000);
    std::normal_distribution<double> gauss(0.0, 1.0);
    for (double& v : tie) v = gauss(rng);
    const DecompositionResult nq = NQScale::NQScaleDecompose(tie, 0.02f);
    ok = ok && Write(dir + "/nq_tie.txt", tie) && Write(dir + "/nq_out.txt", {nq.tj});
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    return osc::jitter::xcheck::RunTool(argc, argv, WriteAll);
}
