// Writes random inputs of the histogram and the sample scaling together with this
// library's results, for tests/plugins/jitter/jitter_core_xcheck.py to recompute with
// numpy. Usage: jitter_core_xcheck_tool <output folder>
#include "Histogram.h"
#include "SampleFile.h"

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using osc::jitter::Histogram;

bool WriteFloats(const std::string& path, const std::vector<float>& v)
{
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    for (float x : v) std::fprintf(f, "%.9g\n", static_cast<double>(x));
    return std::fclose(f) == 0;
}

bool WriteInts(const std::string& path, const std::vector<std::int32_t>& v)
{
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    for (std::int32_t x : v) std::fprintf(f, "%d\n", x);
    return std::fclose(f) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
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
        ok = ok && WriteInts(base + "_counts.txt", h.Counts());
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

    if (!ok) {
        std::fprintf(stderr, "cannot write to %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
