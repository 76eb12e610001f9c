// Writes random inputs of the histogram and the sample scaling together with this
// library's results, for tests/plugins/jitter/jitter_core_xcheck.py to recompute with
// numpy. Usage: jitter_core_xcheck_tool <output folder>
#include "plugins/jitter/Histogram.h"
#include "plugins/jitter/SampleFile.h"
#include "tests/plugins/jitter/xcheck_write.h"

#include <random>
#include <string>
#include <vector>

namespace {

using osc::jitter::Histogram;
using osc::jitter::xcheck::Digits;
using osc::jitter::xcheck::WriteColumn;

bool WriteFloats(const std::string& path, const std::vector<float>& v)
{
    return WriteColumn(path, v, Digits::Float);
}

bool WriteAll(const std::string& dir)
{
    std::mt19937 rng(20260101);
    bool ok = true;

    // Histograms of random data: several shapes and bin counts.
    struct Shape {
        const char* name;
        std::int32_t bins;
        std::size_t n;
    } shapes[] = {{"normal", 100, 50000}, {"uniform", 37, 20000}, {"bimodal", 256, 100000}, {"few", 7, 25}};
    std::normal_distribution<float> normal(3.0f, 2.0f);
    std::uniform_real_distribution<float> uniform(-5.0f, 11.0f);
    for (const auto& s : shapes) {
        std::vector<float> data(s.n);
        for (std::size_t i = 0; i < s.n; ++i) {
            const std::string name = s.name;
            if (name == "uniform") {
                data[i] = uniform(rng);
            } else if (name == "bimodal") {
                data[i] = (i % 2 ? 200.0f : 40.0f) + normal(rng);
            } else {
                data[i] = normal(rng);
            }
        }
        const Histogram h(s.bins, data);
        const std::string base = dir + "/hist_" + s.name;
        ok = ok && WriteFloats(base + "_data.txt", data);
        ok = ok && WriteColumn(base + "_counts.txt", h.Counts());
        ok = ok && WriteFloats(base + "_figures.txt",
                               {h.MinValue(), h.MaxValue(), h.BinWidth(), h.Mean(), h.StdDev(), h.Rms(),
                                h.Median(), h.Percentile(10.0f), h.Percentile(90.0f), h.TwoLevelFraction()});
    }

    // Readings onto the sample scale.
    std::uniform_real_distribution<double> reading(-0.5, 0.5);
    std::vector<float> readings;
    std::vector<float> scaled;
    for (int i = 0; i < 2000; ++i) {
        const double v = reading(rng);
        readings.push_back(static_cast<float>(v));
        scaled.push_back(osc::jitter::SampleFile::Scale(v));
    }
    ok = ok && WriteFloats(dir + "/scale_in.txt", readings);
    ok = ok && WriteFloats(dir + "/scale_out.txt", scaled);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    return osc::jitter::xcheck::RunTool(argc, argv, WriteAll);
}
